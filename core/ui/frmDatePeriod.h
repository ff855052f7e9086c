#pragma once
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

// Asks a from and a to date for a new or an existing period row (a table with the date fields
// From and To, such as the closing days), saves it and marks the changed days for the channel sync.
class frmDatePeriod : public QDialog {
    Q_OBJECT
public:
    explicit frmDatePeriod(QWidget* parent = nullptr);

    // Prepares the dialog: dataCode "NEW" adds a row to table, "EDIT" changes the row with rowId.
    // The table must be a declared table with the fields From and To.
    void Init(const QString& dataCode, const QString& table, qint64 rowId, const QDate& dateFrom, const QDate& dateTo);

    // cmdButton(1) "&Bewaren" saves and closes; cmdButton(0) "&Annuleren" closes.
    void cmdButton_Click(int index);
    // Saves the period; false (after the message) when from lies after to or the row cannot be written.
    bool Save();

    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QPushButton* cmdButton[2] = {nullptr, nullptr};

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_dataCode;
    QString m_table;
    qint64 m_rowId = 0;
};
