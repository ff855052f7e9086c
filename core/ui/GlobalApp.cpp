/*
 * Finds the program's windows by scanning every widget for a name beginning with "frm" and
 * skipping those marked with the "tavoUnloaded" dynamic property. Unloading closes a window, or
 * the MDI sub-window around it, and then marks both widgets before their deferred deletion, so
 * later lookups in the same event-loop pass no longer see them. CloseAllButMain closes visible
 * windows in repeated rounds and then runs pending deletions. The remaining functions answer
 * questions about the program folder, files and file systems.
 */
#include "core/ui/GlobalApp.h"

#include "core/app/Globals.h"
#include "core/app/MainWindow.h"
#include "core/app/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStorageInfo>
#include <QWidget>

namespace {
constexpr char kUnloadedProperty[] = "tavoUnloaded";

QString formName(const QWidget* w)
{
    const QString object = w->objectName();
    if (object.startsWith(QLatin1String("frm")))
        return object;
    // A namespaced class name loses its scope: "ns::frmX" gives "frmX". With no colon, lastIndexOf
    // gives -1, so mid(0) keeps the whole name.
    QString cls = QString::fromLatin1(w->metaObject()->className());
    cls = cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
    return cls.startsWith(QLatin1String("frm")) ? cls : QString();
}

bool isUnloaded(const QWidget* w) { return w->property(kUnloadedProperty).toBool(); }

QWidgetList liveForms()
{
    QWidgetList out;
    // Without a QApplication there are no widgets to list, so every lookup answers false or
    // nullptr.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!isUnloaded(w) && !formName(w).isEmpty())
            out << w;
    }
    return out;
}
}

namespace Global {

bool IsFormLoaded(const QString& name)
{
    for (QWidget* w : liveForms()) {
        if (formName(w) == name)
            return true;
    }
    return false;
}

QWidget* GetMainForm()
{
    for (QWidget* w : liveForms()) {
        if (formName(w) == QLatin1String("frmMain"))
            return w;
    }
    return nullptr;
}

bool UnloadForm(QWidget* form)
{
    if (!form || isUnloaded(form))
        return false;
    QWidget* target = form;
    // An MDI child is closed through its sub-window, which then takes the child along.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        target = sub;
    if (!target->close())
        return false;
    // Both are marked because liveForms tests each widget separately, and the sub-window may carry
    // a "frm" name of its own.
    form->setProperty(kUnloadedProperty, true);
    target->setProperty(kUnloadedProperty, true);
    // Deferred: the window may be unloading itself from one of its own handlers.
    target->deleteLater();
    return true;
}

void UnloadAllButMain()
{
    // Guarded pointers, because unloading one window can delete others in the list before the loop
    // reaches them.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : liveForms()) {
        // Only free-standing windows and MDI children are unloaded; a "frm" widget embedded in
        // another window goes with that window.
        const bool window = w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (window && formName(w) != QLatin1String("frmMain"))
            forms << w;
    }
    for (const QPointer<QWidget>& w : forms) {
        if (w)
            UnloadForm(w);
    }
}

bool CloseAllButMain(QWidget* main)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    // A window that opens another while it closes gets a next round; a few rounds are plenty.
    for (int round = 0; round < 5; ++round) {
        QList<QPointer<QWidget>> open;
        if (main)
            for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>())
                if (sub->isVisible())
                    open << sub;
        // Another main window is never among them: closing one ends the program under the desk.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main && top->isVisible() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip
                && !dynamic_cast<IMainWindow*>(top))
                open << top;
        if (open.isEmpty())
            break;
        // Rechecked, because closing an earlier window may already have closed or deleted this
        // one.
        for (const QPointer<QWidget>& w : open)
            if (w && w->isVisible() && !w->close())
                return false;
    }
    // Their clean-up still has the database and the user who leaves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

int DropComboBoxList(QComboBox* combo, bool show)
{
    if (!combo) {
        Msg::Box(QStringLiteral("Error: 91. Objectvariabele of With-blokvariabele is niet ingesteld."), QStringLiteral("DropComboBoxList"));
        return 0;
    }
    if (show)
        combo->showPopup();
    else
        combo->hidePopup();
    return 1;
}

QString AppPathNoSlash()
{
    QString path = QDir::cleanPath(gBasePath);
    // cleanPath already drops a trailing slash except on the root; size > 1 keeps "/" intact,
    // while "/opt/app/" gives "/opt/app".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString AppPathSlash()
{
    const QString path = AppPathNoSlash();
    // Only the root "/" already ends in a slash here, so it is returned as it is.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A folder that exists still answers false.
    return info.exists() && info.isFile();
}

bool IsNetworkFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return false;
    // The type of the volume holding the folder, lowercased and matched exactly against the list;
    // an unlisted type answers false.
    const QString type = QString::fromLatin1(storage.fileSystemType()).toLower();
    static const QStringList network{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("fuse.sshfs"),
                                     QStringLiteral("sshfs"), QStringLiteral("9p"), QStringLiteral("afs"),
                                     QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.glusterfs"),
                                     QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.rclone")};
    return network.contains(type);
}
}
