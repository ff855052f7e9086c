#include "relations/ui/frmAnimal.h"

#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/Supercombo.h"
#include "relations/AnimalEdit.h"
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
    for (QPushButton* b : {cmdSave, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Form, &AnimalForm::changesChanged, this, [this] { cmdSave->setEnabled(Form->Changes().Any()); });
    Form->FillTypes();
    Form->LockFields(false);
    cmdSave->setEnabled(false);
    resize(640, 560);
}

void frmAnimal::Load(qint64 id)
{
    m_animalId = id;
    std::optional<clsAnimalData> d;
    try {
        d = AnimalCard::Load(Database::Main(), id);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindow + u": AnimalID"_s);
    }
    if (d) {
        Form->ShowAnimal(*d, true);
    } else {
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
    clsAnimalData d;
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
    try {
        m_animalId = AnimalCard::Save(Database::Main(), m_animalId, d);
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdSave_Click"_s, Msg::Ok, Msg::Critical);
        return false;
    }
    return true;
}
