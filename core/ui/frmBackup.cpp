/*
 * Edits the automatic backup settings (station, time, folder) in the parameter store and runs the
 * minute timer that triggers the backup. frmBackup reads the three parameters in Load and writes
 * them in Ok. BackupScheduler owns the QTimer and the modBackup::BackupTimer state shared with
 * both dialogs: each tick goes to state.Tick, and a failure opens or refreshes a single
 * frmBackupError. Closing that window, or accepting the settings, sets state.disabled back to
 * false. ShowSettings stops the timer while the settings dialog exists and restarts it only on the
 * backup station.
 */
#include "core/ui/frmBackup.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "core/settings/MParams.h"
#include "core/app/MessageService.h"
#include "core/db/modBackup.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
QString param(const char* key) { return modBackup::ParamStore().get(QString::fromLatin1(key)); }
// Station names are compared trimmed and case-insensitively, so " pc1" matches a computer named
// "PC1".
bool isThisComputer(const QString& station) { return station.trimmed().toUpper() == modBackup::ComputerName().toUpper(); }
}

frmBackup::frmBackup(QWidget* parent, modBackup::BackupTimer* timer) : QDialog(parent), m_timer(timer)
{
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Backup Instellingen"));
    txtBackupPC = new QLineEdit(this);
    txtBackupPC->setReadOnly(true);
    chkTime = new QCheckBox(this);
    DTPicker1 = new QTimeEdit(this);
    DTPicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    txtPath = new QLineEdit(this);
    txtPath->setReadOnly(true);
    cmdChoosePath = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    cmdThisPC = new QPushButton(QStringLiteral("Deze computer gebruiken voor de automatische backup"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdClose = new QPushButton(QStringLiteral("Annuleren"), this);

    auto* time = new QHBoxLayout;
    time->addWidget(chkTime);
    time->addWidget(DTPicker1, 1);
    auto* path = new QHBoxLayout;
    path->addWidget(txtPath, 1);
    path->addWidget(cmdChoosePath);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Backup-Station"), txtBackupPC);
    form->addRow(QStringLiteral("Tijdstip"), time);
    form->addRow(QStringLiteral("Pad"), path);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdThisPC);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);

    // Clearing the check box disables the picker.
    connect(chkTime, &QCheckBox::toggled, DTPicker1, &QWidget::setEnabled);
    connect(cmdThisPC, &QPushButton::clicked, this, &frmBackup::ThisPC);
    connect(cmdChoosePath, &QPushButton::clicked, this, &frmBackup::ChoosePath);
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdClose, &QPushButton::clicked, this, &frmBackup::Cancel);
    // By default, cancelling reloads the MParams cache.
    reloadParams = [] { MParams::LoadParams(); };
    Load();
}

void frmBackup::Load()
{
    txtPath->setText(param(modBackup::BACKUP_PATH));
    txtPath->setToolTip(txtPath->text());
    const QTime t = QTime::fromString(param(modBackup::BACKUP_TIME).trimmed(), QStringLiteral("HH:mm"));
    // An empty or unreadable time leaves the box unchecked and the picker at 00:00.
    chkTime->setChecked(t.isValid());
    // Required even though the toggled connection exists: setChecked(false) on an unchecked box
    // emits nothing, so the picker would otherwise stay enabled.
    DTPicker1->setEnabled(t.isValid());
    DTPicker1->setTime(t.isValid() ? t : QTime(0, 0));
    const QString station = param(modBackup::BACKUP_STATION).trimmed();
    txtBackupPC->setText(station);
    // A folder can be chosen only on the station itself, and that station cannot be chosen again.
    cmdChoosePath->setEnabled(isThisComputer(station));
    cmdThisPC->setEnabled(!isThisComputer(station));
}

void frmBackup::ThisPC()
{
    txtBackupPC->setText(modBackup::ComputerName());
    cmdChoosePath->setEnabled(true);
    // The path is cleared, so Ok refuses a timed backup on this computer until a folder is chosen.
    txtPath->clear();
    cmdThisPC->setEnabled(false);
}

void frmBackup::ChoosePath()
{
    const QString folder = modBackup::AskBackupFolder(this, QSettings().value(QString::fromLatin1(modBackup::kFolderSetting)).toString());
    // A cancelled folder dialog returns empty and the current path stays.
    if (folder.isEmpty())
        return;
    txtPath->setText(folder);
    txtPath->setToolTip(folder);
}

bool frmBackup::Ok()
{
    // A right withdrawn at another desk since the window opened: the settings stay on the screen.
    if (gUser.HasUser() && !WriteRight::Check({RightCode::BACKUP}, modBackup::ProgramName()))
        return false;
    QString time;
    if (chkTime->isChecked()) {
        // The folder is required only when the station is this computer and a time is set.
        if (isThisComputer(txtBackupPC->text()) && txtPath->text().trimmed().isEmpty()) {
            Msg::Box(QStringLiteral("Path voor backup ontbreekt!"), modBackup::ProgramName(), Msg::Ok, Msg::Critical);
            cmdChoosePath->setFocus();
            return false;
        }
        time = DTPicker1->time().toString(QStringLiteral("HH:mm"));
    }
    // When the box is unchecked, an empty time is stored, which Load reads back as no automatic
    // backup.
    modBackup::ParamStore().set(QString::fromLatin1(modBackup::BACKUP_TIME), time);
    modBackup::ParamStore().set(QString::fromLatin1(modBackup::BACKUP_STATION), txtBackupPC->text());
    modBackup::ParamStore().set(QString::fromLatin1(modBackup::BACKUP_PATH), txtPath->text());
    if (closeErrorWindow)
        closeErrorWindow();
    // Re-arms the shared state so the next tick may run a backup again.
    if (m_timer)
        m_timer->disabled = false;
    accept();
    return true;
}

void frmBackup::Cancel()
{
    if (reloadParams)
        reloadParams();
    reject();
}

// Three warning icons side by side above the error text.
frmBackupError::frmBackupError(QWidget* parent, modBackup::BackupTimer* timer) : QDialog(parent), m_timer(timer)
{
    setObjectName(QStringLiteral("frmBackupError"));
    setWindowTitle(modBackup::ProgramName() + QStringLiteral(" - Autobackup"));
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        row->addWidget(icon);
    }
    lblInfo = new QLabel(timer ? timer->errorInfo : QString(), this);
    lblInfo->setWordWrap(true);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(lblInfo);
}

void frmBackupError::done(int r)
{
    // Every way of closing the dialog (close button, Esc, accept) passes through done, so the
    // timer state is always re-armed.
    if (m_timer)
        m_timer->disabled = false;
    QDialog::done(r);
}

BackupScheduler::BackupScheduler(QWidget* mainWindow) : QObject(mainWindow), m_main(mainWindow)
{
    BackupTimer.setInterval(60000);
    connect(&BackupTimer, &QTimer::timeout, this, [this] { BackupTimer_Timer(); });
    // A single error window is reused while it is open. The QPointer becomes null once
    // WA_DeleteOnClose has deleted it, and the next failure then makes a new one. Each failure
    // replaces the text.
    state.showError = [this](const QString&) {
        if (!m_error) {
            m_error = new frmBackupError(m_main, &state);
            m_error->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_error->lblInfo->setText(state.errorInfo);
        m_error->show();
    };
}

void BackupScheduler::Start() { BackupTimer.start(); }

void BackupScheduler::Stop() { BackupTimer.stop(); }

modBackup::BackupTimer::Outcome BackupScheduler::BackupTimer_Timer()
{
    const modBackup::BackupTimer::Outcome outcome = state.Tick();
    // A Stopped outcome ends the ticking, for example on a workstation that is not the station;
    // RestartWhenStation or Start switches it back on.
    if (outcome == modBackup::BackupTimer::Outcome::Stopped)
        BackupTimer.stop();
    return outcome;
}

void BackupScheduler::RestartWhenStation()
{
    if (modBackup::IsBackupStation())
        BackupTimer.start();
    else
        BackupTimer.stop();
}

void BackupScheduler::ShowSettings(const std::function<void(frmBackup&)>& run)
{
    // No tick may start a backup while the settings are being changed.
    BackupTimer.stop();
    {
        // The inner block destroys the dialog before the timer is restarted with whatever station
        // was stored.
        frmBackup w(m_main, &state);
        // Closing the error window runs its done, which re-enables the state as well.
        w.closeErrorWindow = [this] {
            if (m_error)
                m_error->close();
        };
        if (run)
            run(w);
        else
            w.exec();
    }
    RestartWhenStation();
}
