/*
 * Reads, appends and writes the program's text files as UTF-8 with CR LF line ends; a file created
 * here gets owner-only read and write rights. SaveFile goes through FreeFile::WholeFile, so the
 * target is replaced whole. The instance methods keep one output file open between OpenFile and
 * CloseFile, and gFile gives the single shared instance.
 */
#include "core/util/CFile.h"

#include "core/app/Global.h"
#include "core/util/FreeFile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool openOwnerOnly(QFile& f, QIODevice::OpenMode mode)
{
    // Asked before opening, because a write mode creates the file; only a file this call created
    // has its rights narrowed, while an existing file keeps its own.
    const bool existed = f.exists();
    if (!f.open(mode))
        return false;
    if (!existed)
        f.setPermissions(kOwnerOnly);
    return true;
}
}

void CFile::AppendToFile(const QString& path, const QString& line)
{
    QFile f(path);
    if (!openOwnerOnly(f, QIODevice::Append))
        return;
    f.write((line + QStringLiteral("\r\n")).toUtf8());
    f.close();
}

QString CFile::GetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Global::HandleError(53, QStringLiteral("Bestand niet gevonden: ") + f.errorString(), QStringLiteral("CFile"),
                            QStringLiteral("CFile: GetFile"), QString(), Global::ModeLog);
        return {};
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence makes the whole file read as Latin-1 instead.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);  // older files were written in the ANSI code page
    return text;
}

void CFile::SaveFile(const QString& path, const QString& content)
{
    for (;;) {
        // The content takes the name whole, or the file stays as it was; a new file is readable
        // by its owner alone from its first byte.
        FreeFile::WholeFile out(path);
        if (!QFileInfo::exists(path))
            out.SetPrivate();
        const QByteArray bytes = (content + QStringLiteral("\r\n")).toUtf8();
        if (out.Open() && out.Write(bytes) && out.Commit())
            return;
        const int a = Global::HandleError(75, out.ErrorText(), QStringLiteral("CFile"), QStringLiteral("CFile: SaveFile"),
                                          path, Global::ModeDialogAndLog);
        // Retry loops to a fresh WholeFile, because the failed one has already removed its working
        // file.
        if (a != Global::AnswerRetry)
            return;  // Ignore and Abort leave the file as it was
    }
}

void CFile::OpenFile(const QString& path)
{
    m_file = std::make_unique<QFile>(path);
    // On failure m_file is cleared, so Write and CloseFile do nothing until an OpenFile succeeds.
    if (!openOwnerOnly(*m_file, QIODevice::WriteOnly | QIODevice::Truncate))
        m_file.reset();
}

void CFile::Write(const QString& line)
{
    if (m_file)
        m_file->write((line + QStringLiteral("\r\n")).toUtf8());
}

void CFile::CloseFile()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

CFile& gFile()
{
    static CFile f;
    return f;
}
