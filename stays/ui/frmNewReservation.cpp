/*
 * Asks for the details of a new reservation on one cage from a given arrival. The details are the
 * number of days or the same day, the departure half day, the animal type and count, an optional
 * linked cage and a rate. The NewReservation functions read the choice lists and derive the
 * departure and the period label. The dialog fills its widgets from these. The caller sets
 * m_DateFrom, m_ItemID, m_txtRoom, m_Type and m_PreferedAnimalTypeID, then calls Load. Load sets
 * m_loaded, so every later change of the days, the half day or the same-day box also refills the
 * linked cages for the new period. The animal count is capped by m_maxAnimals, which is the chosen
 * type's maximum plus that of the chosen linked cage. "Ja" checks the count, raises the days to at
 * least 1, stores m_ConnectID and accepts.
 */
#include "stays/ui/frmNewReservation.h"

#include "core/db/Database.h"
#include "stays/CageFree.h"
#include "stays/ReservationCodes.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/util/Locale.h"
#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/ui/modForms.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

namespace NewReservation {
namespace {
// When this parameter is yes, a cage offers only its preferred animal type.
constexpr char kParamCageUniqueAnimalType[] = "CAGE_UNIQUE_ANIMALTYPE";

// Columns are read by name. When max is null, every choice gets a maximum of 1.
QList<Choice> readChoices(const QString& sql, const Params& params, const char* id, const char* name, const char* max)
{
    QList<Choice> out;
    Recordset rs = gDB->Open(sql, params);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        out.append({rs.Long(id), rs.Text(name), max ? static_cast<int>(rs.Long(max)) : 1});
    return out;
}
}

QList<Choice> AnimalTypes(qint64 cageId)
{
    // In this mode the list holds at most the cage's preferred type, with the cage's MaxPersons as
    // its maximum.
    if (MParams::ParamIsYes(kParamCageUniqueAnimalType))
        return readChoices(QStringLiteral("SELECT t.AnimalTypeID, t.AnimalType, c.MaxPersons FROM tblCages c "
                                          "INNER JOIN tblAnimalTypes t ON c.PreferedAnamalTypeID = t.AnimalTypeID "
                                          "WHERE c.ID = :pCage"),
                           {{":pCage", cageId}}, "AnimalTypeID", "AnimalType", "MaxPersons");
    // Otherwise it offers the active types linked to the cage, sorted by name, each with its own
    // MaxAnimals. A cage with no links gives an empty list.
    return readChoices(QStringLiteral("SELECT t.AnimalTypeID, t.AnimalType, l.MaxAnimals FROM tblLinkCageAnimalType l "
                                      "INNER JOIN tblAnimalTypes t ON l.AnimalTypeID = t.AnimalTypeID "
                                      "WHERE l.CageID = :pCage AND t.AnimalTypeActive <> 0 ORDER BY t.AnimalType"),
                       {{":pCage", cageId}}, "AnimalTypeID", "AnimalType", "MaxAnimals");
}

QList<Choice> LinkedCages(qint64 cageId, const QDateTime& from, const QDateTime& to)
{
    // The CTE binds the period once as text, so the condition from CageFree::Usable can refer to
    // P.F and P.T. Only links from this cage (CageIDA) to other cages (CageIDB) are listed.
    return readChoices(QStringLiteral("WITH P AS (SELECT CAST(:pFrom AS TEXT) AS F, CAST(:pTo AS TEXT) AS T) "
                                      "SELECT l.CageIDB, c.Name, c.MaxPersons FROM P CROSS JOIN (tblCageLink l "
                                      "INNER JOIN tblCages c ON l.CageIDB = c.ID) "
                                      "WHERE l.CageIDA = :pCage AND %1 ORDER BY c.Name")
                           .arg(CageFree::Usable(*gDB, QStringLiteral("c"), QStringLiteral("P.F"), QStringLiteral("P.T"))),
                       {{":pFrom", from}, {":pTo", to}, {":pCage", cageId}}, "CageIDB", "Name", "MaxPersons");
}

QList<Choice> RateTypes()
{
    return readChoices(QStringLiteral("SELECT RateTypeID, RateType FROM tblRatesTypes ORDER BY RateTypeID"), {},
                       "RateTypeID", "RateType", nullptr);
}

// The arrival's own time is ignored. For example, arrival at midnight with 2 days and PM (index 1)
// gives two days later at 12:00, and AM gives 00:00.
QDateTime Departure(const QDateTime& arrival, int days, bool sameDay, int ampmIndex)
{
    if (sameDay)
        return HalfDay::Afternoon(arrival.date());
    return QDateTime(arrival.date().addDays(days), QTime(ampmIndex == 1 ? 12 : 0, 0));
}

// The arrival half comes from its hour: 0 is AM, anything else PM. With days "3" and AM the label
// reads "<arrival> AM - <arrival + 3> AM".
QString PeriodText(const QDateTime& arrival, const QString& daysText, int ampmIndex, bool sameDay)
{
    const QString format = QStringLiteral("ddd dd/MM/yyyy");
    const QString from = BeLocale::Locale().toString(arrival.date(), format);
    if (sameDay)
        return from;
    // Blank days text gives an empty label unless it is the same day.
    if (daysText.trimmed().isEmpty())
        return QString();
    const QString half = arrival.time().hour() == 0 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    const QString to = BeLocale::Locale().toString(arrival.date().addDays(daysText.toInt()), format);
    return from + half + QStringLiteral(" - ") + to + (ampmIndex == 1 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}
}

frmNewReservation::frmNewReservation(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmNewReservation"_s);
    setWindowTitle(u"Nieuwe reservatie"_s);
    setModal(true);

    lblTitle = new QLabel(this);
    lblRoom = new QLabel(this);
    lblType = new QLabel(this);
    txtDagen = new QLineEdit(u"1"_s, this);
    // A 0 may be typed; txtDagen_LostFocus raises it to 1 when the field is left.
    txtDagen->setValidator(new QIntValidator(0, kMaxDays, txtDagen));
    txtDagen->setMaximumWidth(80);
    chkSameDay = new QCheckBox(u"zelfde dag  of"_s, this);
    cboAMPM = new QComboBox(this);
    cboAMPM->addItems({u"AM"_s, u"PM"_s});
    lblDate = new QLabel(this);
    lblAnimalType = new QLabel(u"Diersoort"_s, this);
    scboAnimalType = new QComboBox(this);
    // The combo is editable so a type can be typed; NoInsert keeps typed text from adding items.
    scboAnimalType->setEditable(true);
    scboAnimalType->setInsertPolicy(QComboBox::NoInsert);
    lblAnimalType->setBuddy(scboAnimalType);
    txtNumAnimals = new QLineEdit(u"1"_s, this);
    // The real cap on the count is m_maxAnimals, checked in txtNumAnimals_LostFocus and the arrow
    // keys.
    txtNumAnimals->setValidator(new QIntValidator(0, kMaxDays, txtNumAnimals));
    txtNumAnimals->setMaximumWidth(80);
    cboConnect = new QComboBox(this);
    lblCboConnect = new QLabel(u"gekoppelde kooi"_s, this);
    lblCboConnect->setBuddy(cboConnect);
    cboRate = new QComboBox(this);
    lblRate = new QLabel(u"Tarief"_s, this);
    lblRate->setBuddy(cboRate);
    cmdYes = new QPushButton(u"Ja"_s, this);
    cmdNo = new QPushButton(u"Neen"_s, this);

    auto* grid = new QGridLayout;
    grid->addWidget(lblRoom, 0, 0);
    grid->addWidget(lblType, 0, 1, 1, 2);
    grid->addWidget(txtDagen, 1, 0);
    grid->addWidget(new QLabel(u"dag(en)"_s, this), 1, 1);
    grid->addWidget(chkSameDay, 2, 0);
    grid->addWidget(cboAMPM, 2, 1);
    grid->addWidget(lblDate, 3, 0, 1, 3);
    grid->addWidget(lblAnimalType, 4, 0);
    grid->addWidget(scboAnimalType, 4, 1, 1, 2);
    grid->addWidget(txtNumAnimals, 5, 0);
    grid->addWidget(new QLabel(u"dieren"_s, this), 5, 1);
    grid->addWidget(lblCboConnect, 6, 0);
    grid->addWidget(cboConnect, 6, 1, 1, 2);
    grid->addWidget(lblRate, 7, 0);
    grid->addWidget(cboRate, 7, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblTitle);
    top->addLayout(grid);
    top->addLayout(buttons);
    setMinimumWidth(420);

    QWidget* order[] = {txtDagen, chkSameDay, cboAMPM, scboAnimalType, txtNumAnimals, cboConnect, cboRate, cmdYes, cmdNo};
    // Chains tab stops in array order, each widget followed by the next.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Digits only, as typed; the validators keep pasted text in bounds.
    modForms::InstallNumericFilter(txtDagen, modForms::WholeNumber);
    modForms::InstallNumericFilter(txtNumAnimals, modForms::WholeNumber);
    // Installed after the digit filter, so this dialog sees Enter and the arrows first.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDagen, chkSameDay, cboAMPM, scboAnimalType, txtNumAnimals, cboConnect, cboRate})
        w->installEventFilter(this);
    // An editable combo's line edit receives the keys itself, so it needs the filter too.
    if (scboAnimalType->lineEdit())
        scboAnimalType->lineEdit()->installEventFilter(this);

    connect(txtDagen, &QLineEdit::textChanged, this, [this] { RefreshDate(); });
    connect(cboAMPM, &QComboBox::currentIndexChanged, this, [this] { RefreshDate(); });
    connect(chkSameDay, &QCheckBox::toggled, this, [this] { chkSameDay_Click(); });
    connect(scboAnimalType, &QComboBox::activated, this, [this] { scboAnimalType_LostFocus(); });
    connect(cboConnect, &QComboBox::activated, this, [this] { cboConnect_Click(); });
    connect(cmdYes, &QPushButton::clicked, this, [this] {
        // A count above the maximum keeps the dialog open with the field focused.
        if (!txtNumAnimals_LostFocus())
            return;
        txtDagen_LostFocus();
        // No linked cage is offered when the combo is disabled, so 0 is stored.
        m_ConnectID = cboConnect->isEnabled() ? cboConnect->currentData().toLongLong() : 0;
        accept();
    });
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNewReservation::Load()
{
    lblTitle->setText(kTitle);
    lblRoom->setText(m_txtRoom);
    lblType->setText(m_Type);
    txtDagen->setText(QStringLiteral("1"));
    cboAMPM->setCurrentIndex(0);
    chkSameDay->setChecked(false);
    // Same day is only offered for an arrival at midnight.
    chkSameDay->setEnabled(m_DateFrom.time().hour() == 0);

    QList<NewReservation::Choice> types, rates;
    try {
        types = NewReservation::AnimalTypes(m_ItemID);
        rates = NewReservation::RateTypes();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmNewReservation"), QStringLiteral("Form_Load"), e.number, e.description);
    }

    scboAnimalType->clear();
    m_typeMax.clear();
    // When the preferred type is not listed, the first type is chosen.
    int selected = 0;
    for (const auto& t : types) {
        // The item key is "_" plus the ID, so ID 7 becomes "_7"; AnimalTypeID strips the first
        // character.
        const QString key = QStringLiteral("_") + QString::number(t.id);
        if (t.id == m_PreferedAnimalTypeID)
            selected = scboAnimalType->count();
        scboAnimalType->addItem(t.name, key);
        m_typeMax.insert(key, t.max);
    }
    scboAnimalType->setCurrentIndex(types.isEmpty() ? -1 : selected);
    setMax(types.isEmpty() ? 1 : types.first().max);
    txtNumAnimals->setText(QStringLiteral("1"));

    cboRate->clear();
    for (const auto& r : rates)
        cboRate->addItem(r.name, r.id);
    cboRate->setCurrentIndex(rates.isEmpty() ? -1 : 0);
    cboConnect->clear();
    // On a first Load, the setText and setCurrentIndex calls above only updated the label. Setting
    // m_loaded first lets this RefreshDate fill the linked cages.
    m_loaded = true;
    RefreshDate();
}

void frmNewReservation::fillLinkedCages()
{
    // Only the linked cages the booking check accepts for the stay as it now stands; the one
    // chosen stays chosen while it is offered.
    const qint64 chosen = cboConnect->count() > 0 ? cboConnect->currentData().toLongLong() : m_ConnectID;
    QList<NewReservation::Choice> links;
    try {
        links = NewReservation::LinkedCages(m_ItemID, m_DateFrom,
                                            NewReservation::Departure(m_DateFrom, qMax(1, Days()), chkSameDay->isChecked(), cboAMPM->currentIndex()));
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmNewReservation"), QStringLiteral("Form_Load"), e.number, e.description);
    }
    const QSignalBlocker block(cboConnect);
    cboConnect->clear();
    m_connectMax.clear();
    if (!links.isEmpty()) {
        // The leading blank item with ID 0 means no linked cage and is current unless the chosen
        // cage is found.
        cboConnect->addItem(QString(), qint64(0));
        for (const auto& l : links) {
            cboConnect->addItem(l.name, l.id);
            m_connectMax.insert(l.id, l.max);
            if (l.id == chosen)
                cboConnect->setCurrentIndex(cboConnect->count() - 1);
        }
    }
    cboConnect->setEnabled(!links.isEmpty());
    lblCboConnect->setEnabled(!links.isEmpty());
    // A linked cage no longer offered no longer adds its animals.
    if (chosen != 0 && cboConnect->currentData().toLongLong() != chosen)
        cboConnect_Click();
}

// Text that is not a number counts as 0.
int frmNewReservation::Animals() const { return txtNumAnimals->text().toInt(); }

qint64 frmNewReservation::AnimalTypeID() const
{
    // No selection, or an empty key, gives 0.
    const QString key = scboAnimalType->currentIndex() < 0 ? QString() : scboAnimalType->currentData().toString();
    return key.isEmpty() ? 0 : key.mid(1).toLongLong();
}

int frmNewReservation::Days() const { return txtDagen->text().toInt(); }

qint64 frmNewReservation::RateTypeID() const { return cboRate->currentData().toLongLong(); }

QDateTime frmNewReservation::DateTo() const
{
    // Uses the days as typed; cmdYes raises them to 1 before accepting.
    return NewReservation::Departure(m_DateFrom, Days(), chkSameDay->isChecked(), cboAMPM->currentIndex());
}

void frmNewReservation::RefreshDate()
{
    lblDate->setText(NewReservation::PeriodText(m_DateFrom, txtDagen->text(), cboAMPM->currentIndex(), chkSameDay->isChecked()));
    // Before Load the linked cages are left alone, because m_ItemID and m_DateFrom may not be set
    // yet.
    if (m_loaded)
        fillLinkedCages();
}

void frmNewReservation::txtDagen_LostFocus()
{
    // Blank text counts as 0 here and is also set to "1".
    if (txtDagen->text().toInt() < 1)
        txtDagen->setText(QStringLiteral("1"));
}

void frmNewReservation::chkSameDay_Click()
{
    const bool same = chkSameDay->isChecked();
    // The days and half day keep their values, but Departure ignores them while the box is ticked.
    txtDagen->setEnabled(!same);
    cboAMPM->setEnabled(!same);
    RefreshDate();
}

int frmNewReservation::typeMax() const
{
    if (scboAnimalType->currentIndex() < 0)
        return 1;
    // A key missing from the map gives a maximum of 1.
    return m_typeMax.value(scboAnimalType->currentData().toString(), 1);
}

void frmNewReservation::setMax(int max)
{
    // The maximum is never below 1. A lower maximum also lowers the count already typed, for
    // example count 4 with max 2 becomes 2.
    m_maxAnimals = qMax(1, max);
    if (Animals() > m_maxAnimals)
        txtNumAnimals->setText(QString::number(m_maxAnimals));
}

void frmNewReservation::scboAnimalType_LostFocus()
{
    // Typed text that names no type leaves no type chosen.
    const int found = scboAnimalType->findText(scboAnimalType->currentText(), Qt::MatchFixedString);
    if (found < 0 || scboAnimalType->currentText().isEmpty()) {
        scboAnimalType->setCurrentIndex(-1);
        scboAnimalType->setEditText(QString());
        setMax(1);
        txtNumAnimals->setText(QStringLiteral("1"));
        return;
    }
    scboAnimalType->setCurrentIndex(found);
    setMax(typeMax());
}

void frmNewReservation::cboConnect_Click()
{
    // A blank or unknown linked cage adds 0; for example a type maximum of 2 with a linked cage of
    // 3 allows 5 animals.
    setMax(typeMax() + m_connectMax.value(cboConnect->currentData().toLongLong(), 0));
}

bool frmNewReservation::txtNumAnimals_LostFocus()
{
    const int count = Animals();
    if (count > m_maxAnimals) {
        // Lowered before the message, so the focus the message takes away finds the field right.
        txtNumAnimals->setText(QString::number(m_maxAnimals));
        Msg::Info(kTooManyAnimals + QString::number(m_maxAnimals));
        // The field keeps the focus, also when the focus was on its way to the next field.
        txtNumAnimals->setFocus();
        QTimer::singleShot(0, txtNumAnimals, [w = txtNumAnimals] { w->setFocus(); });
        return false;
    }
    // A count below 1 is raised silently, without a message.
    if (count < 1)
        txtNumAnimals->setText(u"1"_s);
    return true;
}

void frmNewReservation::stepNumber(QLineEdit* field, int step, int max)
{
    // Empty text counts as 0, so Up gives 1. At 1, Down stays at 1.
    const int value = qBound(1, field->text().toInt() + step, max);
    field->setText(QString::number(value));
    field->selectAll();
}

// Enter is always consumed. From the days it skips the same-day box and the half day. A refused
// count keeps the focus in its field.
bool frmNewReservation::enterPressed(QObject* watched)
{
    if (watched == txtDagen) {
        scboAnimalType->setFocus();
    } else if (watched == txtNumAnimals) {
        if (!txtNumAnimals_LostFocus())
            return true;
        if (!cboRate->isHidden() && cboRate->isEnabled())
            cboRate->setFocus();
        else
            cmdYes->setFocus();
    } else {
        focusNextChild();
    }
    return true;
}

bool frmNewReservation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The completion list of the animal type takes its own Enter first.
            if (watched == scboAnimalType->lineEdit())
                watched = scboAnimalType;
            return enterPressed(watched);
        }
        // The arrows count the number up and down, as the up-down beside the field did.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && (watched == txtDagen || watched == txtNumAnimals)) {
            const int step = key == Qt::Key_Up ? 1 : -1;
            if (watched == txtDagen)
                stepNumber(txtDagen, step, kMaxDays);
            else
                stepNumber(txtNumAnimals, step, m_maxAnimals);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is no leaving of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        if (watched == txtDagen)
            txtDagen_LostFocus();
        else if (watched == txtNumAnimals)
            txtNumAnimals_LostFocus();
        else if ((watched == scboAnimalType || watched == scboAnimalType->lineEdit()) && !scboAnimalType->hasFocus()
                 && !(scboAnimalType->lineEdit() && scboAnimalType->lineEdit()->hasFocus()))
            scboAnimalType_LostFocus();
    } else if (event->type() == QEvent::FocusIn && watched == txtDagen) {
        // Deferred to the event loop so it runs after the field's own focus handling, which would
        // otherwise undo the selection.
        QTimer::singleShot(0, txtDagen, [w = txtDagen] { w->selectAll(); });
    }
    // Every other event is passed on unchanged.
    return QDialog::eventFilter(watched, event);
}
