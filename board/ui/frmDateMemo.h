#pragma once
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>

// The date memos: one short note per calendar date, shown in the board's tool tips.
class frmDateMemo : public QDialog {
    Q_OBJECT
public:
    explicit frmDateMemo(QWidget* parent = nullptr);
    // Opens the one memo window, modeless and owned by owner; when it is already open it is
    // restored from minimised and brought forward. Answers the window.
    static frmDateMemo* ShowSingle(QWidget* owner);

    QLabel* Label1;
    QListWidget* List1;  // the dates with a memo, newest first, each with a check box
    QLabel* Label2;
    QPlainTextEdit* Text1;  // the memo, at most 255 characters
    QLabel* Label3;
    QCheckBox* DTPicker1Check;  // the picker's tick: a new memo's date is chosen
    QDateEdit* DTPicker1;
    QPushButton* cmdAdd[2];  // "Toevoegen Memo", "Wijzigen Memo"
    QPushButton* cmdDelete;
    QPushButton* cmdClose;

    // The handlers, callable without a screen.
    void FillList();
    void List1_Click();
    void DTPicker1_Click();
    void Text1_Change();
    void Text1_LostFocus();
    void cmdAdd_Click(int index);
    void cmdDelete_Click();
    // The date of a list entry.
    QDate ListDate(int row) const;
    // The memo text as stored: trimmed, without leading or trailing empty lines.
    static QString CleanMemo(const QString& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QMap<QString, QString> m_memos;  // by "dd/MMM/yyyy"
    void setAdding(bool adding);
};
