/*
 * Keeps and chooses customers on top of the shared filter list, with three pages: the list, an
 * editable card ("Fiche") and a history of the current customer's reservations. In management mode
 * (EditMode) list cells are written at once through writeCell, and merge and delete are offered.
 * As a chooser it hands a customer back through TakeOver. A row change, leaving the card tab,
 * closing, or starting a new card first runs saveCard, which writes only the fields whose text
 * differs from what showCard last put there. Fields another desk changed meanwhile are held back,
 * and the card stays on its customer.
 */
#include "relations/ui/frmSearchCustomer.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/Letters.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"
#include "core/settings/MParams.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/frmGetDataValue.h"
#include "core/ui/modCampColumns.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The window's name for the base list, and the title of the message boxes shown for list cell
// writes.
const QString kWindow = u"frmSearchCustomer"_s;

// One card text box: its index in txtCust, the customer field it shows and writes, and its maximum
// length.
struct CardBox {
    int index;
    const char* field;
    int maxLength;
};
// The card's boxes by the index they have always had.
const CardBox kCardBoxes[] = {{0, "LastName", 30},   {1, "FirstName", 20}, {7, "Street", 120},      {5, "Place", 255},
                              {12, "AdresCode10", 10}, {13, "AdresCountry", 80}, {2, "Code10", 10}, {3, "Country", 80},
                              {4, "Nat", 15},        {6, "PCard", 20},     {8, "Lang", 2},          {9, "EMail", 120},
                              {10, "Telephone", 60}, {19, "GSM", 25}};
// Index of the remarks box. That box is a QPlainTextEdit kept outside txtCust, and field() maps it
// to "Remarks" by this number alone.
constexpr int kRemarks = 20;

// Boxes whose typed letters become capitals: always, or when CAPITALS is on.
bool alwaysCapitals(int box) { return box == 3 || box == 8 || box == 13; }
// Boxes 0, 1 and 7 (name, first names, street) follow gCapitals; boxes 3, 8 and 13 (nationality,
// language, address country) are uppercased whatever gCapitals says.
bool capitalsByParam(int box) { return box == 0 || box == 1 || box == 7; }
}

// Opened from the customer list the register keeps the customers; opened to choose a customer
// (for a reservation, a new one, a channel booking) its writes are part of booking.
const char* frmSearchCustomer::writeRight() const { return EditMode() ? RightCode::CUSTOMERS : RightCode::RESERVATIONS; }

// One Hooks set is shared by every instance and created on first use. An empty member makes the
// action that calls it do nothing.
frmSearchCustomer::Hooks& frmSearchCustomer::Hook()
{
    static Hooks h;
    return h;
}

frmSearchCustomer::frmSearchCustomer(QWidget* parent)
    : frmFilterList(kWindow, u"Klantenlijst"_s, Customers::MakeList(Database::Main()),
                    {{u"LastName"_s, u"Naam"_s, Customers::SearchColumns()[0]},
                     {u"FirstName"_s, u"Voornaam"_s, Customers::SearchColumns()[1]},
                     {u"Street"_s, u"Adres"_s, Customers::SearchColumns()[2]}},
                    parent)
{
    // Buttons 0 and 1 sit under the list; buildCard creates 2 and 3 on the card, so all four exist
    // before the loop below connects them.
    cmdOK[0] = new QPushButton(u"Overnemen"_s, PicGrid);
    cmdOK[1] = new QPushButton(u"Samenvoegen"_s, PicGrid);
    listButtons->addWidget(cmdOK[0]);
    listButtons->addWidget(cmdOK[1]);
    // Index 1 opens an empty card in management mode. Index 0 creates an empty customer and hands
    // it back at once (see cmdNew_Click).
    cmdNew[1] = new QPushButton(u"&Nieuwe klant"_s, this);
    cmdNew[0] = new QPushButton(u"Nieuwe klant"_s, this);
    cmdAnimals = new QPushButton(u"Dieren"_s, this);
    cmdAnimals->setObjectName(u"cmdAnimals"_s);
    for (QPushButton* b : {cmdNew[1], cmdNew[0], cmdAnimals})
        bottomButtons->addWidget(b);
    buildCard();
    buildHistory();
    for (int i = 0; i < 4; ++i) {
        cmdOK[i]->setObjectName(u"cmdOK_%1"_s.arg(i));
        connect(cmdOK[i], &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        cmdNew[i]->setObjectName(u"cmdNew_%1"_s.arg(i));
        connect(cmdNew[i], &QPushButton::clicked, this, [this, i] { cmdNew_Click(i); });
    }
    connect(cmdAnimals, &QPushButton::clicked, this, [this] { cmdAnimals_Click(); });
    // CurrentRowChanged shows this button only for a current customer in management mode.
    cmdAnimals->setVisible(false);

    // Every cell edit in the list goes to writeCell; its answer tells the model whether the write
    // went through.
    Model()->writer = [this](qint64 key, const QString& f, const QVariant& v) { return writeCell(key, f, v); };
    // The countries are chosen in the look-up list, not typed.
    Model()->SetReadOnlyColumns({List().ColumnIndex(u"AdresCountry"_s), List().ColumnIndex(u"Country"_s)});
    FormatGrid({u"ID"_s, u"AdresCode10"_s, u"Code10"_s, u"Nat"_s});
    // Both countries are "Land" to the catalogue; the second is the nationality, as on the card.
    Model()->SetCaption(List().ColumnIndex(u"Country"_s), u"Nationaliteit"_s);
    // Sets the buttons for the default mode; Init calls it again once the real mode is known.
    applyMode();
}

frmSearchCustomer::~frmSearchCustomer() = default;

frmGetDataValue* frmSearchCustomer::Chooser() const { return m_chooser; }

// Builds the card page. Each box of kCardBoxes is stored in txtCust by its index and wired for
// capitals, validation on leaving, and the keys handled by eventFilter. The boxes are then laid
// out, some with a "..." chooser button beside them.
void frmSearchCustomer::buildCard()
{
    PicFiche = new QWidget(this);
    PicFiche->setObjectName(u"PicFiche"_s);
    auto* grid = new QGridLayout(PicFiche);
    auto box = [this](int index, const char* f, int max) {
        auto* e = new QLineEdit;
        e->setObjectName(u"txtCust_%1"_s.arg(index));
        e->setProperty("field", QString::fromLatin1(f));
        e->setMaxLength(max);
        e->installEventFilter(this);
        // Capitals are applied while typing. The cursor position is put back because setText moves
        // it to the end.
        connect(e, &QLineEdit::textEdited, this, [this, e, index](const QString& text) {
            if (alwaysCapitals(index) || (capitalsByParam(index) && gCapitals)) {
                const QString upper = text.toUpper();
                if (upper != text) {
                    const int at = e->cursorPosition();
                    e->setText(upper);
                    e->setCursorPosition(at);
                }
            }
        });
        // Leaving a box runs the look-ups of txtCust_Validate for country, nationality and place
        // boxes.
        connect(e, &QLineEdit::editingFinished, this, [this, index] { txtCust_Validate(index); });
        txtCust.insert(index, e);
        return e;
    };
    for (const CardBox& b : kCardBoxes)
        box(b.index, b.field, b.maxLength);
    txtCust[6]->setToolTip(u"Identiteitskaart nummer"_s);
    // Box 4 (Nat) and box 8 (Lang) are hidden. Box 4 is filled from the country look-ups, box 8
    // from the language combo.
    txtCust[4]->setVisible(false);
    txtCust[8]->setVisible(false);
    QPalette blue = txtCust[9]->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    txtCust[9]->setPalette(blue);
    txtRemarks = new QPlainTextEdit;
    txtRemarks->setObjectName(u"txtCust_20"_s);
    txtRemarks->setProperty("field", u"Remarks"_s);
    txtRemarks->installEventFilter(this);
    scboLang = new QComboBox;
    scboLang->setObjectName(u"scboLang"_s);
    scboLang->setEditable(true);
    // Keeps the hidden box 8 in step with the combo. The handler does nothing while showCard or
    // Form_Load fill things, so that filling never overwrites a loaded code.
    connect(scboLang, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (m_cardFilling)
            return;
        // A text that is not in the list empties both.
        if (scboLang->findText(text, Qt::MatchFixedString) < 0) {
            txtCust[8]->clear();
            // Text the user is still typing in the combo is left alone; otherwise an unknown code
            // is also wiped from view.
            if (!text.isEmpty() && !scboLang->lineEdit()->hasFocus())
                scboLang->setEditText(QString());
        } else {
            txtCust[8]->setText(text.toUpper());
        }
    });
    auto picture = [this](int index) {
        auto* b = new QToolButton;
        b->setObjectName(u"img1_%1"_s.arg(index));
        b->setText(u"..."_s);
        b->setFocusPolicy(Qt::NoFocus);
        // The "..." button passes fromPicture, so OpenChooser calls SkipNextActivation before the
        // chooser opens; F4 does not.
        connect(b, &QToolButton::clicked, this, [this, index] { OpenChooser(index, true); });
        img1.insert(index, b);
        return b;
    };
    // Puts a box and its "..." button on one row. Used for the place box, both address country
    // boxes and both nationality boxes.
    auto withPicture = [&](int index) {
        auto* row = new QHBoxLayout;
        row->addWidget(txtCust[index], 1);
        row->addWidget(picture(index));
        return row;
    };
    int r = 0;
    grid->addWidget(new QLabel(u"Naam"_s), r, 0);
    grid->addWidget(txtCust[0], r++, 1, 1, 3);
    grid->addWidget(new QLabel(u"Voornamen"_s), r, 0);
    grid->addWidget(txtCust[1], r++, 1, 1, 3);
    auto* address = new QGroupBox(u"Adres"_s);
    auto* al = new QGridLayout(address);
    al->addWidget(new QLabel(u"Straat"_s), 0, 0);
    al->addWidget(txtCust[7], 0, 1, 1, 2);
    al->addWidget(new QLabel(u"Plaats"_s), 1, 0);
    al->addLayout(withPicture(5), 1, 1, 1, 2);
    al->addWidget(new QLabel(u"Land"_s), 2, 0);
    al->addLayout(withPicture(12), 2, 1);
    al->addLayout(withPicture(13), 2, 2);
    grid->addWidget(address, r++, 0, 1, 4);
    auto* nat = new QGroupBox(u"Nationaliteit"_s);
    auto* nl = new QHBoxLayout(nat);
    nl->addLayout(withPicture(2));
    nl->addLayout(withPicture(3), 2);
    nl->addWidget(txtCust[4]);
    grid->addWidget(nat, r++, 0, 1, 4);
    grid->addWidget(new QLabel(u"ID-kaart"_s), r, 0);
    grid->addWidget(txtCust[6], r, 1);
    grid->addWidget(new QLabel(u"Taal"_s), r, 2);
    auto* lang = new QHBoxLayout;
    lang->addWidget(scboLang);
    lang->addWidget(txtCust[8]);
    grid->addLayout(lang, r++, 3);
    grid->addWidget(new QLabel(u"E-mail"_s), r, 0);
    grid->addWidget(txtCust[9], r++, 1, 1, 3);
    grid->addWidget(new QLabel(u"Tel"_s), r, 0);
    grid->addWidget(txtCust[10], r, 1);
    grid->addWidget(new QLabel(u"GSM"_s), r, 2);
    grid->addWidget(txtCust[19], r++, 3);
    grid->addWidget(new QLabel(u"Opm."_s), r, 0);
    grid->addWidget(txtRemarks, r++, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    // As applyMode sets them, "Ok" shows only in management mode and this "Overnemen" only in
    // chooser mode.
    cmdOK[3] = new QPushButton(u"Ok"_s);
    cmdOK[2] = new QPushButton(u"Overnemen"_s);
    cmdAnnuleer = new QPushButton(u"Annuleren"_s);
    cmdAnnuleer->setObjectName(u"cmdAnnuleer_3"_s);
    cmdDelete = new QPushButton(u"Klant Wissen"_s);
    cmdDelete->setObjectName(u"cmdDelete"_s);
    for (QPushButton* b : {cmdOK[3], cmdOK[2], cmdAnnuleer, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, r, 0, 1, 4);
    connect(cmdAnnuleer, &QPushButton::clicked, this, [this] { cmdAnnuleer_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    AddPage(u"Fiche"_s, u"Fiche [F5]"_s, PicFiche);
}

// Builds the history page: period radio buttons, a read-only grid that selects single rows, and
// copy and letter buttons. OptPeriode_Click fills the grid's m_historyModel. The buttons stay
// disabled until the grid has rows.
void frmSearchCustomer::buildHistory()
{
    PicHistoriek = new QWidget(this);
    PicHistoriek->setObjectName(u"PicHistoriek"_s);
    auto* v = new QVBoxLayout(PicHistoriek);
    auto* top = new QHBoxLayout;
    lblHistName = new QLabel;
    lblHistName->setObjectName(u"lblHistName"_s);
    top->addWidget(lblHistName, 1);
    const char* captions[] = {"&Alles", "&Verleden", "&Toekomst"};
    for (int i = 0; i < 3; ++i) {
        OptPeriode[i] = new QRadioButton(QString::fromUtf8(captions[i]));
        OptPeriode[i]->setObjectName(u"OptPeriode_%1"_s.arg(i));
        connect(OptPeriode[i], &QRadioButton::clicked, this, [this, i] { OptPeriode_Click(i); });
    }
    // The buttons are added in reverse: Toekomst, Verleden, Alles from left to right. The array
    // index stays the period passed to Customers::History.
    for (int i : {2, 1, 0})
        top->addWidget(OptPeriode[i]);
    OptPeriode[0]->setChecked(true);
    v->addLayout(top);
    DBGridHistoriek = new QTableView;
    DBGridHistoriek->setObjectName(u"DBGridHistoriek"_s);
    m_historyModel = new QStandardItemModel(this);
    DBGridHistoriek->setModel(m_historyModel);
    DBGridHistoriek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridHistoriek->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridHistoriek->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridHistoriek->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridHistoriek->verticalHeader()->hide();
    connect(DBGridHistoriek, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { DBGridHistoriek_DblClick(i.row()); });
    v->addWidget(DBGridHistoriek, 1);
    auto* buttons = new QHBoxLayout;
    cmdCopy = new QPushButton(u"Kopieer"_s);
    cmdCopy->setObjectName(u"cmdCopy"_s);
    cmdCopy->setToolTip(u"Kopieer Lijst naar klembord"_s);
    cmdPrintHistory = new QPushButton(u"Brief"_s);
    cmdPrintHistory->setObjectName(u"cmdPrintHistory"_s);
    for (QPushButton* b : {cmdCopy, cmdPrintHistory}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPrintHistory, &QPushButton::clicked, this, [this] { cmdPrintHistory_Click(); });
    AddPage(u"Historiek"_s, u"Historiek [F6]"_s, PicHistoriek);
}

// Prepares the window before it is shown: the mode, the key the list should land on when it is
// read (custId), and the last-name search text.
void frmSearchCustomer::Init(const QString& lastName, qint64 custId, bool editMode)
{
    SetEditMode(editMode);
    m_gID = 0;
    setProperty("m_gID", 0);
    SetWaitingKey(custId);
    m_nameFilter = lastName;
    txtZoek[0]->setText(lastName);
    // Marks the arguments as given, so Form_Load does not take them again from properties.
    m_initDone = true;
    applyMode();
    // A chooser shows what is still to come.
    if (!editMode) {
        OptPeriode[2]->setChecked(true);
        m_period = 2;
    }
}

// Management mode shows "&Nieuwe klant", Samenvoegen, Ok and Klant Wissen, and makes list cells
// editable. Chooser mode shows "Nieuwe klant" and both Overnemen buttons. Samenvoegen merges every
// filtered row, so it is enabled only while a filter is active.
void frmSearchCustomer::applyMode()
{
    const bool manage = EditMode();
    Model()->SetEditable(manage);
    cmdNew[1]->setVisible(manage);
    cmdNew[0]->setVisible(!manage);
    cmdOK[0]->setVisible(!manage);
    cmdOK[2]->setVisible(!manage);
    cmdOK[1]->setVisible(manage);
    cmdOK[3]->setVisible(manage);
    cmdDelete->setVisible(manage);
    if (manage)
        cmdOK[1]->setEnabled(List().HasFilter());
}

void frmSearchCustomer::Form_Load()
{
    // A window opened by name gets Init's arguments as properties.
    if (!m_initDone && property("m_EditMode").isValid())
        Init(property("m_NameFilter").toString(), property("m_gID").toLongLong(), property("m_EditMode").toBool());
    // The flag keeps the combo's text handler from clearing box 8 while the items are removed and
    // added.
    m_cardFilling = true;
    scboLang->clear();
    try {
        Recordset rs = Database::Main().Open(u"SELECT tblLanguage.ID, tblLanguage.Code FROM tblLanguage ORDER BY tblLanguage.Code"_s);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            scboLang->addItem(rs.Text(u"Code"_s), rs.Text(u"Code"_s));
    } catch (const DbError& e) {
        // A failed read leaves the language combo empty; loading goes on.
        ShowError(u"Form_Load"_s, e.number, e.description);
    }
    m_cardFilling = false;
    SelectTab(u"Lijst"_s);
    // Sorted by last name as a header click would, read at the activation that follows.
    List().SetSort(List().ColumnIndex(u"LastName"_s), false);
}

void frmSearchCustomer::Activated()
{
    Filter();
    if (EditMode())
        cmdOK[1]->setEnabled(false);
}

// Runs after the list is read. Both Overnemen buttons need a row to hand back.
void frmSearchCustomer::ListRefreshed()
{
    const bool rows = List().Count() > 0;
    cmdOK[0]->setEnabled(rows);
    cmdOK[2]->setEnabled(rows);
    if (EditMode())
        cmdOK[1]->setEnabled(List().HasFilter());
}

void frmSearchCustomer::CurrentRowChanged()
{
    // Set while this method moves the list back to the card's customer, so that nested row change
    // does nothing.
    if (m_rowHeld)
        return;
    // The card's typed text is written before it shows another row or the same row read again.
    // Text held back for another desk's change keeps the card, and the list on its customer; a
    // customer the list no longer holds cannot stay, for the card never shows another row than
    // the list's current one.
    bool keepCard = false;
    // Example: the user typed on customer 12's card, then clicked row 15, and another desk had
    // changed a field he typed. saveCard answers Held, the list goes back to 12, and the card
    // keeps the held text.
    if (!m_adding && saveCard() == CardSave::Held) {
        keepCard = CurrentKey() == m_cardKey;
        if (!keepCard) {
            m_rowHeld = true;
            keepCard = SetCurrentKey(m_cardKey);
            m_rowHeld = false;
        }
    }
    const qint64 key = CurrentKey();
    if (EditMode() && !m_adding && key != 0) {
        try {
            // A customer with any reservation cannot be deleted. The Dieren button is shown, but
            // enabled only when the customer has animals.
            cmdDelete->setEnabled(Customers::ReservationCount(Database::Main(), key) == 0);
            cmdAnimals->setVisible(true);
            cmdAnimals->setEnabled(Customers::AnimalCount(Database::Main(), key) > 0);
        } catch (const DbError& e) {
            ShowError(u"DBGrid1_RowColChange"_s, e.number, e.description);
        }
    } else {
        cmdDelete->setEnabled(false);
        cmdAnimals->setVisible(false);
    }
    // While a new customer is being added, the empty card stays whatever row the list shows.
    if (!m_adding && !keepCard)
        loadCard();
    // The history follows the list's current row even when the card is kept.
    showHistory();
}

// Maps a box index to its customer field. The remarks index is matched by number, the others by
// the "field" property set in buildCard. An unknown index gives an empty string.
QString frmSearchCustomer::field(int box) const
{
    if (box == kRemarks)
        return u"Remarks"_s;
    const QLineEdit* e = txtCust.value(box);
    return e ? e->property("field").toString() : QString();
}

// Reads the current customer again from the database and shows it, keeping nothing typed. Key 0,
// or a failed read, shows an empty card, still bound to that key.
void frmSearchCustomer::loadCard()
{
    const qint64 key = CurrentKey();
    QVariantMap stored;
    if (key != 0) {
        try {
            stored = Customers::Read(Database::Main(), key);
        } catch (const DbError& e) {
            ShowError(u"Data1_Reposition"_s, e.number, e.description);
        }
    }
    showCard(key, stored, {});
}

// Shows stored on the card and records key and stored as the base of the next save. keepTyped
// names fields whose text, taken from the card before refilling, is put back so it still counts as
// typed.
void frmSearchCustomer::showCard(qint64 key, const QVariantMap& stored, const QStringList& keepTyped)
{
    // Captured before the boxes are overwritten, so the held fields can be restored from it.
    const QVariantMap typed = cardValues();
    m_cardFilling = true;
    m_cardKey = key;
    m_cardLoaded = stored;
    for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
        it.value()->setText(stored.value(field(it.key())).toString());
    txtRemarks->setPlainText(stored.value(u"Remarks"_s).toString());
    // The boxes' texts as shown are the measure of what the user typed: the remarks box showing
    // "\r\n" as "\n" or a text cut to its box's length is no change of his.
    m_cardShown = cardValues();
    for (const QString& f : keepTyped)
        setCardText(f, typed.value(f).toString());
    // Selects the language matching box 8 in the combo, or empties the combo's text when the code
    // is not in its list.
    const int lang = scboLang->findText(txtCust[8]->text(), Qt::MatchFixedString);
    scboLang->setCurrentIndex(lang);
    if (lang < 0)
        scboLang->setEditText(QString());
    m_cardFilling = false;
}

// Writes text into the box of field f. Remarks goes to the plain-text box; an unknown field
// changes nothing.
void frmSearchCustomer::setCardText(const QString& f, const QString& text)
{
    if (f == u"Remarks"_s) {
        txtRemarks->setPlainText(text);
        return;
    }
    for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
        if (field(it.key()) == f)
            it.value()->setText(text);
}

// Every box's current text by field name, remarks included. typedOnCard compares this shape with
// m_cardShown.
QVariantMap frmSearchCustomer::cardValues() const
{
    QVariantMap v;
    for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
        v.insert(field(it.key()), it.value()->text());
    v.insert(u"Remarks"_s, txtRemarks->toPlainText());
    return v;
}

// Gives the fields whose trimmed text differs from the trimmed text showCard put there, each with
// its trimmed new text. Example: Street shown as "Main 1" and now "Main 1 " gives nothing; "Main
// 2" gives Street → "Main 2".
QVariantMap frmSearchCustomer::typedOnCard() const
{
    QVariantMap typed;
    const QVariantMap now = cardValues();
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        const QString text = it.value().toString().trimmed();
        if (text != m_cardShown.value(it.key()).toString().trimmed())
            typed.insert(it.key(), text);
    }
    return typed;
}

// True only when nothing is left to save; both Held and Failed answer false.
bool frmSearchCustomer::SaveCard() { return saveCard() == CardSave::Done; }

// Writes what was typed on the card. An existing card with nothing typed, or a card with no
// customer, is Done at once. A new card with nothing typed just ends the adding; otherwise a
// customer is inserted and filled in one transaction. An existing customer goes through WriteTyped
// with m_cardLoaded as the base; it reports a customer gone and the conflicting fields.
frmSearchCustomer::CardSave frmSearchCustomer::saveCard()
{
    const QVariantMap typed = typedOnCard();
    if (!m_adding && (m_cardKey == 0 || typed.isEmpty()))
        return CardSave::Done;
    Database& db = Database::Main();
    Customers::TypedWrite written;
    try {
        if (m_adding) {
            if (typed.isEmpty()) {
                m_adding = false;
                return CardSave::Done;
            }
            qint64 key = 0;
            {
                TransGuard t(db, true);
                // The right asked by the insert holds for the whole transaction.
                key = Customers::AddEmpty(db, writeRight());
                Customers::WriteFields(db, key, typed);
                t.Commit();
            }
            m_adding = false;
            // The list reads the new customer and the card shows it as stored.
            SetWaitingKey(key);
            RefreshList();
            // Reset at once, so only this refresh looks for the new key.
            SetWaitingKey(0);
            return CardSave::Done;
        }
        written = Customers::WriteTyped(db, m_cardKey, typed, m_cardLoaded, writeRight());
    } catch (const DbError& e) {
        ShowError(u"SaveCard"_s, e.number, e.description);
        // Nothing was written. Callers that need Done (tab change, leaving, new card, Ok) stop on
        // it; a row change does not.
        return CardSave::Failed;
    }
    // The customer was deleted elsewhere. The card is emptied and unbound, and the save counts as
    // done, so leaving is not blocked.
    if (written.gone) {
        showCard(0, {}, {});
        Msg::Box(Customers::GoneMessage(), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return CardSave::Done;
    }
    List().Forget(m_cardKey);
    Model()->RowChanged(List().LoadedRowOf(m_cardKey));
    // The card shows the customer as stored now, another desk's changes included, but for the
    // text held back; that text counts as typed over what is stored, so the next save writes it.
    QStringList held;
    for (const Customers::Conflict& c : written.conflicts)
        held << c.field;
    showCard(m_cardKey, written.stored, held);
    if (held.isEmpty())
        return CardSave::Done;
    Msg::Box(Customers::ConflictMessage(written.conflicts), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    return CardSave::Held;
}

// Leaving the card tab saves it; a card that is not fully saved keeps its tab.
bool frmSearchCustomer::TabChanging(const QString& from, const QString& /*to*/)
{
    if (from == u"Fiche"_s)
        return SaveCard();
    return true;
}

bool frmSearchCustomer::BeforeLeave()
{
    // Text held back or not stored keeps the window open on its card.
    return !isVisible() || saveCard() == CardSave::Done;
}

// Only management mode runs the database clean-up when closing. A failure is reported.
void frmSearchCustomer::Closing()
{
    if (!EditMode())
        return;
    try {
        Customers::CleanUp(Database::Main(), writeRight());
    } catch (const DbError& e) {
        ShowError(u"cmdClose_Click"_s, e.number, e.description);
    }
}

// Writes one list cell through WriteField, with the value the list showed as the base; WriteField
// may refuse. On success the write is kept for Ctrl+Z, and the card is reloaded when it shows that
// customer.
bool frmSearchCustomer::writeCell(qint64 key, const QString& f, const QVariant& value)
{
    // This runs inside the grid's commit of its cell editor: a message box shown here would run
    // its event loop while the view still closes that editor. It is shown once the edit ended.
    const auto later = [this](std::function<void()> show) { QMetaObject::invokeMethod(this, std::move(show), Qt::QueuedConnection); };
    try {
        const QVariant shown = List().Value(List().LoadedRowOf(key), f);
        QVariant written;
        const QString refused = Customers::WriteField(Database::Main(), key, f, value.toString(), shown, &written, writeRight());
        if (!refused.isEmpty()) {
            later([refused] { Msg::Box(refused, kWindow, Msg::Ok, Msg::Warning); });
            return false;
        }
        // Only the last cell write can be undone; each new write replaces it.
        m_undo = {key, f, shown, written};
        if (key == m_cardKey)
            loadCard();
        return true;
    } catch (const DbError& e) {
        // Nothing was stored (a refusal among others): the cell keeps the typing, marked.
        Model()->KeepTyped(key, List().ColumnIndex(f), value);
        later([this, e] { ShowError(u"DBGrid1_BeforeColUpdate"_s, e.number, e.description); });
        return false;
    }
}

// Ctrl+Z in the list. UndoField puts back the value the cell showed before the last write, and may
// refuse. The row is redrawn and the card reloaded either way. The undo is used up even after a
// refusal or an error.
void frmSearchCustomer::UndoCellEdit()
{
    if (m_undo.key == 0 || m_undo.field.isEmpty())
        return;
    const Undo u = m_undo;
    SetCurrentKey(u.key);
    QString refused;
    try {
        // The old value goes back as it was stored, while the cell's write is still what is stored.
        refused = Customers::UndoField(Database::Main(), u.key, u.field, u.value, u.written, writeRight());
    } catch (const DbError& e) {
        ShowError(u"DBGrid1_KeyDown"_s, e.number, e.description);
    }
    if (u.key == m_cardKey)
        loadCard();
    List().Forget(u.key);
    Model()->RowChanged(List().LoadedRowOf(u.key));
    m_undo = {};
    if (!refused.isEmpty())
        Msg::Box(refused, kWindow, Msg::Ok, Msg::Warning);
}

// A chooser hands the current customer back, as Overnemen does.
void frmSearchCustomer::RowDoubleClicked(int row)
{
    if (!EditMode()) {
        cmdOK_Click(0);
        return;
    }
    // In management mode the name goes into the search box, ready for a filter on it.
    if (row < 0)
        return;
    QLineEdit* box = txtZoek[0];
    box->setText(List().Value(row, u"LastName"_s).toString());
    box->setFocus();
    box->setCursorPosition(static_cast<int>(box->text().size()));
}

// Index 0 and 2 (Overnemen on the list and on the card) hand back the current customer. Index 3
// (Ok) leaves the card and saves it. Index 1 (Samenvoegen) merges.
void frmSearchCustomer::cmdOK_Click(int index)
{
    if (index == 0 || index == 2) {
        TakeOver(CurrentKey());
        return;
    }
    if (index == 3) {
        // Leaving the card saves it; a card that must stay keeps its page.
        if (!SelectTab(u"Lijst"_s) && SelectedTabKey() != u"Lijst"_s)
            return;
        if (SaveCard())
            RefreshList();
        return;
    }
    // "Samenvoegen": every customer the filter found goes into the current one.
    const qint64 keep = CurrentKey();
    if (!EditMode() || keep == 0 || !List().HasFilter())
        return;
    // Merge gets each row's values as the list showed them, next to the ids.
    std::vector<qint64> ids;
    QHash<qint64, QVariantMap> read;
    try {
        ids = List().Keys();
        read = listedAsRead(ids);
    } catch (const DbError& e) {
        ShowError(u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    // The count includes the customer kept, since he is one of the filtered rows.
    const auto answer = Msg::Box(u"Replace the %1 records with the selected record?"_s.arg(ids.size()), u"Merge Customers"_s,
                                 Msg::Ok | Msg::Cancel, Msg::Question, Msg::Cancel);
    if (answer != Msg::Ok) {
        UpdateCount();
        return;
    }
    // A reservation editor open on one of the merged customers is closed first, and its pending
    // events processed, before the merge runs.
    if (Hook().editorCustomer && Hook().closeEditor) {
        const qint64 open = Hook().editorCustomer();
        if (open != 0 && std::find(ids.begin(), ids.end(), open) != ids.end()) {
            Hook().closeEditor();
            QCoreApplication::processEvents();
        }
    }
    QString refused;
    try {
        refused = Customers::Merge(Database::Main(), keep, ids, read, writeRight());
    } catch (const DbError& e) {
        ShowError(u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    if (!refused.isEmpty()) {
        // The list and the card show what is stored now.
        List().ForgetAll();
        RefreshList();
        if (CurrentKey() == m_cardKey)
            loadCard();
        Msg::Box(refused, u"Merge Customers"_s, Msg::Ok, Msg::Warning);
        return;
    }
    // The list is read again and lands on the kept customer.
    SetWaitingKey(keep);
    RefreshList();
    SetWaitingKey(0);
}

QHash<qint64, QVariantMap> frmSearchCustomer::listedAsRead(const std::vector<qint64>& ids)
{
    // The fields of each row as the list read them (a row not read yet is read now).
    QHash<qint64, QVariantMap> read;
    QStringList fields = Customers::ListFields();
    fields.removeFirst();
    for (const qint64 id : ids) {
        const int row = List().RowOf(id);
        // An id not found in the list gets no entry in the result.
        if (row < 0)
            continue;
        QVariantMap values;
        for (const QString& f : fields)
            values.insert(f, List().Value(row, f));
        read.insert(id, values);
    }
    return read;
}

// Index 0 (chooser) creates an empty customer and hands it back at once. Index 1 (management)
// saves the current card, then opens an empty card; saveCard inserts it once something is typed.
void frmSearchCustomer::cmdNew_Click(int index)
{
    if (index == 0) {
        try {
            TakeOver(Customers::AddEmpty(Database::Main(), writeRight()));
        } catch (const DbError& e) {
            ShowError(u"cmdNew_Click"_s, e.number, e.description);
        }
        return;
    }
    if (!SaveCard())
        return;
    SelectTab(u"Fiche"_s);
    m_adding = true;
    showCard(0, {}, {});
    cmdDelete->setEnabled(false);
    txtCust[0]->setFocus();
}

// Deletes the current customer, unless a new card is being added. After the refresh the list lands
// on the next row, or on the previous one when Key(row + 1) is 0.
void frmSearchCustomer::cmdDelete_Click()
{
    const qint64 key = CurrentKey();
    if (key == 0 || m_adding)
        return;
    const int row = CurrentRow();
    const qint64 next = List().Key(row + 1) != 0 ? List().Key(row + 1) : List().Key(row - 1);
    try {
        // The values the card read are the base only when the card shows this customer; otherwise
        // an empty map is passed.
        const QVariantMap read = key == m_cardKey ? m_cardLoaded : QVariantMap();
        // Changed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        const bool deleted = AsShown::RowAnswered(
            read, [&](const QVariantMap& asShown) { return Customers::Delete(Database::Main(), key, asShown, writeRight()); },
            [this](const QList<RowMerge::Conflict>& changed) {
                return Msg::Box(RowMerge::DeleteQuestion(u"deze klant"_s, changed, Customers::FieldLabel), windowTitle(), Msg::Yes | Msg::No,
                                Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        if (!deleted) {
            // When nothing was deleted, the card is read again.
            loadCard();
            return;
        }
    } catch (const DbError& e) {
        ShowError(u"cmdDelete_Click"_s, e.number, e.description);
        return;
    }
    // The card is unbound before the refresh, so the row change finds no card to save for the
    // deleted customer.
    m_cardKey = 0;
    m_cardLoaded.clear();
    SelectTab(u"Lijst"_s);
    SetWaitingKey(next);
    RefreshList();
    SetWaitingKey(0);
}

// Drops what was typed. loadCard shows the stored customer again, so the row handler that follows
// finds nothing typed and only resets the buttons and history.
void frmSearchCustomer::cmdAnnuleer_Click()
{
    m_adding = false;
    loadCard();
    CurrentRowChanged();
}

// Opens the animals of the current customer through the hook; without a hook the button does
// nothing.
void frmSearchCustomer::cmdAnimals_Click()
{
    if (!Hook().animals)
        return;
    SkipNextActivation();
    Hook().animals(this, CurrentKey());
    QCoreApplication::processEvents();
}

// Takes a chooser's pick. DB_COUNTRY and DB_NAT come from a list cell and are written to the
// current customer at once. COUNTRY, NATIONALITY, ADRESCOUNTRY and PLACE only fill card boxes,
// which saveCard writes later.
void frmSearchCustomer::ReturnResult(const QString& callSubject, const QVariantMap& values)
{
    auto value = [&values](const char* name) { return Customers::ChosenValue(values, name); };
    // A value the chooser did not return leaves its box as it is.
    auto set = [this](int box, const std::optional<QString>& v) {
        if (v)
            txtCust[box]->setText(*v);
    };
    if (callSubject == u"DB_COUNTRY"_s || callSubject == u"DB_NAT"_s) {
        const qint64 key = CurrentKey();
        if (key == 0)
            return;
        QVariantMap write;
        const bool nat = callSubject == u"DB_NAT"_s;
        if (auto v = value("Name"))
            write.insert(nat ? u"Country"_s : u"AdresCountry"_s, *v);
        if (auto v = value("Code10"))
            write.insert(nat ? u"Code10"_s : u"AdresCode10"_s, *v);
        // Nat is written only for the nationality column.
        if (auto v = value("Nat"); v && nat)
            write.insert(u"Nat"_s, *v);
        try {
            Customers::WriteFields(Database::Main(), key, write, writeRight());
        } catch (const DbError& e) {
            // The chosen country stays in the list as chosen, not stored.
            for (auto it = write.constBegin(); it != write.constEnd(); ++it)
                Model()->KeepTyped(key, List().ColumnIndex(it.key()), it.value());
            ShowError(u"ReturnResult"_s, e.number, e.description);
        }
        List().Forget(key);
        Model()->RowChanged(List().LoadedRowOf(key));
        if (key == m_cardKey && !m_adding)
            loadCard();
        return;
    }
    if (callSubject == u"COUNTRY"_s || callSubject == u"NATIONALITY"_s) {
        set(2, value("Code10"));
        set(3, value("Name"));
        const std::optional<QString> nat = value("Nat");
        set(4, nat && !nat->isEmpty() ? nat : value("Name"));
    } else if (callSubject == u"ADRESCOUNTRY"_s) {
        set(12, value("Code10"));
        set(13, value("Name"));
    } else if (callSubject == u"PLACE"_s) {
        set(5, value("Name"));
    }
}

// Opens the shared chooser for a card box (by F4 or its "..." button), starting from the box's
// text. A box that ChooserOfBox gives nothing for opens no chooser.
void frmSearchCustomer::OpenChooser(int box, bool fromPicture)
{
    QLineEdit* e = txtCust.value(box);
    if (!e)
        return;
    if (fromPicture)
        SkipNextActivation();
    if (!m_chooser)
        m_chooser = new frmGetDataValue(this);
    const auto c = Customers::ChooserOfBox(box, e->text());
    if (!c)
        return;
    m_chooser->Init(this, c->subject, c->sql, c->returned, c->shown, c->findField, c->findText);
}

// Opened by typing in a country column. The chooser searches by name for the cell's text, or for
// the typed key when the cell is empty. Its answer comes back as DB_NAT for the nationality column
// and as DB_COUNTRY for the address column.
void frmSearchCustomer::openGridCountryChooser(const QString& f, const QString& typed)
{
    if (!m_chooser)
        m_chooser = new frmGetDataValue(this);
    const QString cell = CurrentValue(f).toString();
    m_chooser->Init(this, f == u"Country"_s ? u"DB_NAT"_s : u"DB_COUNTRY"_s,
                    u"SELECT tblCountries.* FROM tblCountries ORDER BY tblCountries.Name"_s, u"Code10,Name,Nat"_s, u"Code10,Name,"_s,
                    u"Name"_s, cell.isEmpty() ? typed : cell);
}

// Runs when a box's editing finishes. It trims the text and completes country and place boxes from
// the database. Example: a known code typed in box 2 fills boxes 2 and 3 with the stored code and
// name, and box 4 with its Nat. An unknown name in box 3 goes into box 4 as typed.
void frmSearchCustomer::txtCust_Validate(int box)
{
    QLineEdit* e = txtCust.value(box);
    // Skipped while showCard fills the boxes.
    if (!e || m_cardFilling)
        return;
    const QString text = e->text().trimmed();
    if (text != e->text())
        e->setText(text);
    Database& db = Database::Main();
    try {
        switch (box) {
        case 2:
        case 3: {
            if (text.isEmpty()) {
                if (txtCust[2]->text().isEmpty() && txtCust[3]->text().isEmpty())
                    txtCust[4]->clear();
                break;
            }
            const auto c = box == 2 ? Customers::CountryByCode(db, text) : Customers::CountryByName(db, text);
            if (c) {
                txtCust[2]->setText(c->code10);
                txtCust[3]->setText(c->name);
                txtCust[4]->setText(c->nat.isEmpty() ? c->name : c->nat);
            } else if (box == 3) {
                txtCust[4]->setText(text);
            } else if (txtCust[3]->text().isEmpty()) {
                txtCust[4]->clear();
            }
            break;
        }
        case 12:
        case 13: {
            if (text.isEmpty())
                break;
            const auto c = box == 12 ? Customers::CountryByCode(db, text) : Customers::CountryByName(db, text);
            if (c) {
                txtCust[12]->setText(c->code10);
                txtCust[13]->setText(c->name);
            }
            break;
        }
        case 5:
            if (!text.isEmpty())
                if (const auto p = Customers::PlaceByName(db, text))
                    txtCust[5]->setText(*p);
            break;
        default:
            break;
        }
    } catch (const DbError& e) {
        // A look-up that fails leaves the typed text as it stands; the reason goes to the log.
        Global::LogDbError(e, kWindow + u": txtCust_Validate"_s);
    }
}

// Fills the history again for the current row, with the period last chosen.
void frmSearchCustomer::showHistory()
{
    OptPeriode_Click(m_period);
}

// Fills the history grid for the current customer and period. Captions, hidden columns and widths
// come from modCamp's column settings for each field name. Columns 2 and 3 are read as dates. Key
// 0, or a failed read, gives an empty grid.
void frmSearchCustomer::OptPeriode_Click(int index)
{
    m_period = index;
    OptPeriode[index]->setChecked(true);
    m_historyModel->clear();
    // The old recordset is dropped first, so a failed read leaves no rows behind.
    m_history = Recordset();
    lblHistName->setText((CurrentValue(u"LastName"_s).toString() + u" "_s + CurrentValue(u"FirstName"_s).toString()).trimmed());
    const qint64 key = CurrentKey();
    if (key != 0) {
        try {
            m_history = Customers::History(Database::Main(), key, static_cast<Customers::Period>(index), Clock::Today());
        } catch (const DbError& e) {
            ShowError(u"OptPeriode_Click"_s, e.number, e.description);
        }
    }
    const int rows = m_history.RecordCount();
    m_historyModel->setColumnCount(m_history.FieldCount());
    m_historyModel->setRowCount(rows);
    for (int c = 0; c < m_history.FieldCount(); ++c) {
        double width = -1;
        QString format;
        const QString caption = modCamp::GetColumnCaption(this, m_history.FieldName(c), width, format);
        m_historyModel->setHorizontalHeaderItem(c, new QStandardItem(caption));
        for (int r = 0; r < rows; ++r) {
            m_history.Move(r);
            QVariant v = m_history.Value(c);
            if (c == 2 || c == 3)
                v = m_history.Date(m_history.FieldName(c));
            m_historyModel->setItem(r, c, new QStandardItem(CHFGrid::FormatVariant(v, format)));
        }
        // A set width of 0 hides the column; a positive width is divided by modCamp::TwipsPerPixel
        // to get pixels.
        DBGridHistoriek->setColumnHidden(c, width == 0);
        if (width > 0)
            DBGridHistoriek->setColumnWidth(c, static_cast<int>(width / modCamp::TwipsPerPixel(this)));
        if (m_history.FieldName(c).compare(u"Cage"_s, Qt::CaseInsensitive) == 0)
            DBGridHistoriek->setColumnWidth(c, static_cast<int>(3000 / modCamp::TwipsPerPixel(this)));
    }
    // No caption or value is cut: a column is at least as wide as what it shows, the last one
    // takes the rest of the grid.
    QHeaderView* header = DBGridHistoriek->horizontalHeader();
    header->setStretchLastSection(true);
    for (int c = 0; c < m_historyModel->columnCount(); ++c)
        if (!DBGridHistoriek->isColumnHidden(c))
            DBGridHistoriek->setColumnWidth(c, std::max({DBGridHistoriek->columnWidth(c), static_cast<QAbstractItemView*>(DBGridHistoriek)->sizeHintForColumn(c), header->sectionSizeHint(c)}));
    cmdCopy->setEnabled(rows > 0);
    // A letter can only be made from the future period (index 2); cmdPrintHistory_Click checks the
    // same.
    cmdPrintHistory->setEnabled(index == 2 && rows > 0);
    if (rows > 0) {
        // With all periods shown, the grid starts at the row HistoryRowOfToday finds; otherwise at
        // the first row.
        const int at = index == 0 ? Customers::HistoryRowOfToday(m_history, Clock::Today()) : 0;
        DBGridHistoriek->setCurrentIndex(m_historyModel->index(at, 1));
    }
    m_historyOpened = true;
}

// Copies the shown columns of the history grid as tab-separated lines: a header line, then at most
// 50000 data rows.
void frmSearchCustomer::cmdCopy_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList lines;
    QStringList head;
    for (int c = 0; c < m_historyModel->columnCount(); ++c)
        if (!DBGridHistoriek->isColumnHidden(c))
            head << m_historyModel->headerData(c, Qt::Horizontal).toString();
    lines << head.join(u'\t');
    for (int r = 0; r < std::min(m_historyModel->rowCount(), 50000); ++r) {
        QStringList cells;
        for (int c = 0; c < m_historyModel->columnCount(); ++c)
            if (!DBGridHistoriek->isColumnHidden(c))
                cells << m_historyModel->index(r, c).data().toString();
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
    QApplication::restoreOverrideCursor();
    Msg::Box(u"Data is in Clipboard !"_s, u"Copy"_s, Msg::Ok, Msg::Information);
}

void frmSearchCustomer::cmdPrintHistory_Click()
{
    // A call made while another is still running does nothing.
    if (m_historyPrinting || m_period != 2)
        return;
    m_historyPrinting = true;
    const QList<clsParam> data = Customers::HistoryLetterData(m_history);
    Letters::OpenLetterFile(0, CurrentKey(), u"HISTORY"_s, QString(), data);
    m_historyPrinting = false;
}

// Opens the reservation of a history row, for a user with the reservations right. The card is
// saved first, and the save's answer does not stop the opening.
void frmSearchCustomer::DBGridHistoriek_DblClick(int row)
{
    if (!gUser.HasRight(QLatin1String(RightCode::RESERVATIONS)) || row < 0 || row >= m_history.RecordCount())
        return;
    m_history.Move(row);
    const qint64 resId = m_history.Long(u"ID"_s);
    if (resId == 0 || !Hook().openReservation)
        return;
    SaveCard();
    Hook().openReservation(resId);
}

// Handles keys for the list and the card. In the list, Ctrl+Z undoes the last cell write, and in
// management mode a printable key in a country column opens the country chooser. In the remarks,
// Enter without Shift is swallowed. In a card box, F4 opens its chooser, and
// modForms::MoveFocusOnKey may move the focus. Anything not handled goes to the base filter.
bool frmSearchCustomer::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == DBGrid1) {
            if (k->key() == Qt::Key_Z && (k->modifiers() & Qt::ControlModifier)) {
                UndoCellEdit();
                return true;
            }
            const QString f = List().Columns().value(DBGrid1->currentIndex().column()).field;
            const bool country = f == u"AdresCountry"_s || f == u"Country"_s;
            if (EditMode() && country && !k->text().isEmpty() && k->text()[0].isPrint()) {
                openGridCountryChooser(f, k->text());
                return true;
            }
        }
        // Enter types nothing in the card's remark either; Shift+Enter still starts a new line.
        if (watched == txtRemarks && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & Qt::ShiftModifier))
            return true;
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->property("field").isValid()) {
            // Only txtCust boxes carry the "field" property. A box missing from txtCust gives -1,
            // which OpenChooser ignores.
            const int index = txtCust.key(box, -1);
            if (k->key() == Qt::Key_F4) {
                OpenChooser(index, false);
                return true;
            }
            if (modForms::MoveFocusOnKey(this, e))
                return true;
        }
    }
    return frmFilterList::eventFilter(watched, e);
}
