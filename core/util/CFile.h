#pragma once
#include <QFile>
#include <QString>
#include <memory>

// Text files of the program: the logs and small saved files. Lines end with CR LF. Files this
// class creates are readable by their owner only.
class CFile {
public:
    // Appends one line, creating the file when missing. Every error is swallowed: a line that
    // cannot be written is lost without notice.
    static void AppendToFile(const QString& path, const QString& line);
    // The whole file as text; on an error the error is logged and what was read is returned.
    static QString GetFile(const QString& path);
    // Replaces the file with content + CR LF, whole or not at all; on an error asks
    // Abort/Retry/Ignore.
    static void SaveFile(const QString& path, const QString& content);

    // One open file for output (errors are swallowed).
    void OpenFile(const QString& path);
    void Write(const QString& line);
    void CloseFile();

private:
    std::unique_ptr<QFile> m_file;
};

// The one shared instance, released at shutdown.
CFile& gFile();
