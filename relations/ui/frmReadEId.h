#pragma once
#include "relations/EIdCard.h"

#include <QWidget>

class QLabel;

// The identity card reading as the editor uses it: one hidden window per reading that holds the
// card's values and shows the holder's photo in Picture1.
class frmReadEId : public QWidget, public clsEIdCard {
    Q_OBJECT
public:
    explicit frmReadEId(QWidget* parent = nullptr);
    // Reads the card with the program's reader (EId::MakeReader) and loads the photo. Throws
    // EIdError (nothing taken).
    void ReadEId();

    QLabel* Picture1 = nullptr;
};
