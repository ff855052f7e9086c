#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

// Files the program makes for the user, each under a name of its own: a name already taken in the
// folder gets a counter, and the file is created exclusively, so that a name another desk or a
// second click takes between the look and the write moves on to the next counter. No file of
// the folder is ever replaced.
namespace FreeFile {

// How the counter stands between a name's base and its extension.
enum class Shape {
    Bracket,     // "brief.docx", "brief(1).docx", "brief(2).docx"
    Spaced,      // "scan.pdf", "scan (2).pdf", "scan (3).pdf"
    Underscore,  // "kaart.xlsx", "kaart_2.xlsx", "kaart_3.xlsx"
    Copy,        // "brief.docx", "brief - kopie.docx", "brief - kopie (2).docx"
};

// The name with counter n; n 0 is the name itself. The extension is the text from the last "."
// on (a name that only starts with a "." has none).
QString Numbered(const QString& name, int n, Shape shape);

// Whether the name is one plain file name that stays in its folder: not empty, no "/" or NUL,
// not "." or "..".
bool IsPlainName(const QString& name);

// The first name from counter `from` on that nothing in the folder has, compared without regard
// to case (a look only: nothing is made, so another may take it before it is written).
QString FreeName(const QString& folder, const QString& name, Shape shape, int from = 0);

// Whether two files hold the same bytes (false when either cannot be read).
bool SameContent(const QString& a, const QString& b);
// Whether two paths name one and the same file or folder, through links, other names of one share
// or hard links (false when either is missing).
bool SameFile(const QString& a, const QString& b);

// Creates an empty file under the first free name from counter `from` on, exclusively; answers
// its path, or "" with *error (in Dutch) when the name is no plain name or the folder refuses.
QString Claim(const QString& folder, const QString& name, Shape shape, int from = 0, QString* error = nullptr);

// Writes what fill writes to the path it is given (a claimed empty file it may write over).
// fill answers false, with *why in Dutch, when it could not write.
using Fill = std::function<bool(const QString& path, QString* why)>;
// Claims a name and fills its file; when fill fails the claimed file goes again. Answers the
// path, or "" with *error.
QString Make(const QString& folder, const QString& name, Shape shape, const Fill& fill, QString* error = nullptr, int from = 0);

// Why the system refused a write, in Dutch, from its error number (errno): a full disk says so.
QString Reason(int systemError);

// A file's bytes written so that its name shows them only when all reached the disk: they go into
// a new hidden file beside it, every write checked, flushed to the disk (fsync) and closed with its
// result checked, and only then is that file renamed to the name, over whatever was there (the
// empty file Claim made). Any failure leaves the name as it was and removes the hidden file.
// (QSaveFile is not enough: its commit answers true when the buffered bytes fail at the last
// flush, and leaves an empty or cut file under the name.)
class WholeFile {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile();  // not committed: the hidden file goes
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Commit();
    void Cancel();
    // After a failure: "Het bestand <path> kan niet geschreven worden: <reason>".
    QString ErrorText() const { return m_error; }
    // The reason alone (Reason of the system's error), "" when none was given.
    QString ReasonText() const { return m_reason; }
    // The system's error number of the failure (errno), 0 when none.
    int SystemError() const { return m_systemError; }

private:
    bool failed(int systemError);
    QString m_path, m_temp, m_error, m_reason;
    int m_fd = -1;
    int m_systemError = 0;
};

// For a file a library writes through a QFileDevice it opened itself (a download): its buffered
// bytes flushed with the result checked and the handle synced to the disk, before it may take a
// name. False with *why in Dutch ("... de schijf is vol ...") when a byte did not arrive.
bool Settle(QFileDevice& file, QString* why);

// The bytes as the whole content of path, through WholeFile; *why in Dutch when it fails.
bool Store(const QString& path, const QByteArray& bytes, QString* why);

// A copy of source's bytes as the whole content of path, through WholeFile; *why in Dutch when
// it fails.
bool StoreCopy(const QString& source, const QString& path, QString* why);

// Makes exactly the file path with the bytes, never over a file that is there: claimed empty and
// exclusively, then filled through Store; when that fails the claimed file goes again. Answers
// false with *why when the name is taken or the write fails.
bool StoreNew(const QString& path, const QByteArray& bytes, QString* why);

// Make with the bytes as the file's content, written whole or not at all.
QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error = nullptr);
// Make with a copy of source, its permissions kept.
QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);
// Make by moving source (on the same file system) into the folder; a folder moves in whole.
QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);
}
