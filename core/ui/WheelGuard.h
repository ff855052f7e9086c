#pragma once

class QWidget;

// A page that scrolls with the mouse wheel must not change the combo boxes, dates and numbers
// that pass under the pointer: below root, those boxes take the wheel only while they have the
// focus (a click or Tab gives it); otherwise the wheel goes on to the page around them.
namespace WheelGuard {
void Install(QWidget* root);
}
