#pragma once
#include "core/ui/frmFilterList.h"
#include "relations/Customers.h"

#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class frmGetDataValue;

// The customer register "Klantenlijst": the list with its search, the card of the current
// customer and the history of its reservations. Management mode (Init with editMode true) looks
// after the customers: edits in the list and on the card, new, delete, merge, and the clean-up
// of empty customers on closing. Choice mode hands the chosen customer's ID back in m_gID.
class frmSearchCustomer : public frmFilterList {
    Q_OBJECT
public:
    explicit frmSearchCustomer(QWidget* parent = nullptr);
    ~frmSearchCustomer() override;

    // What the register calls out to; every hook may be left empty.
    struct Hooks {
        // Opens a reservation from the history in the editor (the open one saved first) and
        // moves the board to it.
        std::function<void(qint64 resId)> openReservation;
        // The animal search over this window for the customer.
        std::function<void(QWidget* owner, qint64 custId)> animals;
        // The customer open in the reservation editor (0: none) and closing the editor.
        std::function<qint64()> editorCustomer;
        std::function<void()> closeEditor;
    };
    static Hooks& Hook();

    // Prepares the window before it is shown: the last-name search text, the customer to bring
    // into view (0: none) and the mode. m_gID becomes 0.
    void Init(const QString& lastName, qint64 custId, bool editMode);

    // The pick-a-row dialog's hand-back (countries and places for the card and the list).
    Q_INVOKABLE void ReturnResult(const QString& callSubject, const QVariantMap& values);

    // --- Buttons, as a click runs them.
    void cmdOK_Click(int index);  // 0, 2 "Overnemen"; 1 "Samenvoegen"; 3 "Ok"
    void cmdNew_Click(int index);  // 0 "Nieuwe klant" (choice), 1 "&Nieuwe klant"
    void cmdDelete_Click();
    void cmdAnnuleer_Click();
    void cmdAnimals_Click();
    void cmdCopy_Click();
    void cmdPrintHistory_Click();
    void OptPeriode_Click(int index);
    // Ctrl+Z in the list.
    void UndoCellEdit();
    // F4 or the picture beside a card box (by its index).
    void OpenChooser(int box, bool fromPicture);
    // Leaving a card box: the text trimmed and the country or place looked up.
    void txtCust_Validate(int box);
    // A double-click on a history row.
    void DBGridHistoriek_DblClick(int row);
    // Writes what the user typed on the card, if anything (also a new customer started on the
    // card); a field another desk changed meanwhile is not written. Answers false when the card
    // cannot be left yet: the write failed, or a typed field was held back (the message was
    // shown; the card keeps the typed text, and the next save writes it over what is stored now).
    bool SaveCard();

    bool Adding() const { return m_adding; }
    frmGetDataValue* Chooser() const;

    // --- Controls.
    std::array<QPushButton*, 4> cmdOK{};
    std::array<QPushButton*, 2> cmdNew{};
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdAnimals = nullptr;
    QPushButton* cmdAnnuleer = nullptr;
    QWidget* PicFiche = nullptr;
    QWidget* PicHistoriek = nullptr;
    QMap<int, QLineEdit*> txtCust;  // by the index the card has always used
    QPlainTextEdit* txtRemarks = nullptr;  // txtCust(20)
    QComboBox* scboLang = nullptr;
    QMap<int, QToolButton*> img1;
    QLabel* lblHistName = nullptr;
    std::array<QRadioButton*, 3> OptPeriode{};
    QTableView* DBGridHistoriek = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdPrintHistory = nullptr;

protected:
    void Form_Load() override;
    void Activated() override;
    void CurrentRowChanged() override;
    void ListRefreshed() override;
    bool TabChanging(const QString& from, const QString& to) override;
    void RowDoubleClicked(int row) override;
    bool BeforeLeave() override;
    void Closing() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class CardSave { Done,
                          Held,  // a typed field another desk changed meanwhile: the card stays
                          Failed };
    // The right every write of the window asks inside its transaction: the register's own in
    // management mode (opened from the customer list menu); none in choice mode, which the
    // windows that need other rights open.
    const char* writeRight() const;
    void buildCard();
    void buildHistory();
    void applyMode();
    void loadCard();
    void showCard(qint64 key, const QVariantMap& stored, const QStringList& keepTyped);
    void setCardText(const QString& field, const QString& text);
    QVariantMap cardValues() const;
    QVariantMap typedOnCard() const;
    CardSave saveCard();
    QHash<qint64, QVariantMap> listedAsRead(const std::vector<qint64>& ids);
    void showHistory();
    QString field(int box) const;
    bool writeCell(qint64 key, const QString& field, const QVariant& value);
    void openGridCountryChooser(const QString& field, const QString& typed);

    QString m_nameFilter;
    bool m_initDone = false;
    bool m_adding = false;
    bool m_historyPrinting = false;
    qint64 m_cardKey = 0;
    QVariantMap m_cardLoaded;  // the customer as stored when the card showed it
    QVariantMap m_cardShown;   // the boxes' texts then: what differs from them was typed
    bool m_rowHeld = false;    // the list is being put back on the card's customer
    bool m_cardFilling = false;
    int m_period = 0;
    bool m_historyOpened = false;
    Recordset m_history;
    QStandardItemModel* m_historyModel = nullptr;
    QPointer<frmGetDataValue> m_chooser;
    struct Undo {
        qint64 key = 0;
        QString field;
        QVariant value;    // as the cell showed it before the write
        QVariant written;  // what the write stored
    } m_undo;
};
