/*
 * Builds the "Update Web Gegevens" dialog and runs its two uploads. Each button switches every
 * button off, sends one file through CustomerWeb::RemoteCopy with step() as its progress callback,
 * and then opens the site's page. m_busy stops a second upload and the close button while a copy
 * runs, because step() calls processEvents and so clicks still arrive during the copy. The window
 * closes only through cmdClose_Click: it sets m_closing, and closeEvent ignores every close while
 * that flag is false.
 */
#include "channels/ui/frmUpdateWeb.h"

#include "channels/CustomerWeb.h"
#include "channels/FetchSupport.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmUpdateWeb::frmUpdateWeb(const QString& updateFilePath, QWidget* parent) : QDialog(parent), m_path(updateFilePath)
{
    setObjectName(u"frmUpdateWeb"_s);
    setWindowTitle(u"Update Web Gegevens"_s);
    // The title bar offers no close: only "&Sluiten" closes.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    labFileName = new QLabel(u"< geen file >"_s, this);
    labFileName->setObjectName(u"labFileName"_s);
    labFileName->setWordWrap(true);
    labFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(labFileName);
    cmdFileCopy = new QPushButton(u"&Update File"_s, this);
    cmdFileCopy->setObjectName(u"cmdFileCopy"_s);
    cmdButton = new QPushButton(u"&Update Web Information"_s, this);
    cmdButton->setObjectName(u"cmdButton"_s);
    outer->addWidget(cmdFileCopy);
    outer->addWidget(cmdButton);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    outer->addWidget(ProgressBar1);
    outer->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    row->addWidget(cmdClose);
    outer->addLayout(row);
    resize(380, 200);
    connect(cmdFileCopy, &QPushButton::clicked, this, [this] { cmdFileCopy_Click(); });
    connect(cmdButton, &QPushButton::clicked, this, [this] { cmdButton_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The file button starts off when there is no path to send. enableButtons keeps this rule when
    // it switches the buttons back on.
    cmdFileCopy->setEnabled(!m_path.isEmpty());
    if (!m_path.isEmpty())
        labFileName->setText(m_path);
}

void frmUpdateWeb::enableButtons(bool on)
{
    cmdFileCopy->setEnabled(on && !m_path.isEmpty());
    cmdButton->setEnabled(on);
    cmdClose->setEnabled(on);
}

// With a known size, the bar shows done as a share of its maximum. For example, maximum 100 with
// 30 done of 120 gives 25; qMin caps the value if done runs past total. With no size, the bar
// moves one step at most every m_pauseMs.
bool frmUpdateWeb::step(qint64 done, qint64 total)
{
    if (total > 0) {
        ProgressBar1->setValue(int(qMin<qint64>(ProgressBar1->maximum(), done * ProgressBar1->maximum() / total)));
    } else if (m_sinceStep.elapsed() >= m_pauseMs) {
        // The size is not known: the bar keeps moving and makes itself room.
        m_sinceStep.restart();
        // Two steps short of the end, the maximum grows by a tenth plus one instead: at 98 of 100
        // the maximum becomes 111. The bar keeps creeping and never fills.
        if (ProgressBar1->value() < ProgressBar1->maximum() - 2)
            ProgressBar1->setValue(ProgressBar1->value() + 1);
        else
            ProgressBar1->setMaximum(ProgressBar1->maximum() * 11 / 10 + 1);
    }
    // Lets the dialog repaint and take clicks during the copy; m_busy turns those clicks away.
    QCoreApplication::processEvents();
    return true;
}

bool frmUpdateWeb::upload(const QString& path)
{
    // Hides a bar left over from an earlier upload before the file check can return.
    ProgressBar1->hide();
    if (!QFileInfo(path).isFile()) {
        Msg::Box(u"Bestand %1 niet gevonden!"_s.arg(path), u"Open"_s, Msg::Ok, Msg::Information);
        return false;
    }
    const CustomerWeb::Settings settings = CustomerWeb::Current();
    // The file's size sets the bar's maximum and the pause between steps when the transfer reports
    // no size.
    const CustomerWeb::Pace pace = CustomerWeb::PaceFor(QFileInfo(path).size());
    m_pauseMs = pace.pauseMs;
    // Each attempt, retries included, restarts the bar at zero and restarts its step timer.
    for (;;) {
        ProgressBar1->setRange(0, pace.maximum);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        m_sinceStep.start();
        const FtpClient::Outcome o = CustomerWeb::RemoteCopy(settings, path, QString(), [this](qint64 d, qint64 t) { return step(d, t); });
        if (o.ok)
            break;
        ProgressBar1->hide();
        // Only a Retry answer loops to a new copy. Any other answer ends the upload with false.
        if (Global::HandleError(o.response, o.error, u"FtpClient"_s, u"Global: RemoteCopy"_s, QString(), Global::ModeDialogAndLog) != Global::AnswerRetry)
            return false;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    // The site takes the upload in through its page.
    const QUrl page = CustomerWeb::PageUrl(settings);
    // The file counts as sent even when the page address is invalid or the page will not open:
    // only an information message follows, and the result stays true.
    if (!page.isValid())
        Msg::Info(u"Het bestand werd verzonden. Er is geen geldig adres (http of https) van de webpagina ingesteld."_s, windowTitle());
    else if (!DesktopOpen::OpenWebPage(page))
        Msg::Info(u"Het bestand werd verzonden, maar de webpagina kon niet geopend worden."_s, windowTitle());
    return true;
}

void frmUpdateWeb::cmdFileCopy_Click()
{
    if (m_busy || m_path.isEmpty())
        return;
    // The busy cursor lasts until the handler returns, so it covers the whole upload.
    FetchSupport::BusyCursor busy;
    m_busy = true;
    enableButtons(false);
    upload(m_path);
    m_busy = false;
    enableButtons(true);
    cmdClose->setFocus();
}

void frmUpdateWeb::cmdButton_Click()
{
    if (m_busy)
        return;
    FetchSupport::BusyCursor busy;
    // "c" is recorded before the upload, whatever its result; the file button does not change
    // m_case.
    m_case = u"c"_s;
    m_busy = true;
    enableButtons(false);
    upload(CustomerWeb::DataFilePath(CustomerWeb::Current()));
    m_busy = false;
    enableButtons(true);
    cmdClose->setFocus();
}

void frmUpdateWeb::cmdClose_Click()
{
    if (m_busy)
        return;
    // Set first: closeEvent refuses every close while this flag is false.
    m_closing = true;
    QDialog::reject();
}

// Esc is "&Sluiten".
void frmUpdateWeb::reject() { cmdClose_Click(); }

void frmUpdateWeb::closeEvent(QCloseEvent* e)
{
    // Any close that did not come through cmdClose_Click is refused, for example the one the
    // system sends.
    if (m_closing)
        e->accept();
    else
        e->ignore();
}
