#pragma once
#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// "Dieren per kooi": the most animals of each animal type a cage takes. Types and cages are
// ticked in two lists; "Bewaar" stores the number for every ticked pair (0 removes the pairs);
// the overview shows every active cage of the board against every active animal type.
class frmCageToAnimal : public QDialog {
    Q_OBJECT
public:
    explicit frmCageToAnimal(QWidget* parent = nullptr);

    QComboBox* cboCageTypes;
    QListWidget* lstCages;
    QListWidget* lstAnimalTypes;
    QLineEdit* txtAnimalCount;
    QPushButton *cmdSetAnimalCount, *cmdClearCageData, *cmdClearAnimalData, *cmdClose;
    QLabel *lblCageAnimal, *lblAnimals;
    QTableWidget* MSHFlexGrid1;

    void cboCageTypes_Click();
    void ShowLabels();
    void FillGrid();
    void cmdSetAnimalCount_Click();
    void cmdClearCageData_Click();
    void cmdClearAnimalData_Click();
    // The IDs of the ticked lines of a list.
    static QList<qint64> Ticked(const QListWidget* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<qint64> m_rowCages;
    QList<qint64> m_colTypes;
};
