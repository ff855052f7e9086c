#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;
class TableGrid;

// The translations of tblDictionary, one language at a time. Deleting a word deletes it in every
// language.
class frmData : public QDialog {
    Q_OBJECT
public:
    explicit frmData(QWidget* parent = nullptr);

    // Shows the dictionary rows of one language.
    void RefreshGrid(const QString& langCode);
    void Form_Activate();
    // Chooses a language of the combo box by its code.
    void DBCombo1_Click(const QString& langCode);
    // Adds the built-in words that are missing, then refreshes.
    void cmdCreate_Click();
    // Asks, then deletes the row's word in every language; false when cancelled or nothing to delete.
    bool DeleteRow(int row);
    TableGrid* Grid() const { return m_grid; }
    QString CurrentLanguage() const;

    QComboBox* DBCombo1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* cmdCreate = nullptr;
    QPushButton* cmdClose = nullptr;
    QGroupBox* Frame1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int result) override;

private:
    void Form_Load();
    TableGrid* m_grid = nullptr;
    QString m_shownLanguage;
};
