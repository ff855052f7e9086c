#pragma once
#include "core/app/MainWindow.h"

#include <QString>
#include <QWidget>
#include <functional>

class QMdiArea;

// The main window as the windows see it: a widget holding the child views.
class IMainWidget : public IMainWindow {
public:
    virtual QWidget* Widget() = 0;
    // Shows a child view (see IMainWindow::OpenView) and answers it.
    virtual QWidget* ShowView(const QString& name, bool maximise) = 0;
    // The open child view of that name, or null.
    virtual QWidget* FindView(const QString& name) const = 0;

    void ShowWindow() override;
    void CloseWindow() override;
    void RaiseWindow() override;
    void OpenView(const QString& name, bool maximise) override { ShowView(name, maximise); }
    bool HasView(const QString& name) const override { return FindView(name) != nullptr; }
};

namespace MainViews {
using ViewFactory = std::function<QWidget*(QWidget* parent)>;

// Registers the factory of a child view by window name (replacing an earlier one).
void Register(const QString& name, ViewFactory factory);
// Creates the child view of that name: the registered window, else a plain placeholder.
QWidget* Create(const QString& name, QWidget* parent);
bool IsRegistered(const QString& name);
// Registers the core's plain main window as the stand-in until the board registers its own.
void RegisterPlainMain();

// The child view of that name in an MDI area (created through the registry when none is open),
// maximised when asked, made active and brought to the front. Answers the view.
QWidget* ShowIn(QMdiArea* area, const QString& name, bool maximise);
// The open child view of that name in the area, or null.
QWidget* FindIn(const QMdiArea* area, const QString& name);
}
