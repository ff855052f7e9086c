#pragma once
#include "masterdata/CagePriceLists.h"

#include <QColor>
#include <QDialog>
#include <functional>

class frmGetDate;

class QComboBox;
class QGroupBox;
class QListWidget;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QPushButton;

// "Kooiprijzen": the 30 day prices of one price list, cage type (or the garages) and rate type,
// with the list's weekday split and long-stay discount. Without the right PRICES everything is
// shown read-only.
class frmCagePricesType : public QDialog {
    Q_OBJECT
public:
    explicit frmCagePricesType(QWidget* parent = nullptr);

    QComboBox* cboDates;
    QListWidget* ListRoomType;
    QListWidget* ListRates;
    // Price boxes by [animals - 1][season * 2 + weekend]; the named arrays point into it.
    QLineEdit* box[5][6];
    QLineEdit *txtPrijsLSMa[5], *txtPrijsLSWe[5], *txtPrijsMSMa[5], *txtPrijsMSWe[5], *txtPrijsHSMa[5], *txtPrijsHSWe[5];
    QRadioButton* Option1[14];  // weekday j: 2j "Week", 2j+1 "WE"
    QSpinBox* UpDown1;          // nights
    QLineEdit* txtDiscount;
    QRadioButton* OptKorting[2];
    QGroupBox* fraCodering;  // the colour legend of the price boxes
    QPushButton *cmdNew, *cmdNewCopy, *cmdChangeDate, *cmdDelete, *cmdSave, *cmdClose;

    double m_BasePrice = CagePriceLists::kFallbackPrice;
    int m_Days = CagePriceLists::kAllWeekDays;
    QDate m_ListDate;
    bool m_Changed = false;
    bool m_Loading = false;
    bool m_ReadOnly = false;

    static const QColor kBaseColour;     // a box showing the base price of an unstored cell
    static const QColor kChangedColour;  // a changed box

    void ShowListOfRates();
    void ShowListOfRoomTypes();
    void ShowListOfDates(qint64 selectId = 0);
    void ShowPriceList();
    void FillPrices();
    void BoxLeft(int row, int col);
    void DiscountLeft();
    void MarkChanges();
    void cmdSave_Click();
    // Saves the list's settings and the prices shown, all or nothing; false (told why, the
    // edits kept on screen) when nothing was stored.
    bool Save();
    // The list commands with the date and base price the date dialog would hand back.
    void NewList(const QDate& date, const QString& basePrice, bool copy);
    void ChangeDate(const QDate& date, const QString& basePrice);
    void cmdDelete_Click();

    qint64 SelectedListId() const;
    qint64 SelectedCageType() const;  // -1 when none
    qint64 SelectedRate() const;
    QColor BoxColour(int row, int col) const;

    // Runs the start-date dialog; without one set, modally. Answers the dialog's result.
    std::function<int(frmGetDate&)> m_RunDateDialog;

    // Closing with unsaved edits asks first, as choosing another list, cage type or rate type does.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // What became of the edits on screen before another list, cage type or rate type shows.
    enum class Leave { Unchanged,  // there were none
                       Saved,
                       Dropped,
                       Stay };  // "Annuleren", or the save failed: the window stays as it was
    // With unsaved edits, asks "Wijzigingen opslaan?" (Ja, Nee, Annuleren); showPrevious first
    // puts back the choice the edits belong to.
    Leave leaveShown(const std::function<void()>& showPrevious);
    void listChosen(QListWidget* list, int row, int& shown);
    void setList(int index);
    void askDate(bool copy, bool change);
    void setBox(int row, int col, const QString& text, const QColor& colour);
    void enableListControls(bool on);
    void noListMessage();

    QList<CagePriceLists::ListHead> m_lists;
    // The list's settings and the prices as shown, which a save compares with what is stored.
    CagePriceLists::PricesRead m_read;
    QString m_memText[5][6];
    QColor m_memColour[5][6];
    bool m_memWeek[7] = {};
    bool m_memKorting0 = true;
    int m_memNights = 0;
    QString m_memDiscount;
    // The choices whose prices are on screen.
    int m_shownList = -1;
    int m_shownType = -1;
    int m_shownRate = -1;
    bool m_Reselecting = false;
    QLineEdit* m_focusBox = nullptr;  // the box that has (or last had) the focus, and its text then
    QString m_textAtFocus;
};
