#pragma once
#include "stays/clsDayPrice.h"
#include "stays/clsRoomsDayPrices.h"
#include "stays/ui/RowDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

class QAction;
class QMenuBar;

// Edits one stay of the reservation open in the editor: the cage, arrival and departure by half
// day, check-in and check-out time, the animals, a remark, the meal plan, the linked cage, the
// day price, the subtotal and the price of every day. The caller fills gDialogResult ("old" and
// the row's fields), calls Init and shows the dialog; OK hands back "new" with the fields (and
// the day prices to the editor); "Annuleren", Escape, the menu's "Sluiten" and the close box hand
// back "Cancel". In several-cages mode "Toevoegen kooien" writes one stay per ticked cage itself
// and hands back "AddAll".
class frmGetRent : public RowDialog {
    Q_OBJECT
public:
    explicit frmGetRent(QWidget* parent = nullptr);

    void Init(qint64 resId, qint64 itemId, qint64 rentId);
    // Puts the "new" outcome in gDialogResult and hands the day prices to the editor.
    void MakeResult();

    // Arrival and departure as the pickers and their half days show them.
    QDateTime Arrival() const;
    QDateTime Departure() const;
    int Days() const;
    double DayPrice() const { return m_dayPrice; }
    double DefaultPrice() const { return m_defaultPrice; }
    bool SeveralMode() const { return m_severalMode; }
    bool LinkActive() const;
    // The grid's days (date, price), as handed over at OK.
    clsDayPrices GridDayPrices() const;
    qint64 CurrentCage() const { return m_currentCage; }

    // Handlers, also run by the widgets.
    void cboItem_Click();
    void cboCommunicatingCage_Click();
    bool txtNumPersons_LostFocus();
    void txtNumPersons_Change();
    void txtOccupant_LostFocus();
    void dtDStart_LostFocus();
    bool dtDEnd_LostFocus();
    void DateChanged();
    bool txtPrice_LostFocus();
    bool txtSubTotaal_LostFocus();
    void cmdResetGrid_Click();
    void cmdResetAllGrid_Click();
    void lblDefaultPrice_DblClick();
    void Label1_Click();
    void List1_Click(int row);
    void FilterChanged();
    void cmdResetFilter_Click();
    void mnuInitialValues_Click();
    void cmdOK_Click();
    void cmdCancel_Click() override;
    void cmdAddAll_Click();
    // The day-price grid's editor: opens on a row with a text; Enter writes it (false when the
    // text is refused) and moves down; Escape drops it.
    void OpenCellEditor(int row, const QString& text);
    bool CloseCellEditor(bool moveDown);
    void CancelCellEditor();

    QComboBox* cboItem;
    QComboBox* cboAnimalType;
    QComboBox* cboCommunicatingCage;
    QDateEdit* dtDStart;
    QComboBox* cboFrom;
    QDateEdit* dtDEnd;
    QComboBox* cboTo;
    QCheckBox* chkTStart;  // the check box of the check-in time: unticked is no time
    QTimeEdit* dtTStart;
    QCheckBox* chkTEnd;
    QTimeEdit* dtTEnd;
    QLineEdit* txtNumPersons;
    QSpinBox* UpDownPersons;
    QLabel* lblOccupant;
    QLineEdit* txtOccupant;
    QLineEdit* txtDesc;
    QComboBox* cboPension;
    QLineEdit* txtPrice;
    QLineEdit* txtSubTotaal;
    QLabel* lblDefaultPrice;
    QFrame* Shape1;
    QLabel* Label8;
    QLabel* Label1;
    QGroupBox* Frame1;
    QComboBox* cboAnimalTypeFilter;
    QComboBox* cboCageType;
    QComboBox* cboCode;
    QPushButton* cmdResetFilter;
    QGroupBox* FrameDayPrices;
    QTableWidget* PricesGrid;
    QLineEdit* txtEdit;
    QPushButton* cmdResetGrid;
    QPushButton* cmdResetAllGrid;
    QGroupBox* FrameRooms;
    QListWidget* List1;
    QPushButton* cmdAddAll;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QMenuBar* menuBar;
    QAction* mnuInitialValues;
    QAction* mnuAddMoreCages;
    QAction* mnuClose;

    int m_iAnimals = 10;
    bool m_bNoValidation = false;
    bool m_LockCBO = false;
    qint64 m_Props = 0;
    clsRoomsDayPrices m_cRoomsDayPrices;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillFromResult();
    void fillCboItem();
    void fillLinkedCages();
    void fillCheckList();
    void setLayoutForMode();
    void setSeveralMode(bool on);
    void setLinkActive(bool active);
    void recalcDefault();
    void refreshCagePrice();
    void showStoredDayPrices();
    void showDayList(const clsDayPrices& days);
    void flatFill(double price);
    void dayPriceFromGrid();
    void setDayPrice(double price);
    void applyTypedDayPrice(double price);
    void updateForm(const clsCollection& room);
    StayFormValues formValues() const;
    void syncCurrentCage();
    void resetCurrentCage(qint64 cage);
    qint64 chosenCage() const;
    qint64 chosenLinkedCage() const;
    qint64 rateType() const;
    int animalCount() const;
    void setCount(int count);
    void finishCancel();
    bool inputCheck();

    qint64 m_resId = 0;
    qint64 m_itemId = 0;  // the stay's cage as opened
    qint64 m_rentId = 0;
    qint64 m_receivedItem = 0;
    qint64 m_receivedLinked = 0;
    QDate m_openedFrom, m_openedTo;
    qint64 m_minPersons = 1;
    qint64 m_pension = 0;
    double m_dayPrice = 0;
    double m_defaultPrice = 0;
    double m_notedPrice = 0;
    int m_timeTotal = 0;
    bool m_loading = false;
    bool m_severalMode = false;
    bool m_linkActive = true;
    bool m_dayPricesLocked = false;
    bool m_closing = false;
    qint64 m_currentCage = 0;
    int m_editRow = -1;
    clsDayPrices m_computed;  // the latest price calculation
    clsDayPrices m_shown;     // what the grid was last filled from
};
