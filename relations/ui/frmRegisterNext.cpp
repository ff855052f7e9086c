/*
 * Lists the persons registered for one reservation and lets the user add, change or delete them
 * one at a time through GuestRegister. Refresh fills lstPersons and keeps each row's id in
 * m_rowIds. Choosing a row makes ShowPerson load that entry, keep it as m_read and show it with
 * ShowEntry; Entered reads the card back. Save and delete both hand over m_read so that changes
 * made at another desk can be noticed, and takeStored then merges what is stored now with what was
 * typed. The caller's Hooks are run after a save, a delete, an activation and the close, and
 * SetCardReader can replace the identity card reading for every window.
 */
#include "relations/ui/frmRegisterNext.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/db/TextCheck.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"
#include "core/util/modMath.h"
#include "relations/EIdCard.h"
#include "relations/ui/frmReadEId.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmRegisterNext::frmRegisterNext(qint64 resId, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_resId(resId), m_hooks(std::move(hooks))
{
    setObjectName(u"frmRegisterNext"_s);
    setWindowTitle(u"Registratie"_s);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    lstPersons = new QTableWidget(0, 6, this);
    lstPersons->setObjectName(u"lstPersons"_s);
    lstPersons->setHorizontalHeaderLabels({u"Kooi"_s, u"Nr"_s, u"Naam"_s, u"Voornamen"_s, u"Geboortedatum"_s, u"Kinderen"_s});
    lstPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPersons->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPersons->verticalHeader()->hide();
    lstPersons->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(lstPersons, 1);
    buildEntry(l);
    cmdClose = new QPushButton(u"Te&rug"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    l->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(760, 620);
    // Runs after buildEntry has filled cboStay, so ShowPerson(-1) can preselect a single stay on
    // the empty starting card.
    Refresh();
    ShowPerson(-1);
}

namespace {
// A function-local static shared by every window. While it is empty, cmdReadEId_Click reads
// through frmReadEId instead.
frmRegisterNext::CardReader& cardReader()
{
    static frmRegisterNext::CardReader r;
    return r;
}
QLineEdit* field(QWidget* parent, const QString& name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
// A cell without an item, such as one the user never touched, reads as an empty string.
QString cellText(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* i = t->item(r, c);
    return i ? i->text() : QString();
}
}

// Affects every window from then on. Passing an empty reader brings back the frmReadEId path.
void frmRegisterNext::SetCardReader(CardReader reader) { cardReader() = std::move(reader); }

void frmRegisterNext::buildEntry(QVBoxLayout* l)
{
    auto* box = new QGroupBox(u"Persoon"_s, this);
    box->setObjectName(u"fraPerson"_s);
    auto* form = new QFormLayout(box);
    cboStay = new QComboBox(box);
    cboStay->setObjectName(u"cboStay"_s);
    form->addRow(u"Kooi"_s, cboStay);
    txtName = field(box, u"txtName"_s, 50);
    txtGivenNames = field(box, u"txtGivenNames"_s, 50);
    txtDateOfBirth = field(box, u"txtDateOfBirth"_s, 10);
    txtDateOfBirth->setPlaceholderText(u"dd/mm/jjjj"_s);
    txtPlaceOfBirth = field(box, u"txtPlaceOfBirth"_s, 50);
    txtNationality = field(box, u"txtNationality"_s, 50);
    txtCardNumber = field(box, u"txtCardNumber"_s, 20);
    txtNationalNumber = field(box, u"txtNationalNumber"_s, 20);
    txtCompanyNumber = field(box, u"txtCompanyNumber"_s, 20);
    form->addRow(u"Naam"_s, txtName);
    form->addRow(u"Voornamen"_s, txtGivenNames);
    form->addRow(u"Geboortedatum"_s, txtDateOfBirth);
    form->addRow(u"Geboorteplaats"_s, txtPlaceOfBirth);
    form->addRow(u"Nationaliteit"_s, txtNationality);
    form->addRow(u"Kaartnummer"_s, txtCardNumber);
    form->addRow(u"Rijksregisternummer"_s, txtNationalNumber);
    form->addRow(u"Ondernemingsnummer"_s, txtCompanyNumber);
    grdChildren = new QTableWidget(0, 2, box);
    grdChildren->setObjectName(u"grdChildren"_s);
    grdChildren->setHorizontalHeaderLabels({u"Naam kind"_s, u"Voornamen kind"_s});
    grdChildren->horizontalHeader()->setStretchLastSection(true);
    grdChildren->verticalHeader()->hide();
    grdChildren->setFixedHeight(grdChildren->fontMetrics().height() * 6);
    cmdAddChild = new QPushButton(u"Kind &toevoegen"_s, box);
    cmdAddChild->setObjectName(u"cmdAddChild"_s);
    cmdRemoveChild = new QPushButton(u"Kind &verwijderen"_s, box);
    cmdRemoveChild->setObjectName(u"cmdRemoveChild"_s);
    auto* childButtons = new QHBoxLayout;
    childButtons->addWidget(cmdAddChild);
    childButtons->addWidget(cmdRemoveChild);
    childButtons->addStretch();
    auto* children = new QVBoxLayout;
    children->addWidget(grdChildren);
    children->addLayout(childButtons);
    form->addRow(u"Kinderen"_s, children);
    l->addWidget(box);

    cmdNew = new QPushButton(u"&Nieuw"_s, this);
    cmdNew->setObjectName(u"cmdNew"_s);
    cmdSave = new QPushButton(u"&Bewaren"_s, this);
    cmdSave->setObjectName(u"cmdSave"_s);
    cmdDelete = new QPushButton(u"&Wissen"_s, this);
    cmdDelete->setObjectName(u"cmdDelete"_s);
    cmdReadEId = new QPushButton(u"&e-ID"_s, this);
    cmdReadEId->setObjectName(u"cmdReadEId"_s);
    cmdReadEId->setToolTip(u"Identiteitskaart lezen"_s);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdSave, cmdDelete, cmdReadEId})
        buttons->addWidget(b);
    buttons->addStretch();
    l->addLayout(buttons);

    // Clearing the current cell reports row -1, which shows an empty card for a new person.
    connect(lstPersons, &QTableWidget::currentCellChanged, this, [this](int row) { ShowPerson(row); });
    // The new row gets real items so that cellText and editItem find something, and the name cell
    // opens for typing at once.
    connect(cmdAddChild, &QPushButton::clicked, this, [this] {
        const int r = grdChildren->rowCount();
        grdChildren->insertRow(r);
        grdChildren->setItem(r, 0, new QTableWidgetItem);
        grdChildren->setItem(r, 1, new QTableWidgetItem);
        grdChildren->setCurrentCell(r, 0);
        grdChildren->editItem(grdChildren->item(r, 0));
    });
    connect(cmdRemoveChild, &QPushButton::clicked, this, [this] {
        if (grdChildren->currentRow() >= 0)
            grdChildren->removeRow(grdChildren->currentRow());
    });
    // If no row was current, setCurrentCell fires no signal, so the explicit ShowPerson(-1) is
    // what empties the card in that case.
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        lstPersons->setCurrentCell(-1, -1);
        ShowPerson(-1);
        txtName->setFocus();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdReadEId, &QPushButton::clicked, this, [this] { cmdReadEId_Click(); });

    // The stays are read only here, once per window. A failure leaves the combo empty and is
    // reported under "Form_Load".
    try {
        for (const GuestRegister::Stay& stay : GuestRegister::Stays(*gDB, m_resId))
            cboStay->addItem(stay.text, stay.rentId);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
    }
}

// A row out of range (-1 for a new person), an id that no longer loads, or a load error all leave
// e as a default Entry.
void frmRegisterNext::ShowPerson(int row)
{
    GuestRegister::Entry e;
    if (row >= 0 && row < m_rowIds.size()) {
        try {
            if (const auto stored = GuestRegister::Load(*gDB, m_rowIds[row]))
                e = *stored;
        } catch (const DbError& err) {
            Global::HandlerError(objectName(), u"ShowPerson"_s, err.number, err.description);
        }
    }
    // m_read is the baseline that the next save, delete or merge compares with, so it has to match
    // what ShowEntry shows.
    m_read = e;
    ShowEntry(e);
}

void frmRegisterNext::ShowEntry(const GuestRegister::Entry& e)
{
    // The ids are window state, not display: Entered copies them back, so showing an entry decides
    // which stored row the next save and delete address.
    m_policeId = e.policeId;
    m_sequence = e.sequenceNumber;
    const int stay = cboStay->findData(e.rentId);
    // A new person is registered for the stay chosen last (or the only one).
    if (stay >= 0)
        cboStay->setCurrentIndex(stay);
    else if (cboStay->currentIndex() < 0 && cboStay->count() == 1)
        cboStay->setCurrentIndex(0);
    txtName->setText(e.name);
    txtGivenNames->setText(e.givenNames);
    txtDateOfBirth->setText(e.dateOfBirth.isValid() ? BeLocale::ShortDate(e.dateOfBirth) : QString());
    txtPlaceOfBirth->setText(e.placeOfBirth);
    txtNationality->setText(e.nationality);
    txtCardNumber->setText(e.cardNumber);
    txtNationalNumber->setText(e.nationalNumber);
    txtCompanyNumber->setText(e.companyNumber);
    // setRowCount drops the rows beyond the entry's children, and the loop replaces every item
    // that is left.
    grdChildren->setRowCount(int(e.children.size()));
    for (int r = 0; r < e.children.size(); ++r) {
        grdChildren->setItem(r, 0, new QTableWidgetItem(e.children[r].name));
        grdChildren->setItem(r, 1, new QTableWidgetItem(e.children[r].givenNames));
    }
    // Only a person with a police id can be deleted, so an empty card keeps "Wissen" off.
    cmdDelete->setEnabled(m_policeId != 0);
}

GuestRegister::Entry frmRegisterNext::Entered() const
{
    GuestRegister::Entry e;
    e.policeId = m_policeId;
    e.sequenceNumber = m_sequence;
    e.resId = m_resId;
    // With no stay chosen, the entry's rentId is 0.
    e.rentId = cboStay->currentIndex() >= 0 ? cboStay->currentData().toLongLong() : 0;
    e.name = txtName->text();
    e.givenNames = txtGivenNames->text();
    const QString born = txtDateOfBirth->text().trimmed();
    // The strict form is tried first, then the loose one: "5/3/2001" fails dd/MM/yyyy and gives 5
    // March 2001 from d/M/yyyy. Text that matches neither form gives an invalid date, just like an
    // empty box.
    e.dateOfBirth = QDate::fromString(born, u"dd/MM/yyyy"_s);
    if (!e.dateOfBirth.isValid())
        e.dateOfBirth = QDate::fromString(born, u"d/M/yyyy"_s);
    e.placeOfBirth = txtPlaceOfBirth->text();
    e.nationality = txtNationality->text();
    e.cardNumber = txtCardNumber->text();
    e.nationalNumber = txtNationalNumber->text();
    e.companyNumber = txtCompanyNumber->text();
    // A row with both cells blank is left out, so a child row that was added but never typed in is
    // not kept.
    for (int r = 0; r < grdChildren->rowCount(); ++r) {
        const GuestRegister::Child c{cellText(grdChildren, r, 0), cellText(grdChildren, r, 1)};
        if (!c.name.trimmed().isEmpty() || !c.givenNames.trimmed().isEmpty())
            e.children.append(c);
    }
    return e;
}

// Returns true only when the entry was stored. Rights come first, then the checks, then the write,
// and only a stored entry refreshes the list.
bool frmRegisterNext::cmdSave_Click()
{
    // Told plainly before anything is checked; the save asks again inside its write.
    if (!WriteRight::Check({RightCode::RESERVATIONS}, u"Bewaren"_s))
        return false;
    GuestRegister::Entry e = Entered();
    QString problems = GuestRegister::Check(e);
    // Entered cannot tell an empty date from unreadable text, so this adds the message only when
    // something was typed in the box.
    if (!txtDateOfBirth->text().trimmed().isEmpty() && !e.dateOfBirth.isValid())
        problems += (problems.isEmpty() ? QString() : u"\n"_s) + u"De geboortedatum is geen datum (dd/mm/jjjj)."_s;
    if (!problems.isEmpty()) {
        Msg::Box(problems, u"Informatie controle"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    GuestRegister::Saved saved;
    try {
        // Passing m_read next to the typed entry lets Save see what another desk changed since the
        // card was shown.
        saved = GuestRegister::Save(*gDB, e, m_read);
    } catch (const DbError& err) {
        Msg::Box(u"De persoon kon niet bewaard worden; de gegevens staan nog op het scherm.\n%1: %2"_s.arg(err.number).arg(err.description),
                 u"Bewaren"_s, Msg::Ok, Msg::Critical);
        return false;
    }
    // There are four ways to store nothing: the stay is gone, the person is gone, some fields
    // clash, or only the children were held back. Only the last two run takeStored, which makes
    // m_read the stored row; that is why a second save then goes through.
    if (!saved.Stored()) {
        // Nothing was stored; what was typed stays on the screen.
        QString told;
        if (saved.stayGone)
            told = u"Het verblijf van deze persoon werd intussen op een andere werkpost gewist; er werd niets bewaard. Wat u typte, "
                   "staat nog op het scherm."_s;
        else if (saved.person.gone)
            told = RowMerge::GoneMessage(GuestRegister::Named(m_read));
        else {
            takeStored();
            if (!saved.person.conflicts.isEmpty())
                told = RowMerge::HeldMessage(GuestRegister::Named(m_read), saved.person.conflicts, GuestRegister::Caption);
            else
                told = u"Op een andere werkpost werden de kinderen van %1 intussen gewijzigd; er werd daarom niets bewaard. Daar staan "
                       "nu: %2.\n\nWat u typte, staat nog op het scherm. Bewaart u opnieuw, dan wordt het toch bewaard."_s
                           .arg(GuestRegister::Named(m_read), saved.heldChildren.join(u", "_s));
        }
        Msg::Box(told, u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    // The list is rebuilt, then the saved person is selected with signals blocked so that
    // ShowPerson does not reload over the next steps. The row is -1 when e.policeId is not in the
    // list.
    Refresh();
    const int row = int(m_rowIds.indexOf(e.policeId));
    QSignalBlocker block(lstPersons);
    lstPersons->setCurrentCell(row, 0);
    // The entry is reread from the database. When that read fails or finds nothing, e stays as it
    // was and is shown that way.
    try {
        if (const auto stored = GuestRegister::Load(*gDB, e.policeId))
            e = *stored;
    } catch (const DbError& err) {
        Global::HandlerError(objectName(), u"cmdSave_Click"_s, err.number, err.description);
    }
    m_read = e;
    ShowEntry(e);
    if (m_hooks.updatePoliceNames)
        m_hooks.updatePoliceNames();
    return true;
}

// Merges the stored row into the card after a held save. The window's current police id selects
// the row, and when nothing loads the card and m_read stay untouched.
void frmRegisterNext::takeStored()
{
    std::optional<GuestRegister::Entry> now;
    try {
        now = GuestRegister::Load(*gDB, m_policeId);
    } catch (const DbError& err) {
        Global::HandlerError(objectName(), u"cmdSave_Click"_s, err.number, err.description);
    }
    if (!now)
        return;
    // What its user typed stays; the rest shows what is stored now, which the next save compares with.
    const GuestRegister::Entry typed = Entered();
    GuestRegister::Entry shown = *now;
    // Trimmed text is compared, so a change in spaces alone is not a typed change. Yet the
    // untrimmed typed text is what is kept.
    const auto keep = [](const QString& t, const QString& r, QString& out) {
        if (t.trimmed() != r.trimmed())
            out = t;
    };
    keep(typed.name, m_read.name, shown.name);
    keep(typed.givenNames, m_read.givenNames, shown.givenNames);
    keep(typed.placeOfBirth, m_read.placeOfBirth, shown.placeOfBirth);
    keep(typed.nationality, m_read.nationality, shown.nationality);
    keep(typed.cardNumber, m_read.cardNumber, shown.cardNumber);
    keep(typed.nationalNumber, m_read.nationalNumber, shown.nationalNumber);
    keep(typed.companyNumber, m_read.companyNumber, shown.companyNumber);
    if (typed.rentId != m_read.rentId)
        shown.rentId = typed.rentId;
    // The date counts as typed when the parsed dates differ, but it is the raw box text that is
    // put back. For example, "31/02/2001" typed over a stored valid date parses as invalid,
    // differs, and so stays on screen after ShowEntry overwrote it.
    const QString born = txtDateOfBirth->text();
    const bool bornTyped = typed.dateOfBirth != m_read.dateOfBirth;
    // Children are compared as sorted, trimmed name and given-name pairs, so reordering rows alone
    // is not a change. Any real difference keeps the whole typed list.
    const auto childKeys = [](const QList<GuestRegister::Child>& list) {
        QStringList keys;
        for (const GuestRegister::Child& c : list)
            keys << c.name.trimmed() + u'\t' + c.givenNames.trimmed();
        keys.sort();
        return keys;
    };
    if (childKeys(typed.children) != childKeys(m_read.children))
        shown.children = typed.children;
    // m_read becomes the stored row before ShowEntry, which also takes its police id and sequence
    // number from shown, that is from now.
    m_read = *now;
    ShowEntry(shown);
    if (bornTyped)
        txtDateOfBirth->setText(born);
}

// Only a stored person can be deleted, and the right is checked before the question is asked.
void frmRegisterNext::cmdDelete_Click()
{
    if (m_policeId == 0 || !WriteRight::Check({RightCode::RESERVATIONS}, u"Wissen"_s))
        return;
    const QString who = (txtName->text() + u' ' + txtGivenNames->text()).trimmed();
    // The entry as the question shows it: the delete compares with this copy, whatever the window
    // reads while the question is open.
    const qint64 policeId = m_policeId;
    const GuestRegister::Entry read = m_read;
    if (Msg::Box(u"Weet u zeker dat dit mag gewist worden ?\n"_s + who, u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning,
                 Msg::No)
        != Msg::Yes)
        return;
    // Delete is handed the conflicts the user has already been shown. The second callback asks
    // about fields that changed since then and returns whether the user answered Yes.
    try {
        // Changed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        AsShown::FieldsAnswered(
            [&](const QList<RowMerge::Conflict>& shown) { return GuestRegister::Delete(*gDB, policeId, read, shown); },
            [&](const QList<RowMerge::Conflict>& changed) {
                return Msg::Box(RowMerge::DeleteQuestion(GuestRegister::Named(read), changed, GuestRegister::Caption), u"Wissen"_s,
                                Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
    } catch (const DbError& err) {
        // On a database error the list and the card are left as they were.
        Msg::Box(u"%1: %2"_s.arg(err.number).arg(err.description), u"Wissen"_s, Msg::Ok, Msg::Critical);
        return;
    }
    // After a delete the list is rebuilt and the card is emptied for a new person.
    Refresh();
    ShowPerson(-1);
    if (m_hooks.updatePoliceNames)
        m_hooks.updatePoliceNames();
}

void frmRegisterNext::cmdReadEId_Click()
{
    // A reader that was set fills a plain clsEIdCard and returns whether anything was read. Only
    // then is the card taken.
    if (cardReader()) {
        clsEIdCard card;
        if (cardReader()(card))
            TakeCard(card);
        return;
    }
    // The wait cursor is restored on both paths, before any message is shown. Only EIdError is
    // caught here.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmReadEId reader(this);
    try {
        reader.ReadEId();
    } catch (const EIdError& e) {
        QApplication::restoreOverrideCursor();
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), objectName() + u": cmdReadEId_Click"_s, Msg::Ok, Msg::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    TakeCard(reader);
}

// The company number is never touched, because the card has no value for it.
void frmRegisterNext::TakeCard(const clsEIdCard& card)
{
    // The card's person replaces the one before whole: a field this card lacks is emptied, so
    // nothing of another card stays behind.
    auto take = [](QLineEdit* box, const QString& value) { box->setText(StripInvalidText(value).trimmed()); };
    take(txtName, card.sCustName);
    take(txtGivenNames, card.sCustFirstName);
    take(txtDateOfBirth, card.sCustDateBirth);
    take(txtPlaceOfBirth, card.sCustPlaceBirth);
    take(txtNationality, card.sCustNat);
    take(txtCardNumber, card.sCardNumber);
    take(txtNationalNumber, card.sCustIDCard);
}

void frmRegisterNext::Refresh()
{
    // Signals stay blocked while the rows are rebuilt, so the card is not reloaded. The current
    // row is lost, though, and the card keeps what it showed.
    const QSignalBlocker block(lstPersons);
    lstPersons->setRowCount(0);
    m_rowIds.clear();
    QList<GuestRegister::Person> persons;
    try {
        persons = GuestRegister::Persons(*gDB, m_resId);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
        // After a read error the list stays empty, and m_rowIds with it.
        return;
    }
    lstPersons->setRowCount(int(persons.size()));
    m_rowIds.clear();
    for (int r = 0; r < persons.size(); ++r) {
        const GuestRegister::Person& p = persons[r];
        // m_rowIds is filled in row order, so row r of the list always belongs to m_rowIds[r].
        m_rowIds.append(p.policeId);
        // A sequence number of 0 and a child count of 0 both show as blank cells.
        const QStringList cells{p.cage,
                                p.sequenceNumber ? QString::number(p.sequenceNumber) : QString(),
                                p.name,
                                p.givenNames,
                                p.dateOfBirth.isValid() ? BeLocale::ShortDate(p.dateOfBirth) : QString(),
                                p.children ? QString::number(p.children) : QString()};
        for (int c = 0; c < cells.size(); ++c)
            lstPersons->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    lstPersons->resizeColumnsToContents();
}

bool frmRegisterNext::event(QEvent* e)
{
    // Runs each time the window becomes active, and then the normal event handling still follows.
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

void frmRegisterNext::Form_Activate()
{
    if (m_hooks.blinkOn)
        m_hooks.blinkOn();
}

void frmRegisterNext::cmdClose_Click()
{
    // "Terug" runs this hook itself, and close() then leads on to closeEvent and unload.
    if (m_hooks.updatePoliceNames)
        m_hooks.updatePoliceNames();
    close();
}

void frmRegisterNext::closeEvent(QCloseEvent* e)
{
    // The window is deleted after the close because of WA_DeleteOnClose, so closeEvent does not
    // refuse.
    unload();
    e->accept();
}

void frmRegisterNext::unload()
{
    // Makes unload run its hooks only once, however often it is reached.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_hooks.customerNameOnBoard)
        m_hooks.customerNameOnBoard();
    if (m_hooks.enableReservationsMenu)
        m_hooks.enableReservationsMenu();
    if (m_hooks.refillStays)
        m_hooks.refillStays();
    // A new reservation goes back to its first page.
    if (m_hooks.newReservation && m_hooks.newReservation() && m_hooks.firstTabSelected && !m_hooks.firstTabSelected() && m_hooks.selectFirstTab)
        m_hooks.selectFirstTab();
}
