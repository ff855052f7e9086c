/*
 * Gives row dialogs their Escape handling and lays out their fields above a right-aligned row of
 * buttons.
 */
#include "stays/ui/RowDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

void RowDialog::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape goes to cmdCancel_Click and is consumed, so QDialog's own Escape handling
    // never runs; every other key passes on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RowDialog::PlaceFieldsAndButtons(QLayout* fields, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addLayout(row);
}
