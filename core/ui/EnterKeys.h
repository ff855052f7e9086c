#pragma once

class QPushButton;

// Enter in a field presses no button the user did not choose. Qt lets a dialog press its first
// button, or the last button the focus passed over, when Enter reaches the dialog from a field that
// does not take the key itself; here every dialog of the program keeps Enter to what it asks for:
// - a field that takes Enter (moves on as Tab, runs a filter, writes a grid cell) keeps doing so,
//   and so does a window that handles the key itself;
// - Enter on a push button that has the focus presses that button, as Space does;
// - Enter that no field takes presses the dialog's Enter button when it names one (and that
//   button is shown and enabled), and otherwise nothing.
// Qt's own standard dialogs (message boxes, input boxes, file and print dialogs) keep their ways.
// It works from the start of every application that links this library.
namespace EnterKeys {

// Makes button the one that Enter, untaken by a field, presses in its dialog; it is drawn as the
// default button.
void SetEnterButton(QPushButton* button);
}
