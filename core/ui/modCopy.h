#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

// Copying a file, copying a folder's contents and deleting a folder, with the confirmations and
// the progress a user expects of the desktop's own file operations. A file is written under a
// temporary name and only takes its final name when it is complete, so a failed or cancelled
// copy never leaves a half-written target.
namespace modCopy {

// The file-operation flags the callers pass (they may be added together).
enum Flags : int {
    FOF_SILENT = 4,             // no progress
    FOF_RENAMEONCOLLISION = 8,  // a copy onto an existing file gets a new name
    FOF_NOCONFIRMATION = 16,    // answer yes to every question
    FOF_FILESONLY = 128,        // a wildcard source names files only
    FOF_NOCONFIRMMKDIR = 512,   // create missing destination folders without asking
    FOF_NOCOPYSECURITYATTRIBS = 2048,
    FOF_NORECURSION = 4096,  // leave subfolders out
};

// Codes of a failed file operation that ShellFileCopy raises.
enum Code : int {
    CodeSameFile = 113,
    CodeCancelled = 117,
    CodeDestinationInSource = 118,
    CodeAccessDeniedSource = 120,
    CodePathTooLong = 121,
    CodeInvalidPath = 124,
    CodeDestinationIsFile = 126,
    CodeDestinationIsFolder = 128,
    CodeNameTooLong = 129,
    CodeTooLarge = 133,
    CodeDestinationError = 65536,
};

// An error raised by ShellFileCopy: the code, the procedure text and the code's message.
struct CopyError : std::runtime_error {
    CopyError(int number, const QString& source, const QString& description);
    int number;
    QString source;
    QString description;
};

// The message of a file-operation code; "" for a code without one.
QString CodeMessage(int code);

// Progress of one long operation. Step answers false when the user cancelled.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    virtual void Start(const QString& text, qint64 totalBytes) = 0;
    virtual bool Step(qint64 doneBytes) = 0;
    virtual void Finish() = 0;
};
using ProgressFactory = std::function<std::unique_ptr<CopyProgress>()>;
// Replaces the progress window (tests); an empty factory restores the window, which shows only
// when a copy lasts longer than a second.
void SetProgressFactory(ProgressFactory factory);

// Copies one file, or the files a wildcard names ("*.*" is every file), to the destination (a
// file path, or an existing folder or one ending in "/"). True when everything was copied;
// false when the user declined a question or cancelled. Throws CopyError, after one line in
// err_app.log, when the operation fails with a code of the table.
bool ShellFileCopy(const QString& source, const QString& destination, int flags);
// Copies the files a source names (a folder followed by "/*.*") into the destination folder,
// without subfolders, creating it when missing. True when all went well; false otherwise.
bool ShellDirCopy(const QString& source, const QString& destinationFolder, bool noConfirmation);
// Deletes a folder with its contents, for good. False when it is missing, the user says no, or
// something could not be deleted; an empty path, the root, the home folder and the program
// folder are never deleted.
bool ShellDirDelete(const QString& folder, bool noConfirmation);
// The free name for a copy onto an existing target: "naam - kopie.txt", "naam - kopie (2).txt", ...
QString CollisionName(const QString& targetPath);
}

namespace BrowseFolder {
// Shows the folder picker titled title, starting in startFolder; answers the chosen folder, or
// "" when cancelled. Without a screen (offscreen) it answers "" at once.
QString BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title, bool includeFiles, bool newLayout);
using Picker = std::function<QString(QWidget* owner, const QString& startFolder, const QString& title, bool includeFiles)>;
// Replaces the picker (tests); an empty one restores the file dialog.
void SetPicker(Picker picker);
}
