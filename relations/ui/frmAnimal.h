#pragma once
#include <QDialog>
#include <functional>

class AnimalForm;
class QPushButton;

// "Beschrijving Dier": the card of one animal, read and written by itself (two vaccinations, no
// owner, no own food). "Bewaar" is enabled while a field differs from the animal as loaded.
class frmAnimal : public QDialog {
    Q_OBJECT
public:
    explicit frmAnimal(QWidget* parent = nullptr);

    // 1: the next showing is modal; any other value: modeless (the default).
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    // Fills the card with the animal (0: an empty card for a new one) and shows it with the
    // current mode (a modal showing returns when the card closes).
    void SetAnimalID(qint64 id);
    qint64 AnimalID() const { return m_animalId; }
    // Fills the card without showing it.
    void Load(qint64 id);

    // "Bewaar": checks type, sex and name (every message in one box), then updates or inserts
    // the row. Answers whether it was written. Does nothing while disabled.
    bool cmdSave_Click();

    // Tests: replaces the modal showing.
    static void SetModalRunner(std::function<void(QDialog&)> runner);

    AnimalForm* Form = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    qint64 m_animalId = 0;
    int m_mode = 0;
};
