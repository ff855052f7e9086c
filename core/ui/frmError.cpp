/*
 * Shows an error report in a modal window with Abort, Retry and Ignore buttons numbered 1 to 3,
 * plus a mail link. The chosen number is written to the global gErrorChoice. Both the constructor
 * and ErrorReport first set it to 3, so any exit without a button press reads as Ignore.
 * ErrorReport hands the text to a test responder when one is set. Without one, it returns at once
 * when there is no widget application or the platform is offscreen or minimal. Otherwise it runs
 * the window over the active window.
 */
#include "core/ui/frmError.h"

#include "core/app/Globals.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace {
std::function<int(const QString&)>& responder()
{
    // A function-local static, so the responder exists before its first use and one responder is
    // shared by all calls.
    static std::function<int(const QString&)> r;
    return r;
}
}

frmError::frmError(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("Fout"));
    auto* lay = new QVBoxLayout(this);
    lblInfo = new QLabel(QStringLiteral("Fout info"), this);
    txtError = new QPlainTextEdit(this);
    txtError->setReadOnly(true);
    txtError->setFont(QFont(QStringLiteral("Tahoma"), 8));
    lay->addWidget(lblInfo);
    lay->addWidget(txtError);
    auto* row = new QHBoxLayout;
    // Entry 0 is null so that the caption indexes match the choice numbers; cmdButton[0] is never
    // created.
    const char* captions[] = {nullptr, "&Abort", "&Retry", "&Ignore"};
    for (int i = 1; i <= 3; ++i) {
        cmdButton[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        connect(cmdButton[i], &QPushButton::clicked, this, [this, i] { Press(i); });
        row->addWidget(cmdButton[i]);
    }
    lay->addLayout(row);
    const QString address = SupportAddress();
    // The address is HTML-escaped for the label text. The click handler builds the mailto URL from
    // the raw address with QUrl instead of using the href.
    labMail = new QLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address.toHtmlEscaped()), this);
    labMail->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(labMail, &QLabel::linkActivated, this, [address] {
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(address);
        QDesktopServices::openUrl(url);
    });
    lay->addWidget(labMail);
    gErrorChoice = 3;  // closing without a button answers Ignore
}

void frmError::Press(int index)
{
    gErrorChoice = index;
    // The same number becomes both the global choice and the result of exec.
    done(index);
}

QString frmError::SupportAddress()
{
    return QSettings().value(QStringLiteral("Support/Email"), QStringLiteral("support@tavodierenhotel.be")).toString();
}

void frmError::SetTestResponder(std::function<int(const QString&)> r) { responder() = std::move(r); }

void frmError::ErrorReport(const QString& text)
{
    gErrorChoice = 3;
    if (responder()) {
        const int a = responder()(text);
        // An answer outside 1 to 3, such as 0 or 7, is taken as Ignore.
        gErrorChoice = (a >= 1 && a <= 3) ? a : 3;
        return;
    }
    // A core application without widgets counts as headless, just like the offscreen and minimal
    // platforms.
    const bool headless = !qobject_cast<QApplication*>(QCoreApplication::instance())
                          || QGuiApplication::platformName() == QLatin1String("offscreen")
                          || QGuiApplication::platformName() == QLatin1String("minimal");
    if (headless)
        return;  // nobody to ask: as if the window was closed
    frmError dlg(QApplication::activeWindow());
    dlg.txtError->setPlainText(text);
    dlg.exec();
}
