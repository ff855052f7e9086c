#pragma once
#include "documents/ReservationDocuments.h"

#include <QDialog>

class QListWidget;
class QMenu;
class QMenuBar;
class QAction;

// "Documenten": the files of one reservation's documents folder: open, delete, add, and new
// documents made from the templates of "sjablonen".
class frmDocuments : public QDialog {
    Q_OBJECT
public:
    explicit frmDocuments(QWidget* parent = nullptr);

    // The reservation: its ID and its number (which names the folder); fills the list and the
    // "Nieuw" menu.
    void Init(qint64 resId, const QString& resNum);
    QString Folder() const { return m_folder; }

    void RefreshList();
    // "Nieuw", entry i (from 1).
    void mnuTemplate_Click(int index);
    void OpenSelected();
    void cmdDelete_Click();
    // Copies the files in and asks whether the originals go.
    void AddDocuments(const QStringList& files);
    void CloseWindow();

    QListWidget* List1 = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuRemove = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuClose = nullptr;
    QList<QAction*> mnuTemplate;  // the "Nieuw" entries, index 0 first

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openEntry(const QString& name);
    void chooseFiles();
    qint64 m_resId = 0;
    QString m_folder;
    QList<clsTemplates> m_templates;
    bool m_closing = false;
};
