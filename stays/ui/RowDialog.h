#pragma once
#include <QDialog>
#include <initializer_list>

class QKeyEvent;
class QLayout;
class QPushButton;

// A dialog that edits one grid row for its caller: Escape pressed anywhere in it is its
// "Annuleren".
class RowDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void cmdCancel_Click() = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Lays the dialog out: its fields above, its buttons in a row at the bottom right.
    void PlaceFieldsAndButtons(QLayout* fields, std::initializer_list<QPushButton*> buttons);
};
