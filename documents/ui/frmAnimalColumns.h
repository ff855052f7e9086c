#pragma once
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "Documenten Layout": the columns of the letters' animal table and how the table is fitted,
// kept in DOC_LAYOUT (bit 0: fit to the window; bits 1-5: Type, Ras, Sex, Chip, Medicijnen).
// The name column is always there.
class frmAnimalColumns : public QDialog {
    Q_OBJECT
public:
    explicit frmAnimalColumns(QWidget* parent = nullptr);

    // Shows the stored choice.
    void Form_Load();
    // Stores the choice and closes.
    void cmdOK_Click();
    // The value the window shows now.
    int Value() const;

    QCheckBox* Check2 = nullptr;
    std::array<QCheckBox*, 5> Check1{};
    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    QString m_read;  // DOC_LAYOUT as the window read it: what OK compares with
};
