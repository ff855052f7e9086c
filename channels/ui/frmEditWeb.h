#pragma once
#include "channels/CustomerWeb.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class frmUpdateWeb;

// "Edit My Web": the three texts of the hotel's own web site (Dutch, English, French), kept in
// docs/DataEx.xml and sent to the site from here.
class frmEditWeb : public QDialog {
    Q_OBJECT
public:
    explicit frmEditWeb(QWidget* parent = nullptr);

    void LoadTexts();
    // Writes the file; false (the user told) when it cannot.
    bool SaveTexts();
    void cmdUpload_Click();
    void cmdClose_Click();

    // How the upload window runs (modal; tests drive it instead).
    std::function<void(frmUpdateWeb&)> runUpdate;

    QPlainTextEdit* Text1[3] = {};  // 0 Dutch, 1 English, 2 French
    QLabel* Label1[3] = {};
    QPushButton* cmdUpload = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void reject() override;

private:
    QString m_siteNumber;
};
