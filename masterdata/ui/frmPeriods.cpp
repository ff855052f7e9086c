/*
 * Edits the season periods: a list of names on the left, and on the right a name, a from and a to
 * date that may each be left unset, and high or middle season. Clicking an entry reads that period
 * into the fields and keeps it in m_read; user edits show the apply and cancel buttons once the
 * name and both dates are set. Apply and delete pass m_read to Seasons, so a change made at
 * another desk in the meantime is noticed. m_filling mutes FieldsChanged while the code fills the
 * fields itself, so only the user's edits change the buttons; without the PERIODS right the inputs
 * are locked and nothing is written.
 */
#include "masterdata/ui/frmPeriods.h"

#include "core/ui/DateBox.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/app/CUser.h"
#include "masterdata/Seasons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/util/Clock.h"

frmPeriods::frmPeriods(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPeriods"));
    setWindowTitle(QStringLiteral("Speciale periodes"));
    List1 = new QListWidget(this);
    txtNaam = new QLineEdit(this);
    DTPFrom = new DateBox(this);
    DTPTo = new DateBox(this);
    chkFrom = new QCheckBox(this);
    chkTo = new QCheckBox(this);
    for (QDateEdit* d : {DTPFrom, DTPTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Each picker starts on today, so ticking a box that was unset gives a usable date at
        // once.
        d->setDate(Clock::Today());
    }
    auto* season = new QGroupBox(QStringLiteral("Seizoen"), this);
    Option1[0] = new QRadioButton(QStringLiteral("Hoog"), season);
    Option1[1] = new QRadioButton(QStringLiteral("Midden"), season);
    Option1[0]->setChecked(true);
    auto* sl = new QHBoxLayout(season);
    sl->addWidget(Option1[0]);
    sl->addWidget(Option1[1]);
    cmdNew = new QPushButton(QStringLiteral("Nieuw"), this);
    cmdChange = new QPushButton(QStringLiteral("Wijziging doorvoeren"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    cmdDelete = new QPushButton(QStringLiteral("Wissen"), this);
    cmdClose = new QPushButton(QStringLiteral("Sluiten"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(List1, 0, 0, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Naam"), this), 0, 1);
    grid->addWidget(txtNaam, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("van"), this), 1, 1);
    grid->addWidget(chkFrom, 1, 2);
    grid->addWidget(DTPFrom, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("tot"), this), 2, 1);
    grid->addWidget(chkTo, 2, 2);
    grid->addWidget(DTPTo, 2, 3);
    grid->addWidget(season, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdChange, cmdDelete, cmdCancel, cmdClose})
        buttons->addWidget(b);
    grid->addLayout(buttons, 6, 0, 1, 4);

    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    connect(txtNaam, &QLineEdit::textChanged, this, [this] { FieldsChanged(); });
    for (QDateEdit* d : {DTPFrom, DTPTo})
        connect(d, &QDateEdit::dateChanged, this, [this] { FieldsChanged(); });
    for (QCheckBox* c : {chkFrom, chkTo})
        connect(c, &QCheckBox::toggled, this, [this] { FieldsChanged(); });
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::clicked, this, [this] { FieldsChanged(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Apply, cancel and delete stay hidden until a period is picked or edited; List1_Click,
    // FieldsChanged and the buttons switch them from then on.
    cmdChange->setVisible(false);
    cmdCancel->setVisible(false);
    cmdDelete->setVisible(false);
    // Read-only disables the inputs and New here; List1_Click, FieldsChanged, cmdChange_Click and
    // cmdDelete_Click check m_ReadOnly again.
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PERIODS));
    if (m_ReadOnly) {
        cmdNew->setEnabled(false);
        txtNaam->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{DTPFrom, DTPTo, chkFrom, chkTo, Option1[0], Option1[1]})
            w->setEnabled(false);
    }
    FillList();
}

void frmPeriods::FillList()
{
    List1->clear();
    try {
        // Each entry carries the period id in Qt::UserRole; List1_Click and cmdCancel_Click read
        // it back from the current item.
        for (const Seasons::Period& p : Seasons::List(*gDB)) {
            auto* item = new QListWidgetItem(p.name, List1);
            item->setData(Qt::UserRole, p.id);
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("FillList"), e.number, e.description);
    }
}

void frmPeriods::readPeriod(qint64 id)
{
    try {
        const std::optional<Seasons::Period> p = Seasons::Read(*gDB, id);
        if (!p)
            return;  // deleted meanwhile at another workstation: the fields stay as they are
        // What was read is kept so that cmdChange_Click and cmdDelete_Click can compare with it,
        // but only while its id matches the id they act on.
        m_read = p;
        // Set while filling, so the change signals of the setText and setChecked calls below do
        // not run FieldsChanged and show the apply buttons.
        m_filling = true;
        txtNaam->setText(p->name);
        chkFrom->setChecked(p->from.isValid());
        // An unset date arrives as an invalid QDate: its box is unticked and the picker shows
        // today, so the picker always holds a valid date.
        DTPFrom->setDate(p->from.isValid() ? p->from : Clock::Today());
        chkTo->setChecked(p->to.isValid());
        DTPTo->setDate(p->to.isValid() ? p->to : Clock::Today());
        Option1[0]->setChecked(p->highSeason);
        Option1[1]->setChecked(!p->highSeason);
        m_filling = false;
    } catch (const DbError& e) {
        // Reset here too, or every later user edit would be ignored by FieldsChanged.
        m_filling = false;
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("List1_Click"));
    }
}

void frmPeriods::clearFields()
{
    // Only the name and the two ticks are reset; the pickers and the season keep their values,
    // which is enough to leave FieldsChanged not ready.
    m_filling = true;
    txtNaam->clear();
    chkFrom->setChecked(false);
    chkTo->setChecked(false);
    m_filling = false;
}

void frmPeriods::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    // A non-null m_PeriodID marks that an existing period is shown; cmdCancel_Click and
    // cmdDelete_Click go by it.
    m_PeriodID = item->data(Qt::UserRole);
    readPeriod(m_PeriodID.toLongLong());
    cmdChange->setVisible(false);
    cmdCancel->setVisible(false);
    cmdDelete->setVisible(!m_ReadOnly);
}

void frmPeriods::FieldsChanged()
{
    if (m_filling || m_ReadOnly)
        return;
    // Ready needs a non-blank name and both boxes ticked; for example the name "Pasen" with only
    // "van" ticked keeps the apply buttons hidden.
    const bool ready = !txtNaam->text().trimmed().isEmpty() && chkFrom->isChecked() && chkTo->isChecked();
    cmdChange->setVisible(ready);
    cmdCancel->setVisible(ready);
    // Delete is hidden while edits are pending, so they are applied or cancelled first.
    cmdDelete->setVisible(false);
}

void frmPeriods::cmdNew_Click()
{
    // A null id makes the next apply create a period: cmdChange_Click passes id 0 to
    // Seasons::Apply.
    m_PeriodID = QVariant();
    clearFields();
    cmdCancel->setVisible(false);
    cmdChange->setVisible(false);
    cmdDelete->setVisible(false);
    cmdNew->setVisible(true);
    txtNaam->setFocus();
}

void frmPeriods::cmdCancel_Click()
{
    // A new entry is cleared; an existing one is read again from the database, which discards the
    // edits.
    if (m_PeriodID.isNull()) {
        clearFields();
        cmdDelete->setVisible(false);
    } else {
        if (QListWidgetItem* item = List1->currentItem())
            readPeriod(item->data(Qt::UserRole).toLongLong());
        cmdDelete->setVisible(!m_ReadOnly);
    }
    cmdChange->setVisible(false);
    cmdCancel->setVisible(false);
    cmdNew->setVisible(true);
}

void frmPeriods::cmdChange_Click()
{
    if (m_ReadOnly)
        return;
    // Id 0 asks Seasons::Apply for a new period; any other id changes that period.
    const qint64 id = m_PeriodID.isNull() ? 0 : m_PeriodID.toLongLong();
    const QString name = txtNaam->text();
    const QDate from = chkFrom->isChecked() ? DTPFrom->date() : QDate();
    const QDate to = chkTo->isChecked() ? DTPTo->date() : QDate();
    const bool high = Option1[0]->isChecked();
    QList<RowMerge::Conflict> held;
    try {
        // m_read is passed only when it belongs to the same id, otherwise null; held collects the
        // fields another desk changed too, and a non-empty text is a refusal shown to the user
        // with the fields left as typed.
        const QString refusal =
            Seasons::Apply(*gDB, id, name, from, to, high, nullptr, id != 0 && m_read && m_read->id == id ? &*m_read : nullptr, &held);
        if (!refusal.isEmpty()) {
            Msg::Box(refusal, QString(), Msg::Ok, Msg::Information);
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("cmdChange_Click"), e.number, e.description);
        return;
    }
    // The list is refilled so a new or renamed period shows its name.
    FillList();
    cmdChange->setVisible(false);
    cmdCancel->setVisible(false);
    // For a new period the fields stay as typed and there is nothing to read back.
    if (id == 0)
        return;
    // The fields show the period as stored now, another desk's changes included, but for what
    // both changed: that stays as typed, and applying again writes it.
    readPeriod(id);
    // Conflict fields are compared in lower case, so "DateFrom" and "datefrom" match; each held
    // field gets its typed value back over the stored one.
    for (const RowMerge::Conflict& c : held) {
        const QString f = c.field.toLower();
        if (f == QStringLiteral("name"))
            txtNaam->setText(name);
        else if (f == QStringLiteral("datefrom"))
            DTPFrom->setDate(from);
        else if (f == QStringLiteral("dateto"))
            DTPTo->setDate(to);
        else if (f == QStringLiteral("highseason"))
            Option1[high ? 0 : 1]->setChecked(true);
    }
    if (held.isEmpty())
        return;
    // Called directly because putting back a value equal to the one just read emits no change
    // signal, yet apply and cancel must show again for the held fields.
    FieldsChanged();
    Msg::Box(Seasons::ConflictMessage(held), QStringLiteral("Bewaren"), Msg::Ok, Msg::Warning);
}

void frmPeriods::cmdDelete_Click()
{
    if (m_PeriodID.isNull() || m_ReadOnly)
        return;
    const qint64 id = m_PeriodID.toLongLong();
    try {
        // Delete answers the fields changed at another desk since m_read was taken; an empty list
        // means the period was deleted.
        const QList<RowMerge::Conflict> changed = Seasons::Delete(*gDB, id, m_read && m_read->id == id ? &*m_read : nullptr);
        if (!changed.isEmpty()) {
            // Another desk changed the period meanwhile: it stays, shown as stored now.
            readPeriod(id);
            Msg::Box(Seasons::KeptMessage(changed), QStringLiteral("Wissen"), Msg::Ok, Msg::Warning);
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), QStringLiteral("cmdDelete_Click"), e.number, e.description);
        return;
    }
    cmdDelete->setVisible(false);
    FillList();
    // With the id cleared and the fields emptied, the form is back in the state for entering a new
    // period.
    m_PeriodID = QVariant();
    clearFields();
}
