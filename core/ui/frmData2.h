#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;
class TableGrid;

// The countries and the languages in two grids. Country values are stored in upper case, language
// codes are typed in upper case.
class frmData2 : public QDialog {
    Q_OBJECT
public:
    explicit frmData2(QWidget* parent = nullptr);
    // Reloads both grids.
    void Form_Activate();
    TableGrid* Countries() const { return m_countries; }
    TableGrid* Languages() const { return m_languages; }

    QTableWidget* DBGrid1 = nullptr;  // countries
    QTableWidget* DBGrid2 = nullptr;  // languages
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int result) override;

private:
    TableGrid* m_countries = nullptr;
    TableGrid* m_languages = nullptr;
};
