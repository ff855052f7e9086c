#pragma once
#include <QDialog>
#include <QList>
#include <functional>

class QListWidget;
class QPushButton;

// The check-box list dialogs of the stays (no-show, move stays, remove extras): a list in which
// several items can be ticked, "Doorvoeren" and "Annuleer". "Doorvoeren" carries the choice out
// (accepted), "Annuleer", Escape and the close box cancel (rejected).
class CheckListDialog : public QDialog {
    Q_OBJECT
public:
    explicit CheckListDialog(QWidget* parent = nullptr);
    // Tests: replaces the modal run of Run with a driver of the dialog (empty restores exec()).
    using Runner = std::function<void(CheckListDialog&)>;
    static void SetModalRunner(Runner runner);
    // Shows the dialog modally; answers whether it was carried out.
    bool Run();

    // Adds an item with its data to a list.
    static void AddItem(QListWidget* list, const QString& text, qint64 data, bool ticked);
    // The data of the ticked (or unticked) items of a list, in list order.
    static QList<qint64> Items(const QListWidget* list, bool ticked);

    QPushButton* cmdOK = nullptr;     // "Doorvoeren"
    QPushButton* cmdClose = nullptr;  // "Annuleer"

    virtual void cmdOK_Click() { accept(); }

protected:
    // The dialog's one column: what the subclass put in it, then the buttons at the bottom right.
    class QVBoxLayout* Column();
    void AddButtons();

private:
    class QVBoxLayout* m_column = nullptr;
};
