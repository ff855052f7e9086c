/*
 * Keeps, for each pair of a cage and an animal type, the most animals that cage takes. The
 * constructor builds the widgets, fills the cage-type combo, the animal-type tick list and the
 * overview grid, and records for each grid row the cage ID and for each column the type ID.
 * Changing the combo refills the cage tick list. Each of the three edit buttons passes the ticked
 * IDs to CageAnimalTypes, then calls ShowLabels and FillGrid so the labels and overview show what
 * is now stored.
 */
#include "masterdata/ui/frmCageToAnimal.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/Rights.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/modForms.h"
#include "masterdata/CageAnimalTypes.h"
#include "masterdata/CageLinks.h"
#include "masterdata/MasterGridSaves.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {
// Serves as the object name, as the source named in error reports and as the message-box title.
const QString kWindow = u"frmCageToAnimal"_s;

// Replaces every line of the list. Each line is unchecked and carries its ID in Qt::UserRole,
// which Ticked reads back.
void fillTicks(QListWidget* list, const ChoiceList& choices)
{
    list->clear();
    for (const Choice& c : choices) {
        auto* item = new QListWidgetItem(c.text, list);
        item->setData(Qt::UserRole, c.data);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}
}  // namespace

frmCageToAnimal::frmCageToAnimal(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Dieren per kooi"_s);
    cboCageTypes = new QComboBox(this);
    lstCages = new QListWidget(this);
    lstAnimalTypes = new QListWidget(this);
    txtAnimalCount = new QLineEdit(this);
    txtAnimalCount->setAlignment(Qt::AlignRight);
    // Only whole numbers can be typed. The event filter installed next lets a key move the focus
    // away from this box.
    modForms::InstallNumericFilter(txtAnimalCount, modForms::WholeNumber);
    txtAnimalCount->installEventFilter(this);
    cmdSetAnimalCount = new QPushButton(u"Bewaar"_s, this);
    cmdClearCageData = new QPushButton(u"Wis de kooi-gegevens voor de geselecteerde dieren"_s, this);
    cmdClearAnimalData = new QPushButton(u"Wis diersoort-gegevens voor de gesecteerde kooien"_s, this);
    cmdClose = new QPushButton(u"Sluiten"_s, this);
    lblCageAnimal = new QLabel(this);
    lblAnimals = new QLabel(this);
    MSHFlexGrid1 = new QTableWidget(this);
    MSHFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* g = new QGridLayout(this);
    g->addWidget(cboCageTypes, 0, 0);
    g->addWidget(new QLabel(u"Kooien "_s, this), 1, 0);
    g->addWidget(lstCages, 2, 0, 4, 1);
    g->addWidget(new QLabel(u"Dieren (soort)"_s, this), 1, 1);
    g->addWidget(lstAnimalTypes, 2, 1, 4, 1);
    g->addWidget(new QLabel(u"aantal Dieren"_s, this), 1, 2);
    g->addWidget(txtAnimalCount, 2, 2);
    g->addWidget(cmdSetAnimalCount, 3, 2);
    g->addWidget(lblCageAnimal, 4, 2);
    g->addWidget(lblAnimals, 5, 2);
    g->addWidget(cmdClearCageData, 6, 0, 1, 2);
    g->addWidget(cmdClearAnimalData, 7, 0, 1, 2);
    g->addWidget(MSHFlexGrid1, 8, 0, 1, 3);
    g->addWidget(cmdClose, 9, 2);
    g->setRowStretch(8, 1);
    // Without the PRICES right, the three edit buttons stay disabled. Their handlers check
    // isEnabled again, so a direct call cannot store anything either.
    const bool edit = gUser.HasRight(QLatin1String(RightCode::PRICES));
    for (QPushButton* b : {cmdSetAnimalCount, cmdClearCageData, cmdClearAnimalData})
        b->setEnabled(edit);
    resize(760, 640);

    // A database error is reported and the window still opens, holding whatever was filled before
    // the error.
    try {
        for (const Choice& c : CageAnimalTypes::CageTypesWithCages(*gDB))
            cboCageTypes->addItem(c.text, c.data);
        fillTicks(lstAnimalTypes, MasterGridSaves::ActiveAnimalTypeChoices(*gDB));
        const ChoiceList cages = CageLinks::BoardCages(*gDB);
        const ChoiceList types = MasterGridSaves::ActiveAnimalTypeChoices(*gDB);
        MSHFlexGrid1->setRowCount(cages.size());
        MSHFlexGrid1->setColumnCount(types.size());
        for (int r = 0; r < cages.size(); ++r) {
            MSHFlexGrid1->setVerticalHeaderItem(r, new QTableWidgetItem(cages.at(r).text));
            // m_rowCages runs parallel to the grid rows, and m_colTypes to the columns: row r
            // shows cage m_rowCages[r]. FillGrid depends on both lists.
            m_rowCages << cages.at(r).data.toLongLong();
        }
        for (int c = 0; c < types.size(); ++c) {
            MSHFlexGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(types.at(c).text));
            m_colTypes << types.at(c).data.toLongLong();
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"Form_Load"_s, e.number, e.description);
    }
    // The combo was filled before this connection existed, so the call below fills the cage list
    // for the entry the combo opened on.
    connect(cboCageTypes, &QComboBox::currentIndexChanged, this, [this] { cboCageTypes_Click(); });
    cboCageTypes_Click();
    FillGrid();
    ShowLabels();
    connect(lstCages, &QListWidget::currentRowChanged, this, [this] { ShowLabels(); });
    connect(lstAnimalTypes, &QListWidget::currentRowChanged, this, [this] { ShowLabels(); });
    connect(cmdSetAnimalCount, &QPushButton::clicked, this, [this] { cmdSetAnimalCount_Click(); });
    connect(cmdClearCageData, &QPushButton::clicked, this, [this] { cmdClearCageData_Click(); });
    connect(cmdClearAnimalData, &QPushButton::clicked, this, [this] { cmdClearAnimalData_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

QList<qint64> frmCageToAnimal::Ticked(const QListWidget* list)
{
    QList<qint64> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids << list->item(i)->data(Qt::UserRole).toLongLong();
    return ids;
}

void frmCageToAnimal::cboCageTypes_Click()
{
    try {
        // With no current entry (an empty combo), the cage list is left empty.
        fillTicks(lstCages, cboCageTypes->currentIndex() < 0 ? ChoiceList{}
                                                             : CageAnimalTypes::CagesOfType(*gDB, cboCageTypes->currentData().toLongLong()));
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cboCageTypes_Click"_s, e.number, e.description);
    }
}

void frmCageToAnimal::ShowLabels()
{
    // Uses the highlighted lines, not the ticked ones. Both labels are cleared first, so without a
    // highlighted cage and type they stay empty.
    const QListWidgetItem* cage = lstCages->currentItem();
    const QListWidgetItem* type = lstAnimalTypes->currentItem();
    lblCageAnimal->clear();
    lblAnimals->clear();
    if (!cage || !type)
        return;
    try {
        const std::optional<qint64> max =
            CageAnimalTypes::MaxAnimals(*gDB, type->data(Qt::UserRole).toLongLong(), cage->data(Qt::UserRole).toLongLong());
        // When no maximum is stored for the pair, "-" is shown.
        lblAnimals->setText(max ? QString::number(*max) : u"-"_s);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"ShowLabels"_s, e.number, e.description);
    }
    // Example: cage "K1" with type "Hond" gives "K1 - Hond". This runs even after a database
    // error.
    lblCageAnimal->setText(cage->text() + u" - "_s + type->text());
}

void frmCageToAnimal::FillGrid()
{
    try {
        // All stored maxima are read at once, then each cell is looked up by its (cage, type)
        // pair. A pair with no entry shows an empty cell.
        const auto all = CageAnimalTypes::AllMaxima(*gDB);
        // Rows and columns are fixed by the constructor, so this only rewrites the cell texts.
        // Cages or types added later appear when the window is opened again.
        for (int r = 0; r < m_rowCages.size(); ++r)
            for (int c = 0; c < m_colTypes.size(); ++c) {
                const auto it = all.constFind({m_rowCages.at(r), m_colTypes.at(c)});
                auto* item = new QTableWidgetItem(it == all.constEnd() ? QString() : QString::number(it.value()));
                item->setTextAlignment(Qt::AlignCenter);
                MSHFlexGrid1->setItem(r, c, item);
            }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"FillGrid"_s, e.number, e.description);
    }
}

void frmCageToAnimal::cmdSetAnimalCount_Click()
{
    // An empty or blank box does nothing, and neither does the call when the user lacks the right.
    if (txtAnimalCount->text().trimmed().isEmpty() || !cmdSetAnimalCount->isEnabled())
        return;
    const std::optional<qint64> count = CageAnimalTypes::ReadCount(txtAnimalCount->text());
    // ReadCount gives no value when it refuses the text. The refusal is shown, and the text is
    // selected so it can be typed over.
    if (!count) {
        Msg::Box(CageAnimalTypes::CountRefusal(txtAnimalCount->text()), kWindow, Msg::Ok, Msg::Critical);
        txtAnimalCount->setFocus();
        txtAnimalCount->selectAll();
        return;
    }
    try {
        // Both ticked ID lists are passed. With nothing ticked in either list, no pair is named.
        CageAnimalTypes::SetMaxAnimals(*gDB, Ticked(lstAnimalTypes), Ticked(lstCages), *count);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdSetAnimalCount_Click"_s, e.number, e.description);
    }
    // Refreshes even after a database error, so the labels and grid show what was actually stored.
    ShowLabels();
    FillGrid();
}

void frmCageToAnimal::cmdClearCageData_Click()
{
    if (!cmdClearCageData->isEnabled())
        return;
    try {
        // Only the ticked animal types are passed. The cage ticks play no part here.
        CageAnimalTypes::ClearAnimalTypes(*gDB, Ticked(lstAnimalTypes));
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdClearCageData_Click"_s, e.number, e.description);
    }
    ShowLabels();
    FillGrid();
}

void frmCageToAnimal::cmdClearAnimalData_Click()
{
    if (!cmdClearAnimalData->isEnabled())
        return;
    try {
        // Only the ticked cages are passed. The animal-type ticks play no part here.
        CageAnimalTypes::ClearCages(*gDB, Ticked(lstCages));
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdClearAnimalData_Click"_s, e.number, e.description);
    }
    ShowLabels();
    FillGrid();
}

bool frmCageToAnimal::eventFilter(QObject* watched, QEvent* event)
{
    // An event that modForms::MoveFocusOnKey handles on the count box is consumed. Every other
    // event goes to the default handling.
    if (watched == txtAnimalCount && modForms::MoveFocusOnKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}
