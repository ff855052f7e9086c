#include "core/util/FreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace FreeFile {
namespace {
// A folder that holds this many names of one kind has a fault of its own.
constexpr int kMostTries = 100000;
constexpr qint64 kChunk = 1 << 20;

// Every name the folder holds, in lower case: files, folders and links (also broken ones).
QSet<QString> takenNames(const QString& folder)
{
    QSet<QString> taken;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names)
        taken.insert(n.toLower());
    return taken;
}

bool present(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

void tell(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
}

QString Numbered(const QString& name, int n, Shape shape)
{
    if (n <= 0)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    switch (shape) {
    case Shape::Bracket:
        return base + u'(' + QString::number(n) + u')' + extension;
    case Shape::Spaced:
        return base + u" ("_s + QString::number(n + 1) + u')' + extension;
    case Shape::Underscore:
        return base + u'_' + QString::number(n + 1) + extension;
    case Shape::Copy:
        return base + u" - kopie"_s + (n > 1 ? u" (%1)"_s.arg(n) : QString()) + extension;
    }
    return name;
}

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c.isNull())
            return false;
    return true;
}

QString FreeName(const QString& folder, const QString& name, Shape shape, int from)
{
    const QSet<QString> taken = takenNames(folder);
    for (int n = from;; ++n) {
        const QString candidate = Numbered(name, n, shape);
        if (!taken.contains(candidate.toLower()) && !present(QDir(folder).filePath(candidate)))
            return candidate;
    }
}

bool SameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (!QFileInfo(a).isFile() || !QFileInfo(b).isFile() || x.size() != y.size() || !x.open(QIODevice::ReadOnly)
        || !y.open(QIODevice::ReadOnly))
        return false;
    while (!x.atEnd())
        if (x.read(kChunk) != y.read(kChunk))
            return false;
    return true;
}

bool SameFile(const QString& a, const QString& b)
{
    std::error_code failed;
    const bool same = std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                                  std::filesystem::path(QFile::encodeName(b).toStdString()), failed);
    return same && !failed;
}

namespace {
// Claims a name by making an empty file, or an empty folder for a folder to move in (a folder
// may take the place of an empty folder only).
QString claim(const QString& folder, const QString& name, Shape shape, int from, QString* error, bool asFolder)
{
    if (!IsPlainName(name)) {
        tell(error, u"'%1' is geen geldige bestandsnaam."_s.arg(name));
        return {};
    }
    const QDir dir(folder);
    const QSet<QString> taken = takenNames(folder);
    for (int n = from; n < from + kMostTries; ++n) {
        const QString candidate = Numbered(name, n, shape);
        if (taken.contains(candidate.toLower()))
            continue;
        const QString path = dir.filePath(candidate);
        // Made only when nothing has the name: one that another took since the look stays his.
        QFile file(path);
        if (asFolder ? dir.mkdir(candidate) : file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (present(path))
            continue;
        tell(error, u"Het bestand %1 kan niet gemaakt worden: %2"_s.arg(shown(path), asFolder ? u"geen schrijfrechten"_s : file.errorString()));
        return {};
    }
    tell(error, u"In de map %1 is geen vrije naam meer voor %2."_s.arg(shown(folder), name));
    return {};
}

QString make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error, int from, bool asFolder)
{
    const QString path = claim(folder, name, shape, from, error, asFolder);
    if (path.isEmpty())
        return {};
    QString why;
    if (fill(path, &why))
        return path;
    // Only the empty file or folder this call made goes: the name was ours alone.
    if (asFolder)
        QDir().rmdir(path);
    else
        QFile::remove(path);
    tell(error, why.isEmpty() ? u"Het bestand %1 kan niet geschreven worden."_s.arg(shown(path)) : why);
    return {};
}
}

QString Claim(const QString& folder, const QString& name, Shape shape, int from, QString* error)
{
    return claim(folder, name, shape, from, error, false);
}

QString Make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error, int from)
{
    return make(folder, name, shape, fill, error, from, false);
}

QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error)
{
    return Make(
        folder, name, shape,
        [&bytes](const QString& path, QString* why) {
            QSaveFile out(path);
            if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
                return true;
            *why = u"Het bestand %1 kan niet geschreven worden: %2"_s.arg(shown(path), out.errorString());
            return false;
        },
        error);
}

QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        tell(error, u"Het bestand %1 kan niet gelezen worden: %2"_s.arg(shown(source), in.errorString()));
        return {};
    }
    return Make(
        folder, name, shape,
        [&in](const QString& path, QString* why) {
            QSaveFile out(path);
            const auto failed = [&](const QString& reason) {
                out.cancelWriting();
                *why = u"Het bestand %1 kan niet gekopieerd worden naar %2: %3"_s.arg(shown(in.fileName()), shown(path), reason);
                return false;
            };
            if (!out.open(QIODevice::WriteOnly))
                return failed(out.errorString());
            while (!in.atEnd()) {
                const QByteArray chunk = in.read(kChunk);
                if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                    return failed(in.errorString());
                if (out.write(chunk) != chunk.size())
                    return failed(out.errorString());
            }
            if (!out.commit())
                return failed(out.errorString());
            QFile::setPermissions(path, in.permissions());
            return true;
        },
        error);
}

QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error)
{
    return make(
        folder, name, shape,
        [&source](const QString& path, QString* why) {
            // Over the empty file just claimed: the one name this may take.
            std::error_code failed;
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(source).toStdString()),
                                    std::filesystem::path(QFile::encodeName(path).toStdString()), failed);
            if (!failed)
                return true;
            *why = u"Het bestand %1 kan niet verplaatst worden naar %2: %3"_s.arg(shown(source), shown(path),
                                                                                  QString::fromLocal8Bit(failed.message()));
            return false;
        },
        error, 0, QFileInfo(source).isDir() && !QFileInfo(source).isSymLink());
}
}
