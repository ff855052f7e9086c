#pragma once
#include "relations/clsAnimals.h"
#include "reservation/StayAnimals.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

struct DbError;
class AnimalForm;
class QDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReservationEditor;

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
    // link written, only what was changed here and each only while it is still stored as read. A
    // failure is logged and thrown on as DbError (the header save then says why); the node and
    // its typed data stay as they were.
    void SaveOnHeaderSave();
    // After the header save's transaction: what SaveOnHeaderSave wrote is taken in when it was
    // committed, the user is told what another desk changed or deleted meanwhile, and no node is
    // current afterwards. Answers false when typed data was held back: the node stays current
    // with it, to be saved again (the user stays on the page).
    bool AfterHeaderSave(bool committed);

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
    // Saves the current node's edits and link in a transaction of their own; a failure is shown
    // ("Bewaren") and answered false, the typed data staying on the page. False too when typed
    // data was held back for another desk's change (said after the commit).
    bool SaveAnimalData();
    // Before a command that moves the current node to another animal or takes its animal out of
    // the stay: the typed data saved as a click on another node saves it. False (the message
    // shown, the typing kept) when it could not be.
    bool saveTypingFirst();
    void reportSaveFailure(const DbError& e);

    // What the current node's save wrote, taken in once its transaction is committed.
    struct Saving {
        std::optional<clsAnimals::Written> animal;  // the animal's fields, when they were edited
        std::optional<StayAnimals::LinkWrite> link;  // the link, when the node holds an animal
        int ownFood = 0;                             // the own-food flag typed
        qint64 animalId = 0;
    };
    // The writes themselves, inside the caller's write transaction, without a message: the
    // animal's edited fields (when a change flag is set) and its link. Throw DbError.
    Saving writeAnimal();
    // After the commit: the record, the node and the fields follow what is stored; the user is
    // told what another desk changed or deleted meanwhile. Answers false when typed data was held
    // back (it stays on the page, still marked changed).
    bool takeSaved(const Saving& saving);
    // The current node becomes an open place of its stay, its fields empty.
    void becomeOpenPlace();
    // The animal of a place as the delete dialog shows it, taken before the dialog opens: the
    // delete compares with this, whatever the page reads or stores while the dialog is open.
    struct AnimalShown {
        QString name;
        std::optional<int> linkRead;  // the link's own-food flag as read
        QVariantMap read;             // the animal as read (empty: not the one the page read)
    };
    AnimalShown animalShown(qint64 animalId) const;
    // The node of stay rentId with key, as the tree shows it now; none when it is gone.
    QTreeWidgetItem* nodeOf(qint64 rentId, const QString& key) const;
    // Deletes the animal after comparing it with what the dialog showed (asks first when another
    // desk changed it meanwhile); false when the user kept it. Throws DbError.
    bool deleteAnimalAsRead(qint64 animalId, const QList<qint64>& linked, const AnimalShown& shown);
    // The same for the animal's link to stay rentId (taken out of the stay). Throws DbError.
    bool deleteLinkAsRead(qint64 rentId, qint64 animalId, const AnimalShown& shown);
    void setNode(QTreeWidgetItem* node, const QString& key, const QString& text, bool ticked);
    qint64 stayOf(const QTreeWidgetItem* node) const;
    QString stayAnimalType(qint64 rentId) const;

    ReservationEditor& m_ed;
    QTreeWidgetItem* m_CurrentNode = nullptr;
    std::unique_ptr<clsAnimals> m_CurrentAnimal;
    qint64 m_CurrentAnimalID = 0;
    bool m_building = false;
    std::optional<Saving> m_headerSave;  // written by SaveOnHeaderSave, taken in by AfterHeaderSave
};
