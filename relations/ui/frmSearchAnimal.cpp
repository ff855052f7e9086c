/*
 * Lists animals to choose one from, on top of the shared filter-list window. Init stores the owner
 * and the excluded animals and narrows the list to them. Form_Load opens the list page and reads
 * it. Each filter or clear comes back through FilterBase, which sets the scope again. "Overnemen"
 * hands the current key to TakeOver.
 */
#include "relations/ui/frmSearchAnimal.h"

#include "core/db/Database.h"
#include "relations/AnimalEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

frmSearchAnimal::frmSearchAnimal(QWidget* parent)
    : frmFilterList(u"frmSearchAnimal"_s, u"Dieren"_s, AnimalList::MakeList(Database::Main()),
                    {{u"AnimalName"_s, u"Naam"_s, {u"tblAnimals.AnimalName"_s}}}, parent)
{
    SetKeepsPlace(true);
    Picture1->setStyleSheet(u"#Picture1 { background-color: #FFFFE0; }"_s);
    Picture1->setAttribute(Qt::WA_StyledBackground, true);
    txtZoek[0]->setToolTip(u"Voor het zoeken kan je gebruik maken van wildcards\n"
                           "Hierbij vervang je één willekeurig teken door '?'\n"
                           "een willekeurige tekenreeks door '*'"_s);
    cmdOK = new QPushButton(u"Overnemen"_s, PicGrid);
    cmdOK->setObjectName(u"cmdOK"_s);
    listButtons->addWidget(cmdOK);
    cmdClose->setText(u"Annuleren"_s);
    // A list with no current row gives key 0, and then nothing is handed over.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (CurrentKey() != 0)
            TakeOver(CurrentKey());
    });
    FormatGrid({u"AnimalID"_s, u"AnimalTypeID"_s, u"AnimalRaceID"_s, u"OwnerID"_s});
}

void frmSearchAnimal::Init(qint64 ownerId, const QList<qint64>& excluded)
{
    m_ownerId = ownerId;
    m_excluded = excluded;
    // The chosen animal is reset, so a window that is opened again starts with none.
    m_gID = 0;
    AnimalList::SetScope(List(), m_ownerId, m_excluded);
}

void frmSearchAnimal::Form_Load()
{
    SelectTab(u"Lijst"_s);
    RefreshList();
}

void frmSearchAnimal::ListRefreshed() { cmdOK->setEnabled(List().Count() > 0); }

bool frmSearchAnimal::FilterBase(bool clearing)
{
    // The search keeps to the owner; clearing it shows every animal of every owner. The animals
    // left out at opening (already in the stay) stay out whatever the filter.
    AnimalList::SetScope(List(), clearing ? 0 : m_ownerId, m_excluded);
    // The answer is true only for a search (not a clear) within a nonzero owner; owner 0 or a
    // clear answers false.
    return !clearing && m_ownerId != 0;
}
