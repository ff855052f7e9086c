#pragma once
#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "Prijzen Extra's": the extras (left) and the prices of the current extra (right). A cell is
// stored when it is left; in the code columns a typed letter is the value at once. Without the
// right PRICES both grids are read-only and the four buttons are off.
class frmPrices2 : public QDialog {
    Q_OBJECT
public:
    explicit frmPrices2(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QTableWidget* DBGrid1[3];  // [1] the extras, [2] the prices; [0] unused
    QPushButton* cmdAdd[3];
    QPushButton* cmdDelete[3];
    QPushButton* cmdClose;
    bool m_NegativePrices = false;
    bool m_ReadOnly = false;

    // Reads both grids again (as on activation).
    void Form_Activate();
    void ShowExtras(qint64 selectId = 0);
    void ShowPrices();
    // The extra of the current row of the extras grid; 0 when none.
    qint64 CurrentExtra() const;
    void cmdAdd_Click(int index);
    void cmdDelete_Click(int index);
    // A typed key in a code column: the cell takes its letter; false for another column.
    bool TypeCode(int index, QChar typed);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellChanged(int index, QTableWidgetItem* item);
    bool m_loading = false;
    bool m_closed = false;
};
