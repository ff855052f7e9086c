#pragma once
#include "relations/AnimalEdit.h"

#include "core/ui/DateBox.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class Supercombo;

// A date box that may be empty: its lowest date stands for "no date" and shows blank; Delete or
// Backspace on a selected date empties it.
class NullDateEdit : public DateBox {
    Q_OBJECT
public:
    explicit NullDateEdit(QWidget* parent = nullptr);
    QDate Date() const;  // invalid when empty
    void SetDate(const QDate& d);
    // The date the box shows for d: invalid (empty) for none or a date it cannot show.
    QDate ShownFor(const QDate& d) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The fields of one animal as the editor's animal page and the animal card show them, with the
// change flags of every field (compared with the animal as loaded). The window around it decides
// what a change enables (the page's "Reset", the card's "Bewaar") through changesChanged().
class AnimalForm : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int vaccinations = 3;  // rows of vaccinations shown (the card has two)
        bool ownFood = true;   // the "Eten zelf meegebracht" box
        // A vaccination without a date shows the name the animal's type requires, and choosing
        // another type fills in that type's names (the editor's page).
        bool typeVaccinations = true;
        // Vaccinations, remarks and medicines behind the tab strip (the page) or in frames (the card).
        bool tabs = true;
        // The race is checked when the race box is left (the page).
        bool raceValidate = true;
    };
    explicit AnimalForm(const Options& options, QWidget* parent = nullptr);

    // FillcboAnimalType: every type, inactive ones too. FillcboAnimalRace: the races of the type
    // chosen now (the race's text stays). Errors are shown titled "<window>: FillcboAnimalType"
    // (or Race) and the fill goes on.
    void FillTypes();
    void FillRaces();
    // Shows an animal; the change flags then compare with it (with a blank record when
    // hasAnimal is false) and are all cleared.
    void ShowAnimal(const clsAnimalData& d, bool hasAnimal);
    // Shows onScreen (the animal as stored after a save, with the values held back as typed)
    // while the flags compare with stored: a field shown as typed over another desk's value keeps
    // its flag set, so the next save writes it.
    void ShowSaved(const clsAnimalData& onScreen, const clsAnimalData& stored);
    // Empties every field and clears the flags (ClearAnimalFields without the buttons).
    void ClearFields();
    // Enables (false) or disables (true) every field.
    void LockFields(bool lock);
    // Writes the fields into d (its ID, owner and whatever the form does not show stay). For a
    // stored animal only the fields whose flag is set are read; the others keep the values as
    // loaded. With dropNameWithoutDate a vaccination name without a date is not kept.
    void ReadInto(clsAnimalData& d, bool dropNameWithoutDate) const;
    // One of "M" and "V" is chosen.
    bool SexChosen() const;

    AnimalChanges& Changes() { return m_changes; }
    const AnimalChanges& Changes() const { return m_changes; }
    // The window's name for the titles of messages.
    void SetWindowName(const QString& name) { m_window = name; }

    // --- The handlers, as the user's actions run them (tests call them too).
    void cboAnimalType_Click();
    // Leaving the type box: the races refilled when a type is chosen; a type that is no item is
    // refused ("Type staat niet in lijst") and the focus goes back. Answers whether it may be left.
    bool cboAnimalType_Validate();
    void cboAnimalRace_Click();
    void cboAnimalRace_Validate();
    // ShowVaccinations: the loaded animal's vaccinations (fromLoaded) or the names required by
    // the type chosen now, with the dates emptied.
    void ShowVaccinations(bool fromLoaded);

    // --- Controls (names as the program has always called them).
    QLineEdit* txtName = nullptr;
    Supercombo* cboAnimalType = nullptr;
    Supercombo* cboAnimalRace = nullptr;
    NullDateEdit* DTPickerBirthdate = nullptr;
    QLineEdit* txtChip = nullptr;
    QLineEdit* txtColor = nullptr;
    QLineEdit* txtAltitude = nullptr;
    QRadioButton* optMale = nullptr;
    QRadioButton* optFemale = nullptr;
    QRadioButton* OptionCastrated = nullptr;
    QRadioButton* OptionNotCastrated = nullptr;
    QRadioButton* OptLongHair = nullptr;
    QRadioButton* optShortHair = nullptr;
    QCheckBox* chkOwnFood = nullptr;  // none on the card
    std::array<NullDateEdit*, 3> DTPickerVaccination{};
    std::array<QLineEdit*, 3> txtVaccination{};
    QPlainTextEdit* txtRemarks = nullptr;
    QPlainTextEdit* txtMedicines = nullptr;
    QTabBar* TabStripAnimal = nullptr;     // with tabs only
    QStackedWidget* PicAnimalTab = nullptr;  // its three panels

signals:
    // A flag was set or cleared by the user's edit.
    void changesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void changed() { emit changesChanged(); }
    void setPair(QRadioButton* yes, QRadioButton* no, bool value);
    static void clearPair(QRadioButton* a, QRadioButton* b);
    // Sets a date's flag from the box, a stored date the box cannot show counting as shown.
    void dateFlag(const NullDateEdit* box, AnimalChanges::Field f);
    QString typeKey() const;
    QString raceKey() const;
    void selectRace(qint64 raceId);

    Options m_opt;
    AnimalChanges m_changes;
    clsAnimalData m_shown;  // the animal as last shown (the loaded record)
    QString m_window;
    bool m_loading = false;
    QString m_lastTypeKey;  // the type key the flags last saw
};
