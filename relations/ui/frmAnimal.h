#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class AnimalForm;
class QPushButton;
class clsAnimals;

// "Beschrijving Dier": the card of one animal, read and written by itself (two vaccinations, no
// owner, no own food). "Bewaar" is enabled while a field differs from the animal as loaded.
class frmAnimal : public QDialog {
    Q_OBJECT
public:
    explicit frmAnimal(QWidget* parent = nullptr);
    ~frmAnimal() override;

    // 1: the next showing is modal; any other value: modeless (the default).
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    // Fills the card with the animal (0: an empty card for a new one) and shows it with the
    // current mode (a modal showing returns when the card closes).
    void SetAnimalID(qint64 id);
    qint64 AnimalID() const { return m_animalId; }
    // Fills the card without showing it.
    void Load(qint64 id);

    // "Bewaar": checks type, sex and name (every message in one box), then inserts the row, or
    // writes the fields the user changed (each only while it still holds what the card read:
    // another desk's value stays and is named, the typed value stays on the card, and "Bewaar"
    // then writes it). An animal deleted at another desk is not added again. Answers whether
    // everything typed was written. Does nothing while disabled.
    bool cmdSave_Click();

    // Tests: replaces the modal showing.
    static void SetModalRunner(std::function<void(QDialog&)> runner);

    AnimalForm* Form = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    std::unique_ptr<clsAnimals> m_animal;  // the animal as read, and as typed when saved
    qint64 m_animalId = 0;
    int m_mode = 0;
};
