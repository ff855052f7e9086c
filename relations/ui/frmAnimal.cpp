#include "relations/ui/frmAnimal.h"

#include "core/app/CUser.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/ui/Supercombo.h"
#include "relations/AnimalEdit.h"
#include "relations/clsAnimals.h"
#include "relations/ui/AnimalForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmAnimal"_s;
std::function<void(QDialog&)>& modalRunner()
{
    static std::function<void(QDialog&)> r;
    return r;
}
}

void frmAnimal::SetModalRunner(std::function<void(QDialog&)> runner) { modalRunner() = std::move(runner); }

frmAnimal::frmAnimal(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Beschrijving Dier"_s);
    auto* v = new QVBoxLayout(this);
    AnimalForm::Options o;
    o.vaccinations = 2;
    o.ownFood = false;
    o.typeVaccinations = false;
    o.tabs = false;
    o.raceValidate = false;
    Form = new AnimalForm(o, this);
    Form->SetWindowName(kWindow);
    v->addWidget(Form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSave = new QPushButton(u"Bewaar"_s, this);
    cmdSave->setObjectName(u"cmdSave"_s);
    cmdCancel = new QPushButton(u"Annuleer"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {cmdSave, cmdCancel})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Form, &AnimalForm::changesChanged, this, [this] { cmdSave->setEnabled(Form->Changes().Any()); });
    Form->FillTypes();
    Form->LockFields(false);
    cmdSave->setEnabled(false);
    resize(640, 560);
}

frmAnimal::~frmAnimal() = default;

void frmAnimal::Load(qint64 id)
{
    m_animalId = id;
    m_animal = std::make_unique<clsAnimals>(Database::Main());
    bool found = false;
    try {
        found = id != 0 && m_animal->LoadData(id);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": AnimalID"_s);
    }
    if (found) {
        Form->ShowAnimal(m_animal->OriginalAnimalData, true);
    } else {
        // A new animal: what the card saves is added as a new row. An animal that is no longer
        // stored is not added again: its save finds it gone and says so.
        m_animal = std::make_unique<clsAnimals>(Database::Main());
        m_animal->AnimalData().AnimalID = id;
        Form->ClearFields();
        clsAnimalData blank;
        blank.SetBlank();
        Form->Changes().Start(blank, false);
    }
    cmdSave->setEnabled(false);
}

void frmAnimal::SetAnimalID(qint64 id)
{
    Load(id);
    if (m_mode == 1) {
        if (modalRunner())
            modalRunner()(*this);
        else
            exec();
    } else {
        show();
    }
}

bool frmAnimal::cmdSave_Click()
{
    if (!cmdSave->isEnabled())
        return false;
    clsAnimalData& d = m_animal->AnimalData();
    Form->ReadInto(d, false);
    const QStringList problems = AnimalCard::Check(d, Form->SexChosen());
    if (!problems.isEmpty()) {
        if (d.AnimalTypeID == 0)
            Form->cboAnimalType->Combo1->setFocus();
        else if (!Form->SexChosen())
            Form->optFemale->setFocus();
        else
            Form->txtName->setFocus();
        Msg::Box(problems.join(u"\n"_s), kWindow);
        return false;
    }
    Database& db = Database::Main();
    clsAnimals::Written written;
    try {
        TransGuard guard(db, true);
        // The card belongs to the customer register: its right as it stands now, inside the write.
        WriteRight::Require(db, {RightCode::CUSTOMERS});
        written = m_animal->Write(AnimalCard::Columns());
        guard.Commit();
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdSave_Click"_s, Msg::Ok, Msg::Critical);
        return false;
    }
    // Told only now that the write transaction is over.
    const QString name = d.AnimalName.trimmed().isEmpty() ? u"???"_s : d.AnimalName.trimmed();
    if (written.outcome.gone) {
        // Nothing was written; the typed data stays on the card, and "Bewaar" waits for new typing.
        cmdSave->setEnabled(false);
        Msg::Box(AnimalEdit::GoneMessage(name), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    m_animal->Take(written);
    m_animalId = m_animal->AnimalData().AnimalID;
    // The card shows the animal as stored now (another desk's changes included) but for what was
    // held back, which stays as typed and still counts as changed.
    Form->ShowSaved(m_animal->AnimalData(), m_animal->OriginalAnimalData);
    cmdSave->setEnabled(Form->Changes().Any());
    if (!written.outcome.HeldBack())
        return true;
    Msg::Box(AnimalEdit::ConflictMessage(db, name, written.outcome.conflicts, written.outcome.broken), u"Bewaren"_s, Msg::Ok,
             Msg::Warning);
    return false;
}
