#pragma once
#include "masterdata/Seasons.h"

#include <QDialog>
#include <QVariant>
#include <optional>

class QListWidget;
class QLineEdit;
class QDateEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;

// "Speciale periodes": the season periods. Without the right PERIODS the periods are shown
// read-only.
class frmPeriods : public QDialog {
    Q_OBJECT
public:
    explicit frmPeriods(QWidget* parent = nullptr);

    QListWidget* List1;
    QLineEdit* txtNaam;
    // A date that may be empty: the tick box beside each picker says whether it is set.
    QDateEdit* DTPFrom;
    QCheckBox* chkFrom;
    QDateEdit* DTPTo;
    QCheckBox* chkTo;
    QRadioButton* Option1[2];  // 0 "Hoog", 1 "Midden"
    QPushButton* cmdNew;
    QPushButton* cmdChange;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;

    QVariant m_PeriodID;  // null while a new period is entered
    bool m_ReadOnly = false;

    void FillList();
    void List1_Click();
    void FieldsChanged();
    void cmdNew_Click();
    void cmdCancel_Click();
    void cmdChange_Click();
    void cmdDelete_Click();

private:
    void readPeriod(qint64 id);
    void clearFields();
    bool m_filling = false;
    // The period as the fields were filled from it: a change or delete compares with it.
    std::optional<Seasons::Period> m_read;
};
