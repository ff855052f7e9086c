/*
 * Builds the availability send window and runs one send at a time through AvailabilitySend::Sync.
 * The constructor lays out the mode choice, the four time labels, the log, the progress bar and
 * the buttons, and wires the progress callback. Start hands Sync the mode, that callback, a log
 * writer and a stop check that reads m_stop. m_busy spans the whole send: a close during it only
 * hides the window and sets m_stop, and cmdOk_Click closes for real once Sync returns. After a
 * successful send, the time label of the mode used shows the run's start time.
 */
#include "channels/ui/frmWebSync.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "channels/AvailabilitySend.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

frmWebSync::frmWebSync(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWebSync"));
    setWindowTitle(QStringLiteral("Synchroniseren"));
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("Modus"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* modes = new QVBoxLayout(Frame1);
    Option1[0] = new QRadioButton(QStringLiteral("Volledig"), Frame1);
    Option1[1] = new QRadioButton(QStringLiteral("Aanpassingen"), Frame1);
    // The object names "Option1_0" and "Option1_1" let tests find the two mode buttons.
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        modes->addWidget(Option1[i]);
    }
    // The changes mode is preselected, so a full send has to be chosen on purpose.
    Option1[1]->setChecked(true);
    top->addWidget(Frame1);

    auto* times = new QGridLayout;
    // Puts the caption in column 0 and an empty named label in column 1 of the given row, and
    // returns the label for FillLabels to fill.
    const auto value = [this, times](int row, const QString& caption, const QString& name) {
        times->addWidget(new QLabel(caption, this), row, 0);
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(150);
        times->addWidget(l, row, 1);
        return l;
    };
    lblLastUpdate[0] = value(0, QStringLiteral("Vorige volledige Update:"), QStringLiteral("lblLastUpdate_0"));
    lblLastUpdate[1] = value(1, QStringLiteral("Vorige gedeeltelijke Update:"), QStringLiteral("lblLastUpdate_1"));
    lblLastSync = value(2, QStringLiteral("Vorige Sync:"), QStringLiteral("lblLastSync"));
    lblLastGet = value(3, QStringLiteral("Vorige Get:"), QStringLiteral("lblLastGet"));
    top->addLayout(times, 1);
    outer->addLayout(top);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setMinimumSize(460, 180);
    outer->addWidget(Text1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    outer->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("Start"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("Sluiten"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Esc closes, as in a dialog. A send starts only from "Start" itself: Enter elsewhere in the
    // window sends nothing to the channel manager.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc goes through cmdCancel_Click, so it sets the stop flag just as the close button does.
    connect(esc, &QShortcut::activated, this, [this] { cmdCancel_Click(); });

    // painted belongs to the lambda and survives between calls because the lambda is mutable; it
    // holds the time of the last repaint.
    m_progress.changed = [this, painted = QElapsedTimer()](const SyncProgress& p) mutable {
        // Raising the upper bound to at least the minimum keeps std::clamp's bounds in order. For
        // example, minimum 0 and maximum -1 give the range 0..0 and the value 0.
        ProgressBar1->setRange(p.minimum, std::max(p.minimum, p.maximum));
        ProgressBar1->setValue(std::clamp(p.value, p.minimum, std::max(p.minimum, p.maximum)));
        // The computation moves the bar between its statements: the window is painted anew
        // meanwhile (no keys or clicks are taken until the send waits for an answer).
        if (!painted.isValid() || painted.hasExpired(50)) {
            // The first call (timer not yet started) always repaints; after that, repaints come at
            // most every 50 ms. A call 20 ms after the last repaint only moves the bar.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            painted.start();
        }
    };

    // The time labels are filled before the window is first shown.
    FillLabels();
    // The numbers table covers the days of a full send before one is asked for.
    modMath::EnsureNumbers(AvailabilitySend::WindowDays());
}

// Copies the four texts that AvailabilitySend::CurrentLabels reports into the time labels.
void frmWebSync::FillLabels()
{
    const AvailabilitySend::Labels l = AvailabilitySend::CurrentLabels();
    lblLastUpdate[0]->setText(l.lastFull);
    lblLastUpdate[1]->setText(l.lastPartial);
    lblLastGet->setText(l.lastGet);
    lblLastSync->setText(l.lastSync);
}

void frmWebSync::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_size is empty only at the first show, so the size the layout gives then becomes the fixed
    // size for every later show.
    if (m_size.isEmpty()) {
        m_size = size();
        setFixedSize(m_size);
    }
}

void frmWebSync::line(const QString& text)
{
    Text1->appendPlainText(text);
    // Scrolls to the bottom after each line, so the newest entry stays in view.
    Text1->verticalScrollBar()->setValue(Text1->verticalScrollBar()->maximum());
}

// The flags are reset for every run: a stop asked for before this send does not end it. m_busy is
// cleared by cmdOk_Click, not here.
bool frmWebSync::Sync_Stardekk()
{
    m_busy = true;
    m_stop = false;
    m_done = false;
    Text1->clear();
    AvailabilitySend::Run run;
    run.mode = Option1[0]->isChecked() ? AvailabilitySend::Mode::Full : AvailabilitySend::Mode::Changes;
    run.progress = &m_progress;
    run.line = [this](const QString& text) { line(text); };
    // The send polls this to learn that the window asked it to stop.
    run.stopped = [this] { return m_stop; };
    const AvailabilitySend::Result r = AvailabilitySend::Sync(Database::Main(), run);
    // Only a finished send updates a label: index 0 for a full send, 1 for changes, showing r.t0
    // in the short format of BeLocale::Locale().
    if (r.done) {
        m_done = true;
        const QString shown = BeLocale::Locale().toString(r.t0, QLocale::ShortFormat);
        lblLastUpdate[run.mode == AvailabilitySend::Mode::Full ? 0 : 1]->setText(shown);
    }
    // False when the send was stopped or did not finish. The last sync and last get labels are not
    // refreshed here.
    return m_done;
}

void frmWebSync::cmdOk_Click()
{
    // The order of the checks is the rights check, then the warning when automatic sync is off,
    // then the busy test.
    if (!WriteRight::Check({RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}, QStringLiteral("Web Sync")))
        return;
    // Only Ok goes on; Cancel is the default button.
    if (AvailabilitySend::NoSync()
        && Msg::Box(QStringLiteral("De automatische synchronistatie werd uitgeschakeld!\nBen je zeker te willen doorgaan met de manuele synchronisatie?"),
                    QStringLiteral("Web Sync"), Msg::Ok | Msg::Cancel, Msg::Information, Msg::Cancel)
               != Msg::Ok)
        return;
    // A call that arrives while a send runs returns here.
    if (m_busy)
        return;
    // The mode buttons and Start stay disabled for the length of the send, so the mode cannot
    // change mid-run.
    Option1[0]->setEnabled(false);
    Option1[1]->setEnabled(false);
    cmdOk->setEnabled(false);
    const bool done = Sync_Stardekk();
    // From here on closeEvent accepts at once.
    m_busy = false;
    Option1[0]->setEnabled(true);
    Option1[1]->setEnabled(true);
    cmdOk->setEnabled(true);
    // Set by closeEvent during the send. This second close reaches closeEvent with m_busy false
    // and is accepted.
    if (m_closeAfter) {
        close();
        return;
    }
    // A successful send in a minimized window closes it without the message box.
    if (done && isMinimized()) {
        close();
        return;
    }
    if (done)
        Msg::Box(QStringLiteral("WebSync Klaar!"));
}

void frmWebSync::cmdCancel_Click()
{
    // The stop flag is set before closing, so a running send ends at its next check even though
    // the close itself is deferred.
    m_stop = true;
    close();
}

void frmWebSync::closeEvent(QCloseEvent* e)
{
    m_stop = true;
    if (m_busy) {
        // The send in progress ends at its next look at the stop flag; the window goes after it.
        m_closeAfter = true;
        // Hiding and ignoring keeps the widget alive for cmdOk_Click, which is still running the
        // send.
        hide();
        e->ignore();
        return;
    }
    e->accept();
}
