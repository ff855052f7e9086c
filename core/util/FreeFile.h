#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>

// Files the program writes, each under a name of its own. A file is written whole under a hidden
// working name beside its place and only then takes its name, in one step of the system that
// never replaces another file: a name another desk or a second click took meanwhile stays theirs,
// and a write cut short (a kill, a power cut) leaves nothing under a name of the folder. The
// working files that a process of this computer left when it ended go at the next write into
// that folder.
namespace FreeFile {

// How the counter stands between a name's base and its extension.
enum class Shape {
    Bracket,     // "brief.docx", "brief(1).docx", "brief(2).docx"
    Spaced,      // "scan.pdf", "scan (2).pdf", "scan (3).pdf"
    Underscore,  // "kaart.xlsx", "kaart_2.xlsx", "kaart_3.xlsx"
    Copy,        // "brief.docx", "brief - kopie.docx", "brief - kopie (2).docx"
    Trailing,    // "data.db.verplaatst", "data.db.verplaatst 2", "data.db.verplaatst 3"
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

// This process's mark on its working files: "<computer>-<pid>-<n>", n counting in the process.
QString WorkMark();
// A hidden working name beside path, of this process alone: ".<name>.<mark>.tmp".
QString WorkPath(const QString& path);
// Removes from folder what processes of this computer that have ended left of their working
// files: the hidden ".<name>.<mark>.tmp" and the backups' "<name>.<mark>.part" (with its
// "-journal", "-wal" and "-shm"). Those of a process still running, or of another computer, stay.
void RemoveLeftovers(const QString& folder);

// How a whole file takes its name.
enum class Taking {
    Over,  // in one step over whatever has the name (a file of the program's own, a name the user chose to replace)
    New,   // only a name nothing has; a name found taken is told
    Free,  // the first name from the counter on that nothing has
};

// Gives the file (or folder) at from the name to in one step. With New, a name that anything has,
// even one made a moment before, is never replaced: the answer is then EEXIST and from stays.
// Answers 0, or the system's error number (errno).
int Place(const QString& from, const QString& to, Taking taking);
// Gives from the first free name in folder from counter `from` on; answers its path, or "" with
// *error in Dutch.
QString PlaceFree(const QString& source, const QString& folder, const QString& name, Shape shape, int from, QString* error);

// Why the system refused a write, in Dutch, from its error number (errno): a full disk says so.
QString Reason(int systemError);

// A file's bytes written so that its name shows them only when all reached the disk: they go into
// a hidden working file beside it, every write checked, flushed to the disk (fsync) and closed with
// its result checked, and only then does that file take its name, as taking says. Any failure
// leaves the name as it was and removes the working file.
// (QSaveFile is not enough: its commit answers true when the buffered bytes fail at the last
// flush, and it replaces whatever has the name.)
class WholeFile {
public:
    // With Taking::Free, path is the folder and the first name, and the counter starts at from.
    explicit WholeFile(const QString& path, Taking taking = Taking::Over, Shape shape = Shape::Bracket, int from = 0);
    ~WholeFile();  // not committed: the working file goes
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Readable by its owner alone from its first byte (ask before Open).
    void SetPrivate() { m_private = true; }
    bool Open();
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    bool Commit();
    void Cancel();
    // The name the file took (after Commit; with Free the counter's name).
    QString Path() const { return m_path; }
    // With New: Commit failed because something had the name.
    bool NameTaken() const { return m_taken; }
    // After a failure: "Het bestand <path> kan niet geschreven worden: <reason>".
    QString ErrorText() const { return m_error; }
    // The reason alone (Reason of the system's error), "" when none was given.
    QString ReasonText() const { return m_reason; }
    // The system's error number of the failure (errno), 0 when none.
    int SystemError() const { return m_systemError; }

private:
    bool failed(int systemError);
    bool take();
    QString m_path, m_temp, m_error, m_reason;
    Taking m_taking;
    Shape m_shape;
    int m_from;
    int m_fd = -1;
    int m_systemError = 0;
    bool m_private = false;
    bool m_taken = false;
};

// For a file a library writes through a QFileDevice it opened itself (a download): its buffered
// bytes flushed with the result checked and the handle synced to the disk, before it may take a
// name. False with *why in Dutch ("... de schijf is vol ...") when a byte did not arrive.
bool Settle(QFileDevice& file, QString* why);

// The bytes as the whole content of path, over what was there (Taking::Over); *why in Dutch when
// it fails.
bool Store(const QString& path, const QByteArray& bytes, QString* why);

// A copy of source's bytes as the whole content of path, over what was there (or with
// Taking::New never over anything that has the name); *why in Dutch when it fails.
bool StoreCopy(const QString& source, const QString& path, QString* why, Taking taking = Taking::Over);

// Makes exactly the file path with the bytes, never over anything that has the name, even when it
// was made a moment before. Answers false with *why when the name is taken or the write fails.
bool StoreNew(const QString& path, const QByteArray& bytes, QString* why);

// The bytes, written whole, under the first free name in folder from counter `from` on; answers its
// path, or "" with *error.
QString Write(const QString& folder, const QString& name, Shape shape, const QByteArray& bytes, QString* error = nullptr, int from = 0);
// A whole copy of source, its permissions kept, under the first free name.
QString Copy(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);
// Moves source (on the same file system) in one step to the first free name in folder; a folder
// moves in whole.
QString Move(const QString& source, const QString& folder, const QString& name, Shape shape, QString* error = nullptr);

// For tests: a look at a write between its steps, and the place step forced onto the fallbacks
// of a file system that lacks the no-replace rename (or hard links too).
namespace Testing {
// step "written": a working file (path) has its first bytes; "placing": a file is about to take
// the name path.
using Hook = std::function<void(const char* step, const QString& path)>;
void SetHook(Hook hook);
enum class Step { Rename, Link, Claim };
void StartAt(Step step);
}
}
