/*
 * Reads and writes the site's three texts, gathers the upload settings, sends files to the hotel's
 * web site and builds the address of its page. Current reads the "WebUpload" group and decrypts
 * the stored password and key through sealed, falling back to built-in values. RemoteCopy and
 * PageUrl then work from that Settings value. ReadTexts decodes the file and tries the XML form
 * first, then the older one-line form, while WriteTexts always writes the XML form. RemoteCopy
 * checks the names and has Secured decide on TLS before FtpClient carries out the transfer.
 */
#include "channels/CustomerWeb.h"

#include "core/app/Globals.h"
#include "core/util/FreeFile.h"
#include "core/util/modMathCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace CustomerWeb {
namespace {
// The site's FTP password and the page key as the program always had them, until settings
// replace them.
constexpr char kDefaultPassword[] = "qmer5836";
constexpr char kDefaultKey[] = "QWX27rt93_pK41m";
// Current uses this when the setting is missing or fails isSiteNumber, and the remote folder then
// defaults to it as well.
constexpr char kDefaultSiteNumber[] = "0000000";
const QString kElementPrefix = u"NL_FR_EN_"_s;

// Accepts one to nine digits and nothing else, so "12a" and an empty string both fail.
bool isSiteNumber(const QString& n)
{
    static const QRegularExpression rx(u"^\\d{1,9}$"_s);
    return rx.match(n).hasMatch();
}

// A missing or empty value gives the built-in fallback. Any stored value is taken as text from
// modMath::EncryptText, which is how SetPassword and SetKey write it, and is decrypted.
QString sealed(const QSettings& s, const QString& key, const char* fallback)
{
    const QString stored = s.value(key).toString();
    return stored.isEmpty() ? QString::fromLatin1(fallback) : modMath::DecryptText(stored);
}

QString decode(const QByteArray& bytes)
{
    // The decoder is stateless and decodes the whole file in one call, so hasError covers every
    // byte. A single invalid sequence sends the whole file through Latin-1 instead, so an old
    // Latin-1 file still reads in full.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Well-formed XML: info > NL_FR_EN_n > lang, lang, lang.
bool readXml(const QString& text, Texts& out)
{
    QXmlStreamReader xml(text);
    // The root must be named info and its first child must start with the prefix; anything else is
    // left to readPlain.
    if (!xml.readNextStartElement() || xml.name() != "info"_L1)
        return false;
    if (!xml.readNextStartElement() || !xml.name().startsWith(kElementPrefix))
        return false;
    // The part after the prefix, such as 1234567 from NL_FR_EN_1234567. It is kept only when
    // isSiteNumber accepts it; otherwise out keeps the caller's default.
    const QString number = xml.name().mid(kElementPrefix.size()).toString();
    QStringList langs;
    // readNextStartElement returns false at the closing tag of the NL_FR_EN_ element, which ends
    // the loop. A child with any other name rejects the whole file.
    while (xml.readNextStartElement()) {
        if (xml.name() != "lang"_L1)
            return false;
        langs << xml.readElementText();
    }
    // Reads to the end so that a malformed tail, such as an info element that is never closed,
    // still sets hasError. The file is then rejected before out is touched.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    if (isSiteNumber(number))
        out.siteNumber = number;
    // A missing lang element gives an empty string; a fourth or later one is ignored.
    out.dutch = langs.value(0);
    out.french = langs.value(1);
    out.english = langs.value(2);
    return true;
}

// The one-line form written without escaping: the texts lie between the tags as they are.
bool readPlain(const QString& text, Texts& out)
{
    // The backreference requires the closing tag to carry the same number as the opening one.
    static const QRegularExpression rx(u"^<info><NL_FR_EN_(\\d+)>(.*)</NL_FR_EN_\\1></info>$"_s, QRegularExpression::DotMatchesEverythingOption);
    const auto m = rx.match(text);
    if (!m.hasMatch())
        return false;
    out.siteNumber = m.captured(1);
    QString inner = m.captured(2);
    // Strips the 6-character opening tag and the 7-character closing tag so the split yields bare
    // texts. For example, "<lang>a</lang><lang>b</lang><lang>c</lang>" becomes
    // "a</lang><lang>b</lang><lang>c" and then a, b and c.
    if (inner.startsWith("<lang>"_L1))
        inner.remove(0, 6);
    if (inner.endsWith("</lang>"_L1))
        inner.chop(7);
    const QStringList parts = inner.split(u"</lang><lang>"_s);
    out.dutch = parts.value(0);
    out.french = parts.value(1);
    out.english = parts.value(2);
    return true;
}

// Characters XML cannot hold are left out rather than spoiling the file.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Works per UTF-16 unit and drops control characters below 0x20, such as a form feed, while
    // keeping tab, LF and CR.
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            out += c;
    return out;
}
}  // namespace

Settings Current()
{
    QSettings s;
    s.beginGroup(u"WebUpload"_s);
    Settings out;
    out.enabled = s.value(u"Enabled"_s, false).toBool();
    // The value is trimmed and validated, and an invalid one falls back to the default. When
    // Folder is unset, the folder below takes this checked number.
    out.siteNumber = s.value(u"SiteNumber"_s, QString::fromLatin1(kDefaultSiteNumber)).toString().trimmed();
    if (!isSiteNumber(out.siteNumber))
        out.siteNumber = QString::fromLatin1(kDefaultSiteNumber);
    out.server.host = s.value(u"Host"_s).toString().trimmed();
    out.server.port = s.value(u"Port"_s, 21).toInt();
    out.server.user = s.value(u"User"_s).toString();
    out.server.password = sealed(s, u"Password"_s, kDefaultPassword);
    out.server.folder = s.value(u"Folder"_s, out.siteNumber).toString().trimmed();
    // Fixed here; no setting is read for it.
    out.server.timeoutSeconds = 200;
    out.allowPlainFtp = s.value(u"AllowPlainFtp"_s, false).toBool();
    out.dataFile = s.value(u"DataFile"_s, u"webdata.xml"_s).toString().trimmed();
    out.pageUrl = s.value(u"PageUrl"_s).toString().trimmed();
    out.key = sealed(s, u"Key"_s, kDefaultKey);
    return out;
}

// Reads the one key directly, with the same default as Current, instead of building a whole
// Settings.
bool Enabled() { return QSettings().value(u"WebUpload/Enabled"_s, false).toBool(); }
void SetEnabled(bool on) { QSettings().setValue(u"WebUpload/Enabled"_s, on); }
void SetPassword(const QString& password) { QSettings().setValue(u"WebUpload/Password"_s, modMath::EncryptText(password)); }
void SetKey(const QString& key) { QSettings().setValue(u"WebUpload/Key"_s, modMath::EncryptText(key)); }

QString TextsPath() { return QDir(QDir(gBasePath).filePath(u"docs"_s)).filePath(u"DataEx.xml"_s); }

// Always returns texts. A file that is missing, cannot be opened or is blank gives empty texts
// with the caller's site number and unreadable false; only content in neither form sets
// unreadable.
Texts ReadTexts(const QString& path, const QString& defaultSiteNumber)
{
    Texts t;
    t.siteNumber = defaultSiteNumber;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QString text = decode(f.readAll());
    // Only line breaks are trimmed at each end, so readPlain's ^ and $ anchors still match a file
    // that ends in a newline. Spaces are kept.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    while (text.startsWith(u'\n') || text.startsWith(u'\r'))
        text.remove(0, 1);
    if (text.isEmpty())
        return t;
    // Parses into a copy; when both forms fail, t goes back unchanged except for unreadable.
    Texts read = t;
    if (readXml(text, read) || readPlain(text, read))
        return read;
    t.unreadable = true;
    return t;
}

bool WriteTexts(const QString& path, const Texts& texts, QString* error)
{
    // Stores the message only when the caller passed a pointer, and always returns false, so each
    // check can return through it.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!isSiteNumber(texts.siteNumber))
        return fail(u"Ongeldig sitenummer: "_s + texts.siteNumber);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(u"Kan de map niet maken: "_s + QFileInfo(path).absolutePath());
    QByteArray bytes;
    // Without writeStartDocument or auto-formatting, the output is the single info element on one
    // line, in UTF-8.
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(u"info"_s);
    xml.writeStartElement(kElementPrefix + texts.siteNumber);
    for (const QString* text : {&texts.dutch, &texts.french, &texts.english})
        xml.writeTextElement(u"lang"_s, xmlSafe(*text));
    xml.writeEndElement();
    xml.writeEndElement();
    if (xml.hasError())
        return fail(u"Kan het bestand niet schrijven: "_s + path);
    QString why;
    // FreeFile::Store gives its own reason in why, and fail passes it on.
    return FreeFile::Store(path, bytes, &why) || fail(why);
}

Pace PaceFor(qint64 bytes)
{
    // Above 300000 bytes, the maximum is one step per 10000 bytes, clamped to int, with a
    // one-second pause. For example, 1000000 bytes gives {100, 1000}, while exactly 300000 still
    // gives {30, 500}.
    if (bytes > 300000)
        return {int(qMin<qint64>(bytes / 10000, std::numeric_limits<int>::max())), 1000};
    return {30, 500};
}

QString DataFilePath(const Settings& settings) { return QDir(QDir(gBasePath).filePath(u"data_up"_s)).filePath(settings.dataFile); }

FtpClient::Outcome RemoteCopy(const Settings& settings, const QString& localPath, const QString& remoteName, const FtpClient::Progress& progress)
{
    // The data file name is checked only when it is the one used, that is, when no local path is
    // given.
    if (localPath.isEmpty() && !FtpClient::IsPlainName(settings.dataFile))
        return FtpClient::Failure(u"Ongeldige bestandsnaam"_s);
    const QString local = localPath.isEmpty() ? DataFilePath(settings) : localPath;
    // An empty remote name becomes the local file's own name, e.g. webdata.xml from
    // data_up/webdata.xml.
    const QString remote = remoteName.isEmpty() ? QFileInfo(local).fileName() : remoteName;
    // Only the site's own folder, one plain name: nothing set or named can reach beyond it.
    if (!FtpClient::IsPlainName(settings.server.folder))
        return FtpClient::Failure(u"Ongeldige map op de server"_s);
    if (!FtpClient::IsPlainName(remote))
        return FtpClient::Failure(u"Ongeldige bestandsnaam"_s);
    if (!QFileInfo(local).isFile())
        return FtpClient::Failure(u"Bestand %1 niet gevonden!"_s.arg(local));
    // Secured decides from allowPlainFtp and the host address whether TLS is required.
    FtpClient::Outcome o = FtpClient::Put(FtpClient::Secured(settings.server, settings.allowPlainFtp), local, remote, progress);
    // A TLS refusal replaces FtpClient's short message with one that says what would have
    // travelled in clear, and how plain FTP can be allowed or why it cannot be for this host.
    if (o.noTls)
        o.error = FtpClient::NoTlsRefusal(u"De server van de website biedt geen beveiligde verbinding (TLS) aan; zonder zou het wachtwoord "
                                          "onbeveiligd over het netwerk gaan. Er werd niets verstuurd."_s,
                                          u"WebUpload/AllowPlainFtp"_s, settings.allowPlainFtp, settings.server.host);
    return o;
}

QUrl PageUrl(const Settings& settings, const QString& caseLetter)
{
    QUrl url(settings.pageUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http"_L1 && scheme != "https"_L1) || url.host().isEmpty())
        return {};
    QStringList items;
    for (const QString& item : url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
        const QString name = QUrl::fromPercentEncoding(item.section(u'=', 0, 0).toLatin1());
        if (name != "case"_L1 && name != "key"_L1)
            items << item;
    }
    items << u"case="_s + QString::fromLatin1(QUrl::toPercentEncoding(caseLetter));
    items << u"key="_s + QString::fromLatin1(QUrl::toPercentEncoding(settings.key));
    url.setQuery(items.join(u'&'), QUrl::StrictMode);
    // Any failure gives an empty QUrl, which callers can test with isValid.
    return url.isValid() ? url : QUrl();
}
}  // namespace CustomerWeb
