#include "channels/XmlFiles.h"

#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/util/Clock.h"
#include "core/util/modMathCrypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace XmlFiles {

bool IsValidId(const QString& id)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    return re.match(id).hasMatch();
}

QString FileName(const QString& prefix, const QString& id)
{
    return IsValidId(id) ? prefix + id + QStringLiteral(".xml") : QString();
}

QString IdOf(const QString& fileName)
{
    for (const char* p : {kStardekkPrefix, kBookingPrefix, kHotelsNlPrefix}) {
        const QString prefix = QString::fromLatin1(p);
        if (fileName.startsWith(prefix) && fileName.endsWith(QStringLiteral(".xml"))) {
            const QString id = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4);
            if (IsValidId(id))
                return id;
        }
    }
    return {};
}

QString Folder()
{
    const QString folder = QDir(gBasePath).filePath(QStringLiteral("xml"));
    QDir().mkpath(folder);
    return folder;
}

QString PathOf(const QString& fileName)
{
    if (IdOf(fileName).isEmpty())
        return {};
    const QDir dir(Folder());
    const QString path = QDir::cleanPath(dir.filePath(fileName));
    if (QFileInfo(path).absolutePath() != QFileInfo(dir.absolutePath()).absoluteFilePath())
        return {};
    return path;
}

std::optional<Row> Find(Database& db, const QString& fileName)
{
    Recordset rs = db.Open(QStringLiteral("SELECT State, PrevState, ResID, CC, CVC, CCType, CCName, CCDate FROM tblXmlFiles WHERE FileName = :pFileName"),
                           {{QStringLiteral(":pFileName"), fileName}});
    if (rs.IsEOF())
        return std::nullopt;
    Row r;
    r.state = static_cast<int>(rs.Long(QStringLiteral("State")));
    r.prevState = static_cast<int>(rs.Long(QStringLiteral("PrevState")));
    r.resId = rs.Long(QStringLiteral("ResID"));
    r.cc = rs.Text(QStringLiteral("CC"));
    r.cvc = rs.Text(QStringLiteral("CVC"));
    r.ccType = rs.Text(QStringLiteral("CCType"));
    r.ccName = rs.Text(QStringLiteral("CCName"));
    r.ccDate = rs.Date(QStringLiteral("CCDate"));
    return r;
}

int SetState(Database& db, const QString& fileName, int state)
{
    return db.Execute(QStringLiteral("UPDATE tblXmlFiles SET PrevState = State, State = :pState, [Timestamp] = :pNow WHERE FileName = :pFileName"),
                      {{QStringLiteral(":pState"), state}, {QStringLiteral(":pNow"), Clock::Now()}, {QStringLiteral(":pFileName"), fileName}});
}

void Insert(Database& db, const QString& fileName, const QString& cardNumber, const QString& cardCode, const QString& cardType,
            const QDateTime& cardDate, const QString& cardName)
{
    // Sealed before anything is written: a cipher failure stores nothing.
    const QString cc = cardNumber.trimmed().isEmpty() ? cardNumber.left(1) : modMath::EncryptText(cardNumber);
    const QString cvc = cardCode.trimmed().isEmpty() ? QString() : modMath::EncryptText(cardCode);
    Params p{{QStringLiteral("FileName"), fileName}, {QStringLiteral("State"), kNew}, {QStringLiteral("CC"), cc}, {QStringLiteral("CVC"), cvc},
             {QStringLiteral("CCType"), cardType}, {QStringLiteral("CCName"), cardName}};
    if (cardDate.isValid())
        p.append({QStringLiteral("CCDate"), cardDate});
    db.Insert(QStringLiteral("tblXmlFiles"), p);
}

void Remove(Database& db, const QString& fileName)
{
    db.Execute(QStringLiteral("DELETE FROM tblXmlFiles WHERE FileName = :pFileName"), {{QStringLiteral(":pFileName"), fileName}});
}

void RemoveFile(const QString& fileName)
{
    const QString path = PathOf(fileName);
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}
}  // namespace XmlFiles
