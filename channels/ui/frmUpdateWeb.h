#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

// "Update Web Gegevens": sends a file (the texts of the site, or the site's data file) into the
// site's folder on its FTP server and then opens the site's page that takes it in. Only
// "&Sluiten" closes it, never while a transfer runs.
class frmUpdateWeb : public QDialog {
    Q_OBJECT
public:
    // updateFilePath: the file "&Update File" sends; empty leaves that button off.
    explicit frmUpdateWeb(const QString& updateFilePath, QWidget* parent = nullptr);

    void cmdFileCopy_Click();
    void cmdButton_Click();
    void cmdClose_Click();
    // The case letter of the last action ("" or "c").
    QString CaseLetter() const { return m_case; }

    QLabel* labFileName = nullptr;
    QPushButton* cmdFileCopy = nullptr;
    QPushButton* cmdButton = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // Sends one file and opens the site page; false when nothing was sent.
    bool upload(const QString& path);
    bool step(qint64 done, qint64 total);
    void enableButtons(bool on);

    QString m_path;
    QString m_case;
    bool m_closing = false;
    bool m_busy = false;
    int m_pauseMs = 500;
    QElapsedTimer m_sinceStep;
};
