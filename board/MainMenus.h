#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The main window's menu items and keyed toolbar buttons, and which of them the current user
// may see and use. Kept free of widgets: the window applies the states to its actions.
namespace MainMenus {

struct Item {
    QString name;      // e.g. "mnuNewCust"; toolbar buttons are "btn" + key ("btnREPORTS")
    QString caption;   // with the & of its access key
    QString parent;    // the menu that holds it ("" for a top-level menu or a button)
    QString shortcut;  // as QKeySequence text, "" for none
    // Rights that enable it for a user who is not an administrator: any of anyOf (empty: see
    // the flags), and every one of allOf.
    QStringList anyOf;
    QStringList allOf;
    bool always = false;     // enabled for every user present
    bool adminOnly = false;  // never for other users
    bool asParent = false;   // follows its menu
};

// Every item in menu order.
const QList<Item>& Items();

struct State {
    bool visible = true;
    bool enabled = true;
};
using States = QHash<QString, State>;

// Who is at the desk, as the menus need it.
struct Desk {
    bool hasUser = false;  // someone logged in, or the no-log-in mode
    bool isAdmin = false;  // the no-log-in mode counts as administrator
    bool oneUser = false;  // no-log-in mode
    std::function<bool(const QString& right)> hasRight;
    bool helpAvailable = false;
    bool cageUniqueAnimalType = false;  // parameter CAGE_UNIQUE_ANIMALTYPE is "YES"
    bool customerWeb = false;           // the upload to the hotel's own web site is switched on
};

// Every item visible and enabled: the state before the first user is known.
States Initial();
// Applies the user's rights to states. Items a rule does not name keep the state they had.
void EnableDisable(States& states, const Desk& desk);
}
