#pragma once
#include "invoicing/NumberSequences.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// "Volgnummers": per number pool its label, the next number it hands out and "Bewaren", which
// makes the typed number the next one. A number can only be raised: a lower one is refused on
// leaving the field.
class frmNummers : public QDialog {
    Q_OBJECT
public:
    explicit frmNummers(QWidget* parent = nullptr);

    // Leaving field i: false (message shown, focus kept) when the number is below the previous one.
    bool txtNumber_Validate(int i);
    void cmdSave_Click(int i);
    void cmdClose_Click() { accept(); }

    std::vector<NumberSequences::Pool> pools;
    std::vector<QLabel*> lblNumber;
    std::vector<QLineEdit*> txtNumber;
    std::vector<QPushButton*> cmdSave;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<qint64> m_previous;
    bool m_validating = false;
};
