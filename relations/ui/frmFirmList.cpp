/*
 * A list window with a card page ("Fiche") for one firm table, built on frmFilterList: each card
 * box is a line edit tied to its column through a "field" property. The card's values as read sit
 * in m_cardLoaded, and every dirty check compares the boxes with them in the text form the card
 * shows. Moving to another row, changing tab, leaving, OK and take-over write the card when it
 * differs, and the write merges with what another desk stored, holding back conflicting fields.
 * m_adding marks a new firm not yet stored (m_cardKey 0). In edit mode OK returns to the list; in
 * choice mode the take-over buttons and a double-click pass the current key to TakeOver.
 */
#include "relations/ui/frmFirmList.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/ui/modForms.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Each search spec's first entry is an expression whose part after the first '.' names the box, so
// "f.Name" gives "Name"; without a dot indexOf gives -1 and the whole expression is kept. A
// missing caption becomes an empty string through value(i).
QList<frmFilterList::SearchBox> searchBoxes(const Firms::Table& t, const QStringList& captions)
{
    QList<frmFilterList::SearchBox> boxes;
    for (int i = 0; i < t.search.size(); ++i) {
        const QString expr = t.search[i].value(0);
        boxes.append({expr.mid(expr.indexOf(u'.') + 1), captions.value(i), t.search[i]});
    }
    return boxes;
}

// The text a value shows on the card, used for every comparison too: a double gets a comma
// separator, so 12.5 shows as "12,5" and equals the typed "12,5". Everything else goes through
// toString, so a missing value shows blank.
QString shown(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble()).replace(u'.', u',');
    return v.toString();
}
}

frmFirmList::frmFirmList(const QString& name, const QString& caption, const Firms::Table& table, const QList<CardBox>& card,
                         const QStringList& searchCaptions, const QString& deleteTitle, QWidget* parent)
    : frmFilterList(name, caption, Firms::MakeList(Database::Main(), table), searchBoxes(table, searchCaptions), parent),
      m_table(table),
      m_deleteTitle(deleteTitle)
{
    SetKeepsPlace(true);
    cmdEdit = new QPushButton(u"Bewerken"_s, PicGrid);
    cmdEdit->setObjectName(u"cmdEdit"_s);
    cmdOK[0] = new QPushButton(u"Overnemen"_s, PicGrid);
    listButtons->addWidget(cmdEdit);
    listButtons->addWidget(cmdOK[0]);

    PicFiche = new QWidget(this);
    PicFiche->setObjectName(u"PicFiche"_s);
    auto* v = new QVBoxLayout(PicFiche);
    auto* form = new QFormLayout;
    for (int i = 0; i < card.size(); ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(u"txtCard_%1"_s.arg(i));
        // The "field" property ties the box to its column; Box, loadCard, cardValues, takeStored
        // and eventFilter all find it through this property.
        box->setProperty("field", card[i].field);
        box->installEventFilter(this);
        txtCard.push_back(box);
        // A field whose name contains "mail" in any case gets an "@" button beside it and becomes
        // the address CmdEmail_Click sends to.
        if (card[i].field.contains(u"mail"_s, Qt::CaseInsensitive)) {
            m_emailField = card[i].field;
            CmdEmail = new QPushButton(u"@"_s);
            CmdEmail->setObjectName(u"CmdEmail"_s);
            auto* row = new QHBoxLayout;
            row->addWidget(box, 1);
            row->addWidget(CmdEmail);
            form->addRow(card[i].caption, row);
        } else {
            form->addRow(card[i].caption, box);
        }
    }
    txtKey = new QLineEdit;
    txtKey->setObjectName(u"txtKey"_s);
    txtKey->setVisible(false);
    // The active box is read and written only when the table names an active field.
    Check1 = new QCheckBox(u"Aktief"_s);
    Check1->setObjectName(u"Check1"_s);
    form->addRow(QString(), Check1);
    v->addLayout(form);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    cmdOK[1] = new QPushButton(u"OK"_s);
    cmdCancel = new QPushButton(u"Annuleren"_s);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdDelete = new QPushButton(u"Verwijderen"_s);
    cmdDelete->setObjectName(u"cmdDelete"_s);
    for (QPushButton* b : {cmdOK[1], cmdCancel, cmdDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);
    AddPage(u"Fiche"_s, u"Fiche [F5]"_s, PicFiche);

    cmdNew = new QPushButton(u"Nieuw"_s, this);
    cmdNew->setObjectName(u"cmdNew"_s);
    bottomButtons->addWidget(cmdNew);
    for (int i = 0; i < 2; ++i)
        cmdOK[i]->setObjectName(u"cmdOK_%1"_s.arg(i));
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdOK[0], &QPushButton::clicked, this, [this] { cmdOK0_Click(); });
    connect(cmdOK[1], &QPushButton::clicked, this, [this] { cmdOK1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    if (CmdEmail)
        connect(CmdEmail, &QPushButton::clicked, this, [this] { CmdEmail_Click(); });
    FormatGrid({m_table.key, m_table.activeField});
}

// A linear search by the "field" property; nullptr when no box has it, so callers passing the name
// field rely on the card listing it.
QLineEdit* frmFirmList::Box(const QString& field) const
{
    for (QLineEdit* b : txtCard)
        if (b->property("field").toString() == field)
            return b;
    return nullptr;
}

void frmFirmList::Init()
{
    SetEditMode(true);
    cmdOK[0]->setVisible(false);
    cmdOK[1]->setVisible(true);
}

// A caller may ask for edit mode and a search text through the dynamic properties "m_EditMode" and
// "m_SearchText" before loading; the property's text is used only when no search text is set yet.
// In choice mode the first search box gets the text and the active box cannot be changed.
void frmFirmList::Form_Load()
{
    if (!EditMode() && property("m_EditMode").toBool())
        Init();
    if (!EditMode() && m_search.isEmpty())
        m_search = property("m_SearchText").toString();
    cmdOK[1]->setText(EditMode() ? u"OK"_s : u"Overnemen"_s);
    cmdOK[0]->setVisible(!EditMode());
    if (!EditMode()) {
        txtZoek[0]->setText(m_search);
        Check1->setEnabled(false);
    }
    SelectTab(u"Lijst"_s);
    RefreshList();
}

// Errors while finding the firm are shown, not thrown, and the rights are still applied
// afterwards.
void frmFirmList::Activated()
{
    // A chooser comes back to the reservation's firm at every activation.
    if (!EditMode() && !m_search.trimmed().isEmpty()) {
        try {
            SetCurrentKey(Firms::FindByName(Database::Main(), m_table, m_search.trimmed()));
        } catch (const DbError& e) {
            ShowError(u"Form_Activate"_s, e.number, e.description);
        }
    }
    if (!m_table.right.isEmpty())
        ApplyRights();
}

void frmFirmList::ListRefreshed()
{
    cmdOK[0]->setEnabled(List().Count() > 0);
    if (!m_table.right.isEmpty())
        ApplyRights();
}

void frmFirmList::ApplyRights() { enableChanges(Firms::MayChange(m_table)); }

// The boxes become read-only rather than disabled, so their text can still be selected.
void frmFirmList::enableChanges(bool may)
{
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete})
        b->setEnabled(may);
    for (QLineEdit* box : txtCard)
        box->setReadOnly(!may);
}

// The old card is written before loadCard, because loadCard replaces m_cardKey and m_cardLoaded
// with the new row's.
void frmFirmList::CurrentRowChanged()
{
    // Edits of the firm left behind are written, as a bound card does when the row moves; an
    // edit that cannot be written keeps its row and stays on the card.
    if (!m_adding && cardDirty() && !writeCard(false)) {
        // Blocking the selection model's signals keeps the move back to the old row from running
        // this handler again.
        const QSignalBlocker block(DBGrid1->selectionModel());
        SetCurrentKey(m_cardKey);
        return;
    }
    // A new firm is left once a stored row becomes current; it is stored only when its name holds
    // more than spaces.
    if (m_adding && CurrentKey() != 0) {
        // A new firm with a name is kept when the user moves on; one without is dropped.
        if (!Box(m_table.nameField)->text().trimmed().isEmpty())
            writeCard(false);
        m_adding = false;
    }
    cmdOK[0]->setEnabled(List().Count() > 0);
    cmdOK[1]->setEnabled(true);
    loadCard();
    RowShown();
    UpdateCount();
}

// A failed read leaves m_cardLoaded empty, so the boxes show blank; the active box defaults to
// checked when the read gives no active value.
void frmFirmList::loadCard()
{
    m_filling = true;
    m_cardKey = CurrentKey();
    m_cardLoaded.clear();
    if (m_cardKey != 0) {
        try {
            m_cardLoaded = Firms::Read(Database::Main(), m_table, m_cardKey);
        } catch (const DbError& e) {
            ShowError(u"Data1_Reposition"_s, e.number, e.description);
        }
    }
    for (QLineEdit* b : txtCard)
        b->setText(shown(m_cardLoaded.value(b->property("field").toString())));
    txtKey->setText(m_cardKey != 0 ? QString::number(m_cardKey) : QString());
    if (!m_table.activeField.isEmpty())
        Check1->setChecked(m_cardLoaded.value(m_table.activeField, true).toBool());
    m_filling = false;
}

QVariantMap frmFirmList::cardValues() const
{
    QVariantMap v;
    for (QLineEdit* b : txtCard)
        v.insert(b->property("field").toString(), b->text());
    if (!m_table.activeField.isEmpty())
        v.insert(m_table.activeField, Check1->isChecked());
    return v;
}

// A card without a key (new or none) never counts as changed. A column missing from m_cardLoaded
// compares as blank, so typing into it counts as a change.
bool frmFirmList::cardDirty() const
{
    if (m_cardKey == 0)
        return false;
    const QVariantMap now = cardValues();
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (shown(it.value()) != shown(m_cardLoaded.value(it.key())))
            return true;
    return false;
}

// Only boxes still holding what was read take the stored value; typed boxes keep their text.
// Example: Adres read "A", now stored "B", untouched: it shows "B"; Naam typed "X" over a stored
// "Y" stays "X". Because m_cardLoaded then becomes now, the typed box still differs and the card
// stays changed.
void frmFirmList::takeStored(const QVariantMap& now)
{
    const QVariantMap typed = cardValues();
    m_filling = true;
    for (QLineEdit* b : txtCard) {
        const QString field = b->property("field").toString();
        if (shown(typed.value(field)) == shown(m_cardLoaded.value(field)))
            b->setText(shown(now.value(field)));
    }
    if (!m_table.activeField.isEmpty() && shown(typed.value(m_table.activeField)) == shown(m_cardLoaded.value(m_table.activeField)))
        Check1->setChecked(now.value(m_table.activeField, true).toBool());
    m_filling = false;
    m_cardLoaded = now;
}

// Answers false for a card CardAcceptable refuses, a row that is gone, held-back fields or a
// database error; with follow the list moves to the written firm.
bool frmFirmList::writeCard(bool follow)
{
    if (!CardAcceptable())
        return false;
    try {
        Database& db = Database::Main();
        // Kept in a local because m_adding is cleared before it is tested again below.
        const bool adding = m_adding;
        RowMerge::Outcome o;
        // Key 0 asks for a new row; m_cardLoaded is the base the write compares the stored row
        // with.
        const qint64 key = Firms::Write(db, m_table, adding ? 0 : m_cardKey, cardValues(), m_cardLoaded, &o);
        const QString named = Firms::Named(m_table, adding ? Box(m_table.nameField)->text() : m_cardLoaded.value(m_table.nameField).toString());
        if (o.gone) {
            // Nothing is left to write into: the typing stays on the card to be copied, and the
            // card no longer counts as changed, so the user can move on.
            Msg::Box(RowMerge::GoneMessage(named), u"Bewaren"_s, Msg::Ok, Msg::Warning);
            // The card now equals its loaded values, so cardDirty is false and moving to another
            // row no longer retries the write.
            m_cardLoaded = cardValues();
            return false;
        }
        m_adding = false;
        m_cardKey = key;
        if (o.HeldBack()) {
            // The other desk's values show where this user typed nothing; the typing stays and
            // counts as typed over what is stored now, so saving again writes it.
            takeStored(Firms::Read(db, m_table, key));
            // The list drops its copy of the row and the model repaints it, so the list shows the
            // stored values.
            List().Forget(key);
            Model()->RowChanged(List().LoadedRowOf(key));
            Msg::Box(RowMerge::HeldMessage(named, o.conflicts, Firms::Caption), u"Bewaren"_s, Msg::Ok, Msg::Warning);
            return false;
        }
        // A new firm has nothing typed over stored values, so the stored row is taken as read.
        if (adding)
            m_cardLoaded = Firms::Read(db, m_table, key);
        else
            takeStored(Firms::Read(db, m_table, key));
        if (adding || follow) {
            // The list reads the new firm in; the row stays where the user is unless asked to follow.
            SetWaitingKey(follow ? key : CurrentKey());
            RefreshList();
            SetWaitingKey(0);
        } else {
            List().Forget(key);
            Model()->RowChanged(List().LoadedRowOf(key));
        }
        return true;
    } catch (const DbError& e) {
        // Nothing was stored: the card keeps the typing, still changed, for the next save.
        Msg::Box(u"De fiche werd niet bewaard; wat u typte, staat nog op het scherm.\n%1: %2"_s.arg(e.number).arg(e.description),
                 objectName() + u": cmdOK_Click"_s, Msg::Ok, Msg::Critical);
        return false;
    }
}

// A new firm with typed content and a name is written at a tab change, unless Cancel caused the
// change; both one-shot flags are reset every time, and the change is never refused.
bool frmFirmList::TabChanging(const QString& /*from*/, const QString& /*to*/)
{
    if (!m_cancelled && m_adding && m_hasContent && !Box(m_table.nameField)->text().trimmed().isEmpty())
        writeCard(true);
    m_cancelled = false;
    m_hasContent = false;
    return true;
}

// A new firm never blocks leaving; a changed stored firm lets the user leave only when its write
// succeeds.
bool frmFirmList::BeforeLeave()
{
    return m_adding || !cardDirty() || writeCard(false);
}

void frmFirmList::cmdNew_Click()
{
    if (!cmdNew->isEnabled())
        return;
    // With m_adding set, CurrentRowChanged and BeforeLeave do not treat the emptied card as a
    // changed stored firm.
    m_adding = true;
    SelectTab(u"Fiche"_s);
    m_filling = true;
    m_cardKey = 0;
    m_cardLoaded.clear();
    for (QLineEdit* b : txtCard)
        b->clear();
    txtKey->clear();
    Check1->setChecked(true);
    m_filling = false;
    Box(m_table.nameField)->setFocus();
}

void frmFirmList::cmdEdit_Click()
{
    if (cmdEdit->isEnabled())
        SelectTab(u"Fiche"_s);
}

// The name is trimmed before the write, and a new or changed card is written with follow, so
// CurrentKey is the written firm when it is taken over.
void frmFirmList::takeOver()
{
    if (!CanTakeOver())
        return;
    QLineEdit* name = Box(m_table.nameField);
    if (m_adding && name->text().trimmed().isEmpty()) {
        Msg::Box(u"Naam niet ingegeven!!!"_s, QString(), Msg::Ok, Msg::Critical);
        return;
    }
    name->setText(name->text().trimmed());
    if ((m_adding || cardDirty()) && !writeCard(true))
        return;
    TakeOver(CurrentKey());
}

void frmFirmList::cmdOK0_Click() { takeOver(); }

// m_hasContent is true when any box holds non-blank text; TabChanging reads it on the switch to
// the list. A card with no key is written as a new firm even if unchanged.
void frmFirmList::cmdOK1_Click()
{
    m_hasContent = false;
    for (QLineEdit* b : txtCard)
        if (!b->text().trimmed().isEmpty())
            m_hasContent = true;
    if (m_hasContent) {
        QLineEdit* name = Box(m_table.nameField);
        name->setText(name->text().trimmed());
        if (name->text().isEmpty()) {
            Msg::Box(u"Naam moet ingevuld zijn!"_s, QString(), Msg::Ok, Msg::Critical);
            return;
        }
        if ((m_adding || cardDirty() || m_cardKey == 0) && !writeCard(true))
            return;
    }
    if (EditMode())
        SelectTab(u"Lijst"_s);
    else if (m_hasContent)
        takeOver();
}

// For a new firm the cancelled flag keeps TabChanging from writing it; reloading from the current
// row also drops typing on a stored firm.
void frmFirmList::cmdCancel_Click()
{
    if (m_adding) {
        m_cancelled = true;
        m_adding = false;
        SelectTab(u"Lijst"_s);
    }
    m_adding = false;
    loadCard();
}

void frmFirmList::cmdDelete_Click()
{
    if (!cmdDelete->isEnabled())
        return;
    if (m_adding) {
        // The card shows a new firm: it is dropped; nothing stored is deleted.
        cmdCancel_Click();
        return;
    }
    const qint64 key = m_cardKey;
    if (key == 0)
        return;
    // The card as the question shows it: the delete compares with this copy, whatever the window
    // reads while the question is open.
    const QVariantMap read = m_cardLoaded;
    const QString named = Firms::Named(m_table, read.value(m_table.nameField).toString());
    if (Msg::Box(u"Ben je zeker?"_s, m_deleteTitle, Msg::Ok | Msg::Cancel, Msg::Warning) != Msg::Ok)
        return;
    const int row = CurrentRow();
    // The row to select afterwards is picked before the list changes: the row after, or the row
    // before when the row after gives key 0.
    const qint64 next = List().Key(row + 1) != 0 ? List().Key(row + 1) : List().Key(row - 1);
    Database& db = Database::Main();
    try {
        // Changed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        bool deactivated = false;
        // The delete runs against the copy the question showed; a row changed at another desk goes
        // ahead only on the user's Yes.
        const bool answered = AsShown::RowAnswered(
            read,
            [&](const QVariantMap& asShown) {
                const Firms::Deleted d = Firms::Delete(db, m_table, key, asShown);
                deactivated = d.deactivated;
                return d.outcome;
            },
            [&](const QList<RowMerge::Conflict>& changed) {
                return Msg::Box(RowMerge::DeleteQuestion(named, changed, Firms::Caption), m_deleteTitle, Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        // A firm still in use is set inactive instead of deleted; the table's own message is used
        // when it has one.
        if (deactivated) {
            Msg::Box(m_table.inUseMessage.isEmpty() ? u"Deze firma is reeds in gebruik!\nHet adres wordt op inactief gezet"_s
                                                    : m_table.inUseMessage);
            List().Forget(key);
            Model()->RowChanged(List().LoadedRowOf(key));
            loadCard();
            RowShown();
            return;
        }
        // The firm stays: its row is reread and the card shows it as stored now.
        if (!answered) {
            List().Forget(key);
            Model()->RowChanged(List().LoadedRowOf(key));
            loadCard();
            return;
        }
    } catch (const DbError& e) {
        ShowError(u"cmdDelete_Click"_s, e.number, e.description);
        return;
    }
    m_cardKey = 0;
    m_cardLoaded.clear();
    SetWaitingKey(next);
    RefreshList();
    SetWaitingKey(0);
}

void frmFirmList::CmdEmail_Click()
{
    // Without a mail field mail is null and the address counts as empty.
    QLineEdit* mail = Box(m_emailField);
    const QString address = mail ? mail->text().trimmed() : QString();
    if (address.isEmpty()) {
        Msg::Box(u"'"_s + Box(m_table.nameField)->text() + u"' heeft geen E-Mail adres!"_s, QString(), Msg::Ok,
                 Msg::Information);
        return;
    }
    // Only a plain address goes to the mail program: no second address, header or line break.
    static const QRegularExpression plain(u"^[^@\\s,;?&<>\"']+@[^@\\s,;?&<>\"']+$"_s);
    if (!plain.match(address).hasMatch()) {
        Msg::Box(u"'%1' is geen geldig e-mailadres."_s.arg(address), QString(), Msg::Ok, Msg::Warning);
        return;
    }
    // Scheme and path are set apart, so the address is not parsed as a whole URL.
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    QDesktopServices::openUrl(url);
}

void frmFirmList::RowDoubleClicked(int /*row*/)
{
    if (EditMode())
        SelectTab(u"Fiche"_s);
    else
        takeOver();
}

bool frmFirmList::eventFilter(QObject* watched, QEvent* e)
{
    // Enter and the arrows move through the card's boxes.
    if (watched->property("field").isValid() && modForms::MoveFocusOnKey(this, e))
        return true;
    return frmFilterList::eventFilter(watched, e);
}
