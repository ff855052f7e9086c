#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Updates zoeken op het web": lists the newer installers on the update server and fetches the
// chosen one into the Updates folder, with a launcher on the desktop. Nothing is installed here.
class frmGetWebUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmGetWebUpdate(QWidget* parent = nullptr);

    void cmdSearchUpdate_Click();
    void List1_Click(int row);
    void cmdDownload_Click();
    void cmdClose_Click();
    // The program's own version value (tests set another).
    qint64 m_ownVersion = 0;
    // Where the launcher goes (the user's desktop unless a test says otherwise).
    QString m_desktop;

    QListWidget* List1 = nullptr;
    QPushButton* cmdSearchUpdate = nullptr;
    QPushButton* cmdDownload = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* PgrBar = nullptr;
    QLabel* lblComment = nullptr;
    QLabel* Label1 = nullptr;

private:
    bool step(qint64 done, qint64 total);
    QStringList m_files;
    QString m_chosen;
    bool m_cancel = false;
};
