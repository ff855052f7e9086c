#include "stays/ui/frmNewReservation.h"

#include "core/db/Database.h"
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
#include <QKeyEvent>
#include <QVBoxLayout>

namespace NewReservation {
namespace {
constexpr char kParamCageUniqueAnimalType[] = "CAGE_UNIQUE_ANIMALTYPE";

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
    if (MParams::ParamIsYes(kParamCageUniqueAnimalType))
        return readChoices(QStringLiteral("SELECT t.AnimalTypeID, t.AnimalType, c.MaxPersons FROM tblCages c "
                                          "INNER JOIN tblAnimalTypes t ON c.PreferedAnamalTypeID = t.AnimalTypeID "
                                          "WHERE c.ID = :pCage"),
                           {{":pCage", cageId}}, "AnimalTypeID", "AnimalType", "MaxPersons");
    return readChoices(QStringLiteral("SELECT t.AnimalTypeID, t.AnimalType, l.MaxAnimals FROM tblLinkCageAnimalType l "
                                      "INNER JOIN tblAnimalTypes t ON l.AnimalTypeID = t.AnimalTypeID "
                                      "WHERE l.CageID = :pCage AND t.AnimalTypeActive <> 0 ORDER BY t.AnimalType"),
                       {{":pCage", cageId}}, "AnimalTypeID", "AnimalType", "MaxAnimals");
}

QList<Choice> LinkedCages(qint64 cageId)
{
    return readChoices(QStringLiteral("SELECT l.CageIDB, c.Name, c.MaxPersons FROM tblCageLink l "
                                      "INNER JOIN tblCages c ON l.CageIDB = c.ID "
                                      "WHERE l.CageIDA = :pCage AND c.ActiveID > 0 ORDER BY c.Name"),
                       {{":pCage", cageId}}, "CageIDB", "Name", "MaxPersons");
}

QList<Choice> RateTypes()
{
    return readChoices(QStringLiteral("SELECT RateTypeID, RateType FROM tblRatesTypes ORDER BY RateTypeID"), {},
                       "RateTypeID", "RateType", nullptr);
}

QDateTime Departure(const QDateTime& arrival, int days, bool sameDay, int ampmIndex)
{
    if (sameDay)
        return arrival.addSecs(12 * 3600);
    return QDateTime(arrival.date().addDays(days), QTime(ampmIndex == 1 ? 12 : 0, 0));
}

QString PeriodText(const QDateTime& arrival, const QString& daysText, int ampmIndex, bool sameDay)
{
    const QString format = QStringLiteral("ddd dd/MM/yyyy");
    const QString from = BeLocale::Locale().toString(arrival.date(), format);
    if (sameDay)
        return from;
    if (daysText.trimmed().isEmpty())
        return QString();
    const QString half = arrival.time().hour() == 0 ? QStringLiteral(" AM") : QStringLiteral(" PM");
    const QString to = BeLocale::Locale().toString(arrival.date().addDays(daysText.toInt()), format);
    return from + half + QStringLiteral(" - ") + to + (ampmIndex == 1 ? QStringLiteral(" PM") : QStringLiteral(" AM"));
}
}

frmNewReservation::frmNewReservation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewReservation"));
    setWindowTitle(QStringLiteral("Nieuwe reservatie"));
    setModal(true);

    lblTitle = new QLabel(this);
    lblRoom = new QLabel(this);
    lblType = new QLabel(this);
    txtDagen = new QLineEdit(QStringLiteral("1"), this);
    txtDagen->setValidator(new QIntValidator(0, 9999, txtDagen));
    UpDown1 = new QSpinBox(this);
    UpDown1->setRange(1, 9999);
    chkSameDay = new QCheckBox(QStringLiteral("zelfde dag  of"), this);
    cboAMPM = new QComboBox(this);
    cboAMPM->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    lblDate = new QLabel(this);
    scboAnimalType = new QComboBox(this);
    scboAnimalType->setEditable(true);
    scboAnimalType->setInsertPolicy(QComboBox::NoInsert);
    txtNumAnimals = new QLineEdit(QStringLiteral("1"), this);
    txtNumAnimals->setValidator(new QIntValidator(0, 9999, txtNumAnimals));
    UpDownAnimals = new QSpinBox(this);
    UpDownAnimals->setRange(1, 1);
    cboConnect = new QComboBox(this);
    lblCboConnect = new QLabel(QStringLiteral("gekoppelde kooi"), this);
    cboRate = new QComboBox(this);
    lblRate = new QLabel(QStringLiteral("Tarief"), this);
    cmdYes = new QPushButton(QStringLiteral("Ja"), this);
    cmdNo = new QPushButton(QStringLiteral("Neen"), this);
    cmdYes->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lblRoom, 0, 0);
    grid->addWidget(lblType, 0, 1, 1, 3);
    grid->addWidget(txtDagen, 1, 0);
    grid->addWidget(UpDown1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("dag(en)"), this), 1, 2);
    grid->addWidget(chkSameDay, 2, 0, 1, 2);
    grid->addWidget(cboAMPM, 2, 2);
    grid->addWidget(lblDate, 3, 0, 1, 4);
    grid->addWidget(scboAnimalType, 4, 0, 1, 4);
    grid->addWidget(txtNumAnimals, 5, 0);
    grid->addWidget(UpDownAnimals, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("dieren"), this), 5, 2);
    grid->addWidget(lblCboConnect, 6, 0);
    grid->addWidget(cboConnect, 6, 1, 1, 3);
    grid->addWidget(lblRate, 7, 0);
    grid->addWidget(cboRate, 7, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);
    auto* top = new QVBoxLayout(this);
    top->addWidget(lblTitle);
    top->addLayout(grid);
    top->addLayout(buttons);

    // Digits only, as typed; the validators keep pasted text in bounds.
    modForms::InstallNumericFilter(txtDagen, modForms::WholeNumber);
    modForms::InstallNumericFilter(txtNumAnimals, modForms::WholeNumber);
    txtDagen->installEventFilter(this);
    txtNumAnimals->installEventFilter(this);
    scboAnimalType->installEventFilter(this);

    connect(txtDagen, &QLineEdit::textChanged, this, [this] {
        const int days = txtDagen->text().toInt();
        if (days >= 1 && UpDown1->value() != days) {
            const QSignalBlocker block(UpDown1);
            UpDown1->setValue(days);
        }
        RefreshDate();
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        if (txtDagen->text().toInt() != v)
            txtDagen->setText(QString::number(v));
    });
    connect(UpDownAnimals, &QSpinBox::valueChanged, this, [this](int v) { txtNumAnimals->setText(QString::number(v)); });
    connect(cboAMPM, &QComboBox::currentIndexChanged, this, [this] { RefreshDate(); });
    connect(chkSameDay, &QCheckBox::toggled, this, [this] { chkSameDay_Click(); });
    connect(scboAnimalType, &QComboBox::activated, this, [this] { scboAnimalType_LostFocus(); });
    connect(cboConnect, &QComboBox::activated, this, [this] { cboConnect_Click(); });
    connect(txtNumAnimals, &QLineEdit::returnPressed, this, [this] {
        if (cboRate->isVisible())
            cboRate->setFocus();
        else
            cmdYes->setFocus();
    });
    connect(txtDagen, &QLineEdit::returnPressed, this, [this] { scboAnimalType->setFocus(); });
    connect(cmdYes, &QPushButton::clicked, this, [this] {
        if (!txtNumAnimals_LostFocus())
            return;
        txtDagen_LostFocus();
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
    chkSameDay->setEnabled(m_DateFrom.time().hour() == 0);

    QList<NewReservation::Choice> types, links, rates;
    try {
        types = NewReservation::AnimalTypes(m_ItemID);
        links = NewReservation::LinkedCages(m_ItemID);
        rates = NewReservation::RateTypes();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmNewReservation"), QStringLiteral("Form_Load"), e.number, e.description);
    }

    scboAnimalType->clear();
    m_typeMax.clear();
    int selected = 0;
    for (const auto& t : types) {
        const QString key = QStringLiteral("_") + QString::number(t.id);
        if (t.id == m_PreferedAnimalTypeID)
            selected = scboAnimalType->count();
        scboAnimalType->addItem(t.name, key);
        m_typeMax.insert(key, t.max);
    }
    scboAnimalType->setCurrentIndex(types.isEmpty() ? -1 : selected);
    setMax(types.isEmpty() ? 1 : types.first().max);
    txtNumAnimals->setText(QStringLiteral("1"));

    cboConnect->clear();
    m_connectMax.clear();
    if (!links.isEmpty()) {
        cboConnect->addItem(QString(), qint64(0));
        for (const auto& l : links) {
            cboConnect->addItem(l.name, l.id);
            m_connectMax.insert(l.id, l.max);
            if (l.id == m_ConnectID)
                cboConnect->setCurrentIndex(cboConnect->count() - 1);
        }
    }
    cboConnect->setEnabled(!links.isEmpty());
    lblCboConnect->setEnabled(!links.isEmpty());

    cboRate->clear();
    for (const auto& r : rates)
        cboRate->addItem(r.name, r.id);
    cboRate->setCurrentIndex(rates.isEmpty() ? -1 : 0);
    RefreshDate();
}

int frmNewReservation::Animals() const { return txtNumAnimals->text().toInt(); }

qint64 frmNewReservation::AnimalTypeID() const
{
    const QString key = scboAnimalType->currentIndex() < 0 ? QString() : scboAnimalType->currentData().toString();
    return key.isEmpty() ? 0 : key.mid(1).toLongLong();
}

int frmNewReservation::Days() const { return txtDagen->text().toInt(); }

qint64 frmNewReservation::RateTypeID() const { return cboRate->currentData().toLongLong(); }

QDateTime frmNewReservation::DateTo() const
{
    return NewReservation::Departure(m_DateFrom, Days(), chkSameDay->isChecked(), cboAMPM->currentIndex());
}

void frmNewReservation::RefreshDate()
{
    lblDate->setText(NewReservation::PeriodText(m_DateFrom, txtDagen->text(), cboAMPM->currentIndex(), chkSameDay->isChecked()));
}

void frmNewReservation::txtDagen_LostFocus()
{
    if (txtDagen->text().toInt() < 1)
        txtDagen->setText(QStringLiteral("1"));
}

void frmNewReservation::chkSameDay_Click()
{
    const bool same = chkSameDay->isChecked();
    txtDagen->setEnabled(!same);
    UpDown1->setEnabled(!same);
    cboAMPM->setEnabled(!same);
    RefreshDate();
}

int frmNewReservation::typeMax() const
{
    if (scboAnimalType->currentIndex() < 0)
        return 1;
    return m_typeMax.value(scboAnimalType->currentData().toString(), 1);
}

void frmNewReservation::setMax(int max)
{
    m_maxAnimals = qMax(1, max);
    UpDownAnimals->setRange(1, m_maxAnimals);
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
    setMax(typeMax() + m_connectMax.value(cboConnect->currentData().toLongLong(), 0));
}

bool frmNewReservation::txtNumAnimals_LostFocus()
{
    const int count = Animals();
    if (count > m_maxAnimals) {
        Msg::Info(kTooManyAnimals + QString::number(m_maxAnimals));
        txtNumAnimals->setText(QString::number(m_maxAnimals));
        txtNumAnimals->setFocus();
        return false;
    }
    if (count < 1)
        txtNumAnimals->setText(QStringLiteral("1"));
    return true;
}

bool frmNewReservation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtDagen)
            txtDagen_LostFocus();
        else if (watched == txtNumAnimals)
            txtNumAnimals_LostFocus();
        else if (watched == scboAnimalType)
            scboAnimalType_LostFocus();
    } else if (event->type() == QEvent::FocusIn && watched == txtDagen) {
        txtDagen->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}
