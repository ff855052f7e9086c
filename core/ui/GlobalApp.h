#pragma once
#include <QString>

class QComboBox;
class QWidget;

// Questions about the open windows and the program's folder, shared by every subsystem. The
// status bar text is Global::SetStatusText (core/Global.h).
//
// A window is "loaded" while its widget exists and has not been unloaded with Global::UnloadForm;
// hidden windows count as loaded. That is how dialogs hand back their outcome: one that succeeds
// hides itself and stays loaded, one that is cancelled unloads itself. A window is known by its
// object name, else its class name, when that begins with "frm".
namespace Global {

// True when a window of exactly this name is loaded, visible or not.
bool IsFormLoaded(const QString& name);
// The loaded window named "frmMain", or nullptr.
QWidget* GetMainForm();
// Unloads one window (closing it as the user would; a window that refuses to close stays
// loaded); an MDI child takes its sub-window along. Answers whether it was unloaded.
bool UnloadForm(QWidget* form);
// Unloads every loaded window except "frmMain"; a window that refuses to close is passed over.
void UnloadAllButMain();
// Closes every window of the program but main, as each window's own close box would (its question
// about unsaved typing included): the views inside main, then every free-standing window, for
// as many rounds as closing one opens another. False as soon as one refuses (its user cancelled);
// what closed before stays closed.
bool CloseAllButMain(QWidget* main);
// Opens (show true) or closes a combo box's list; answers 1, or 0 with a message when there is no box.
int DropComboBoxList(QComboBox* combo, bool show);
// The program folder without a trailing slash ("/" for the root itself).
QString AppPathNoSlash();
// The program folder with exactly one trailing slash.
QString AppPathSlash();
// True when the path is not empty and names an existing file (not a folder); false on any error.
bool FileExists(const QString& path);
// True when the folder lies on a network file system (NFS, SMB/CIFS, SSHFS and the like).
bool IsNetworkFolder(const QString& folder);
}
