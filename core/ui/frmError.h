#pragma once
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

// The error window (caption "Fout"): the report, and Abort, Retry and Ignore. The button pressed
// is kept in gErrorChoice; closing the window without a button answers Ignore.
class frmError : public QDialog {
    Q_OBJECT
public:
    explicit frmError(QWidget* parent = nullptr);

    // Puts the report into the window and shows it modally over the main window.
    static void ErrorReport(const QString& text);
    // Tests: answers the window instead of a user (receives the report, answers 1, 2 or 3).
    static void SetTestResponder(std::function<int(const QString& report)> responder);
    // Where the mail link points; a setting, with the support address as default.
    static QString SupportAddress();

    QPlainTextEdit* txtError = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* cmdButton[4] = {nullptr, nullptr, nullptr, nullptr};  // 1 Abort, 2 Retry, 3 Ignore
    QLabel* labMail = nullptr;

    void Press(int index);  // as a click on cmdButton(index)
};
