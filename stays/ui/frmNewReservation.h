#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

// What the new-reservation dialog offers for one cage, read from the tables. Kept apart from the
// widgets so the rules can be checked without a screen.
namespace NewReservation {
struct Choice {
    qint64 id = 0;
    QString name;
    int max = 1;  // animals the choice takes
};
// The animal types the cage takes (with CAGE_UNIQUE_ANIMALTYPE "YES" only its own type, with
// its MaxPersons), active ones sorted by name. Throws DbError.
QList<Choice> AnimalTypes(qint64 cageId);
// The cages linked to the cage that a stay from..to may take as its linked cage by the rule of a
// free cage (active, held by no stay, not out of order), with their MaxPersons. Throws DbError.
QList<Choice> LinkedCages(qint64 cageId, const QDateTime& from, const QDateTime& to);
// Every rate type in key order. Throws DbError.
QList<Choice> RateTypes();
// The departure: 12:00 of the arrival day when leaving the same day, else the arrival's date plus days
// at 00:00 (ampmIndex 0) or 12:00 (1).
QDateTime Departure(const QDateTime& arrival, int days, bool sameDay, int ampmIndex);
// "ddd dd/mm/yyyy AM - ddd dd/mm/yyyy PM"; the arrival alone when leaving the same day; empty
// when daysText is empty.
QString PeriodText(const QDateTime& arrival, const QString& daysText, int ampmIndex, bool sameDay);
}

// Asks whether a new reservation is to be made on a free half day of a cage, and what its first
// stay needs. Writes nothing: the caller reads the controls after "Ja" (Accepted).
class frmNewReservation : public QDialog {
    Q_OBJECT
public:
    inline static const QString kTitle = QStringLiteral("Wens je een nieuwe reservatie aan te maken ?");
    inline static const QString kTooManyAnimals = QStringLiteral("Aantal dieren is maximaal ");

    explicit frmNewReservation(QWidget* parent = nullptr);

    // Set by the caller before Load.
    QString m_txtRoom;
    QString m_Type;
    QDateTime m_DateFrom;
    qint64 m_ItemID = 0;
    qint64 m_PreferedAnimalTypeID = 0;
    qint64 m_ConnectID = 0;  // in: linked cage to preselect; out after "Ja": the chosen one, 0 for none

    // Fills the controls for the variables above; a failing read is shown and leaves its list empty.
    void Load();

    // What the caller reads after "Ja".
    int Animals() const;
    qint64 AnimalTypeID() const;  // 0 when none
    int Days() const;
    qint64 RateTypeID() const;
    QDateTime DateTo() const;
    int MaxAnimals() const { return m_maxAnimals; }

    // The input rules, also run by the widgets' signals.
    void txtDagen_LostFocus();
    void scboAnimalType_LostFocus();
    void cboConnect_Click();
    // False (with the message) when the count was above the maximum.
    bool txtNumAnimals_LostFocus();
    void chkSameDay_Click();
    void RefreshDate();

    QLabel* lblTitle;
    QLabel* lblRoom;
    QLabel* lblType;
    QLineEdit* txtDagen;  // the up and down arrows count it up and down
    QCheckBox* chkSameDay;
    QComboBox* cboAMPM;
    QLabel* lblDate;
    QLabel* lblAnimalType;
    QComboBox* scboAnimalType;  // item data: "_" and the animal type ID
    QLineEdit* txtNumAnimals;   // the arrows count it between 1 and the maximum
    QComboBox* cboConnect;      // item data: the linked cage ID, 0 for the empty item
    QLabel* lblCboConnect;
    QComboBox* cboRate;  // item data: RateTypeID
    QLabel* lblRate;
    QPushButton* cmdYes;
    QPushButton* cmdNo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kMaxDays = 9999;
    // Enter moves on: from the days to the animal type, from the animals to the rate (or "Ja"),
    // from any other field to the next one. It never books.
    bool enterPressed(QObject* watched);
    static void stepNumber(QLineEdit* field, int step, int max);
    void setMax(int max);
    int typeMax() const;
    QHash<QString, int> m_typeMax;    // "_" + AnimalTypeID -> maximum
    QHash<qint64, int> m_connectMax;  // linked cage -> MaxPersons
    bool m_loaded = false;            // Load ran: the linked cages follow the dates
    // The linked cages offered for the stay as the controls now give it.
    void fillLinkedCages();
    int m_maxAnimals = 1;
};
