#pragma once
#include "core/db/Database.h"

#include <QDialog>
#include <QPointer>
#include <QVariantMap>

class QFrame;
class QLabel;
class QStandardItemModel;
class QTableView;

// The small look-up list a window opens (on F4) to let the user pick one row of a query. It
// stands at the main window's top right; a pick calls the asking window back by name:
// ReturnResult(QString subject, QVariantMap fields), a slot or Q_INVOKABLE of CallObject,
// with the picked row's fields listed in ReturnFieldNames. Esc, or clicking elsewhere, closes
// it without an answer. It stays loaded, hidden, for the next Init.
class frmGetDataValue : public QDialog {
    Q_OBJECT
public:
    explicit frmGetDataValue(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;

    // Shows the rows of sqlString (with its bound values) and keeps the arguments until the next
    // call. formatGridString lists the captions of the shown columns, returnFieldNames the fields
    // handed back, both separated by ",". findField/findText: the list starts on the first row
    // whose findField begins with findText (any case; the text is bound, never part of the SQL).
    void Init(QObject* callObject, const QString& callSubject, const QString& sqlString,
              const QString& returnFieldNames, const QString& formatGridString,
              const QString& findField = QString(), const QString& findText = QString(), const Params& sqlParams = {});
    // Hides the dialog; nobody is called back.
    void ReturnNothing();
    // Picks the current row (Enter or a double-click).
    void Pick();
    // Sizes the shown columns to their contents and the dialog to the columns.
    void FormatGridColumns();

    QString CallSubject() const { return m_subject; }
    int RowCount() const { return m_rs.RecordCount(); }
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // The main window the dialog stands beside; the core finds a QMainWindow by itself.
    static void SetMainWindow(QWidget* w);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void findFirst();

    QPointer<QObject> m_callObject;
    QString m_subject;
    QString m_sql;
    Params m_sqlParams;
    QString m_returnFields;
    QString m_formatGrid;
    QString m_findField;
    QString m_findText;
    Recordset m_rs;
    QStandardItemModel* m_model = nullptr;
};
