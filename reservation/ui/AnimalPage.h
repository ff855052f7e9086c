#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

struct DbError;
class AnimalForm;
class QDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReservationEditor;
class clsAnimals;

// The editor's animal page: the reservation's stays as a tree with, under each, its animals and
// the places still open; the fields of the animal (or open place) clicked, saved when another
// node is clicked, when the editor saves its header and before the suite card; picking an
// existing animal for a place; taking an animal out of a stay or deleting it.
class AnimalPage : public QWidget {
    Q_OBJECT
public:
    AnimalPage(ReservationEditor& editor, QWidget* parent = nullptr);
    ~AnimalPage() override;

    // Rebuilds the list of the reservation's stays and the tree (no node current afterwards;
    // unsaved edits of the node current before are dropped) and fills the type list.
    void ShowAnimalPic();
    // The header save's part, inside its transaction: the current node's pending edits and its
    // link written; no node current afterwards. A failure is logged and thrown on as DbError
    // (the header save then says why); the node and its typed data stay as they were.
    void SaveOnHeaderSave();

    // --- The user's actions (tests call them too).
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void cmdSearchAnimal_Click();
    void cmdDeleteAnimal_Click();
    void cmdResetAnimal_Click();
    void cmdSuiteCard_Click();

    // Tests: replaces the modal showing of the delete dialog (frmDeleteAnimalData).
    using DialogRunner = std::function<void(QDialog&)>;
    static void SetDialogRunner(DialogRunner runner);
    // Tests: replaces the suite card's export (SuiteCard::Export).
    using SuiteCardExporter = std::function<void(qint64 resId, qint64 animalId)>;
    static void SetSuiteCardExporter(SuiteCardExporter exporter);

    QTreeWidgetItem* CurrentNode() const { return m_CurrentNode; }
    // An animal's fields were typed in and not saved yet (the next header save writes them).
    bool HasTyping() const;
    qint64 CurrentAnimalID() const { return m_CurrentAnimalID; }
    clsAnimals* CurrentAnimal() const { return m_CurrentAnimal.get(); }
    // A node's key ("57ID", "1A12", "").
    static QString NodeKey(const QTreeWidgetItem* node);

    // --- Controls.
    QTreeWidget* TreeView1 = nullptr;
    AnimalForm* Form = nullptr;
    QPushButton* cmdSearchAnimal = nullptr;
    QPushButton* cmdDeleteAnimal = nullptr;
    QPushButton* cmdResetAnimal = nullptr;
    QPushButton* cmdSuiteCard = nullptr;

private:
    void LoadAnimalTree();
    void ClearAnimalFields();
    void LockAnimalFields(bool lock);
    void ShowAnimalData();
    // Saves the current node's edits and link on their own; a failure is shown ("Bewaren") and
    // answered false, the typed data staying on the page.
    bool SaveAnimalData();
    void reportSaveFailure(const DbError& e);
    // The writes themselves, without a message; throw DbError.
    void writeAnimalData();
    void writeAnimalLink();
    void setNode(QTreeWidgetItem* node, const QString& key, const QString& text, bool ticked);
    qint64 stayOf(const QTreeWidgetItem* node) const;
    QString stayAnimalType(qint64 rentId) const;

    ReservationEditor& m_ed;
    QTreeWidgetItem* m_CurrentNode = nullptr;
    std::unique_ptr<clsAnimals> m_CurrentAnimal;
    qint64 m_CurrentAnimalID = 0;
    bool m_building = false;
};
