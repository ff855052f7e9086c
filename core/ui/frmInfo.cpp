/*
 * Shows the Info dialog: a banner, the program's version line, supplier texts and a Support link.
 * Supplier and support texts come from QSettings keys under "Support/", with built-in fallbacks.
 * Clicks on the two link labels are caught by the event filter and turned into mailto URLs. These
 * are opened by an opener set with SetUrlOpener, or else by QDesktopServices.
 */
#include "core/ui/frmInfo.h"

#include "core/settings/GlobalCompany.h"
#include "core/app/GlobalMain.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QSettings>
#include <QUrlQuery>


namespace {
std::function<bool(const QUrl&)>& opener()
{
    // Empty until SetUrlOpener is called; while empty, the desktop service opens links.
    static std::function<bool(const QUrl&)> o;
    return o;
}

bool openUrl(const QUrl& url)
{
    // An invalid URL, such as the empty one mailTo gives for a refused address, opens nothing and
    // answers false.
    if (!url.isValid())
        return false;
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

QString setting(const char* key, const char* fallback)
{
    return QSettings().value(QStringLiteral("Support/") + QLatin1String(key), QString::fromUtf8(fallback)).toString();
}

// Mail addresses come from a setting: only a plain address makes a link.
bool plainAddress(const QString& address)
{
    // Letters, digits and ._%+- before a single @, then a domain with a dot and a top-level part
    // of at least two letters. An address with a blank, "?" or "&" makes no link.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    return re.match(address).hasMatch();
}

QUrl mailTo(const QString& address, const QUrlQuery& query = {})
{
    if (!plainAddress(address))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // The query is set only when it has items, so the supplier link carries no empty "?".
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}
}

frmInfo::frmInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("TavoDierenHotel"));
    Image1->setMinimumSize(500, 63);  // 7500 x 945 twips
    Image1->setAlignment(Qt::AlignCenter);
    QFont banner = Image1->font();
    banner.setPointSize(banner.pointSize() + 10);
    banner.setBold(true);
    Image1->setFont(banner);

    Label1 = new QLabel(SupplierName(), this);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->installEventFilter(this);
    Label2 = new QLabel(SupplierLines(), this);
    Text1 = new QTextEdit(this);
    Text1->setReadOnly(true);
    // The text is read, not typed in: the focus stays on OK, so Enter closes the window as it
    // closes a message.
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFrameStyle(QFrame::NoFrame);
    // Same palette as the dialog and no viewport fill, so the text blends into the window.
    Text1->setPalette(palette());
    Text1->viewport()->setAutoFillBackground(false);
    Text1->setPlainText(InfoText(gCompanyName));
    // One more than the line count plus a spare line: InfoText has one line break, which gives 3
    // lines.
    const int lines = Text1->toPlainText().count(QLatin1Char('\n')) + 2;
    Text1->setFixedHeight(fontMetrics().lineSpacing() * lines + 8);
    cmdClose = new QPushButton(QStringLiteral("OK"), this);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    Label3 = new QLabel(QStringLiteral("Support"), this);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    QFont link = Label3->font();
    link.setUnderline(true);
    Label3->setFont(link);
    // Underlined and shown with a pointing hand, the two labels read as links; the event filter
    // makes them act as links.
    Label1->setFont(link);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0, 1, 2);
    grid->addWidget(Label2, 2, 0, 1, 2);
    grid->addWidget(Text1, 3, 0, 1, 2);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(cmdClose, 4, 1, Qt::AlignRight);
}

QString frmInfo::InfoText(const QString& companyName)
{
    return companyName + QLatin1Char('\n') + QStringLiteral("TavoHotel V") + AppVersion::Text() + QStringLiteral("   ")
           + AppVersion::ReleaseDate().toString(QStringLiteral("dd-MM-yyyy"));
}

QString frmInfo::SupplierName() { return setting("Name", "TavoDierenHotel ondersteuning"); }
QString frmInfo::SupplierLines() { return setting("Lines", "Zie de instellingen voor adres en telefoon van uw verdeler."); }
QString frmInfo::SupportAddress() { return setting("Email", "support@tavodierenhotel.example"); }

QUrl frmInfo::SupplierMailUrl() { return mailTo(setting("SupplierEmail", "info@tavodierenhotel.example")); }

QUrl frmInfo::SupportMailUrl(const QString& infoText)
{
    // QUrlQuery encodes line breaks as %0A and blanks as %20, and "&", "=", "#" inside the text too.
    QUrlQuery q;
    // Each value is percent-encoded before it goes into the query.
    auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    q.setQueryItems({{QStringLiteral("subject"), enc(QStringLiteral("Vraag voor ondersteuning"))}, {QStringLiteral("body"), enc(infoText)}});
    return mailTo(SupportAddress(), q);
}

void frmInfo::SetUrlOpener(std::function<bool(const QUrl&)> o) { opener() = std::move(o); }

void frmInfo::Label1_Click() { openUrl(SupplierMailUrl()); }

// The support mail carries the Info text as it is shown, as its body.
void frmInfo::Label3_Click() { openUrl(SupportMailUrl(Text1->toPlainText())); }

bool frmInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Handled on release, and the event is still passed on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1)
            Label1_Click();
        else if (watched == Label3)
            Label3_Click();
    }
    return QDialog::eventFilter(watched, event);
}
