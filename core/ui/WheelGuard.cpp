/*
 * Makes combo boxes and spin boxes under root ignore the mouse wheel while they lack the focus.
 * One filter, owned by root, is installed on each such box found when Install runs; boxes created
 * later are not covered.
 */
#include "core/ui/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {
class Guard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && !w->hasFocus()) {
                // Not taken here: the wheel travels on to the parents (the scroll area).
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
}

namespace WheelGuard {
void Install(QWidget* root)
{
    auto* guard = new Guard(root);
    auto guardOne = [guard](QWidget* w) {
        // With WheelFocus, the wheel would itself give the box the focus and defeat the hasFocus
        // test; StrongFocus still takes it by click and Tab.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(guard);
    };
    for (QComboBox* c : root->findChildren<QComboBox*>())
        guardOne(c);
    for (QAbstractSpinBox* s : root->findChildren<QAbstractSpinBox*>())
        guardOne(s);
}
}
