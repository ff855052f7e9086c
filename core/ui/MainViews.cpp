/*
 * Keeps a name-to-factory table for the views opened inside the main window, and builds a labelled
 * placeholder for any name without a usable factory. ShowIn reuses the MDI sub-window of that
 * name, or creates one that is deleted on close; FindIn only looks it up. PlainMainWindow is the
 * fallback main window: an MDI area plus "APP" and "USER" status panels. Closing it runs
 * Global::QueryUnload and then Global::Unload.
 */
#include "core/ui/MainViews.h"
#include "core/ui/GlobalApp.h"

#include "core/app/GlobalMain.h"

#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// A function-local static, so the table exists even when Register runs during another file's
// static initialisation.
QHash<QString, MainViews::ViewFactory>& factories()
{
    static QHash<QString, MainViews::ViewFactory> f;
    return f;
}

QString describe(const QString& name)
{
    if (name == QLatin1String(MainViews::kReservation))
        return QStringLiteral("Reservatie");
    if (name == QLatin1String(MainViews::kPrices))
        return QStringLiteral("Prijslijst extra's");
    if (name == QLatin1String(MainViews::kReports))
        return QStringLiteral("Rapporten");
    return name;
}

// The window shown for a view whose folder has not registered it.
QWidget* placeholder(const QString& name, QWidget* parent)
{
    auto* w = new QWidget(parent);
    // The view name becomes the object name, which is how windows are found by name.
    w->setObjectName(name);
    w->setWindowTitle(describe(name));
    auto* layout = new QVBoxLayout(w);
    auto* label = new QLabel(describe(name) + QStringLiteral(": dit venster is nog niet beschikbaar."), w);
    label->setObjectName(QStringLiteral("lblPlaceholder"));
    layout->addWidget(label);
    return w;
}

// The core's own main window, used until the board registers frmMain.
class PlainMainWindow : public QMainWindow, public IMainWidget {
public:
    PlainMainWindow()
    {
        setObjectName(QString::fromLatin1(MainViews::kMain));
        setWindowTitle(QStringLiteral("TavoDierenHotel"));
        resize(1024, 700);
        m_area = new QMdiArea(this);
        setCentralWidget(m_area);
        // Each panel is named by its key so that SetStatusPanel and StatusPanel find it with
        // findChild; an unknown key is ignored or reads as empty.
        for (const char* key : {"APP", "USER"}) {
            auto* panel = new QLabel(this);
            panel->setObjectName(QString::fromLatin1(key));
            statusBar()->addPermanentWidget(panel);
        }
    }
    QWidget* Widget() override { return this; }
    void SetStatusPanel(const QString& key, const QString& text) override
    {
        if (auto* panel = findChild<QLabel*>(key))
            panel->setText(text);
    }
    QString StatusPanel(const QString& key) const override
    {
        const auto* panel = findChild<QLabel*>(key);
        return panel ? panel->text() : QString();
    }
    QWidget* ShowView(const QString& name, bool maximise) override { return MainViews::ShowIn(m_area, name, maximise); }
    QWidget* FindView(const QString& name) const override { return MainViews::FindIn(m_area, name); }
    void CloseAllViews() override { m_area->closeAllSubWindows(); }
    bool CloseAllWindows() override { return Global::CloseAllButMain(this); }

protected:
    // The close is always accepted, after the commit and unload.
    void closeEvent(QCloseEvent* e) override
    {
        // The close box and the program itself both commit what is open.
        Global::QueryUnload(true);
        Global::Unload(this);
        e->accept();
    }

private:
    QMdiArea* m_area = nullptr;
};
}

namespace MainViews {

// Registering a name again replaces its earlier factory.
void Register(const QString& name, ViewFactory factory) { factories().insert(name, std::move(factory)); }

bool IsRegistered(const QString& name)
{
    // The main window is registered separately, so it never appears in this table.
    if (name == QLatin1String(kMain))
        return IsMainRegistered();
    return factories().contains(name);
}

QWidget* Create(const QString& name, QWidget* parent)
{
    const auto it = factories().constFind(name);
    // An empty factory, or one that returns nullptr, falls back to the placeholder.
    if (it != factories().constEnd() && it.value())
        if (QWidget* w = it.value()(parent))
            return w;
    return placeholder(name, parent);
}

void RegisterPlainMain()
{
    RegisterPlainMain([]() -> IMainWindow* { return new PlainMainWindow; });
}

QWidget* ShowIn(QMdiArea* area, const QString& name, bool maximise)
{
    QMdiSubWindow* sub = nullptr;
    // When several sub-windows match, the last one wins; a sub-window whose widget is gone is
    // passed over.
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->objectName() == name && s->widget())
            sub = s;
    if (!sub) {
        // Created without a parent; addSubWindow reparents it into the new sub-window.
        QWidget* view = Create(name, nullptr);
        sub = area->addSubWindow(view);
        // Closing deletes the sub-window and its view, so the next ShowIn builds a fresh one.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setObjectName(name);
        view->show();
    }
    // A sub-window that is already maximised is only shown, which keeps its state.
    if (maximise && !sub->isMaximized())
        sub->showMaximized();
    else
        sub->show();
    area->setActiveSubWindow(sub);
    sub->raise();
    return sub->widget();
}

QWidget* FindIn(const QMdiArea* area, const QString& name)
{
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->objectName() == name && sub->widget())
            return sub->widget();
    return nullptr;
}
}

void IMainWidget::ShowWindow() { Widget()->show(); }

void IMainWidget::CloseWindow() { Widget()->close(); }

void IMainWidget::RaiseWindow()
{
    QWidget* w = Widget();
    // A minimised window is restored first; raising alone would leave it minimised.
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}
