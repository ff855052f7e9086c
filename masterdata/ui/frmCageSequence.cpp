/*
 * Edits the cage list in a grid on the first tab and the cages' display order on the second. The
 * grid is a clsComboGrid loaded from MasterGridSaves queries, and saveRooms is the gate before any
 * tab switch to the order, before a types window opens and before the window closes; a failed save
 * keeps the typed list on screen. The order tab gets its lines from CageSequence, changes them
 * with the four arrow buttons through CageSequence::Apply, and stores them with SaveOrder together
 * with the order read at load. m_Switching keeps tab changes made in code from re-entering
 * SelectTab, and m_KeepList keeps an unsaved list from being reloaded over. done saves the list
 * once, then tidies the sequence rows and stores the window's place.
 */
#include "masterdata/ui/frmCageSequence.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/db/mDbUpdate.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/modForms.h"
#include "core/util/modMath.h"
#include "masterdata/modHouse.h"
#include "masterdata/ui/frmAnimalTypes.h"
#include "masterdata/ui/frmCageTypes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmCageSequence"_s;
const QColor kSeparatorColour(255, 0, 0);
}

frmCageSequence::frmCageSequence(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Kooilijst"_s);
    // Without the PRICES right the grid is made read-only and every editing button is disabled
    // below; the handlers also return early on m_ReadOnly.
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PRICES));

    TabStrip1 = new QTabWidget(this);
    picRooms = new QWidget;
    picSequence = new QWidget;
    TabStrip1->addTab(picRooms, u"Lijst"_s);
    TabStrip1->addTab(picSequence, u"Volgorde"_s);

    HFGridRooms = new QTableView(picRooms);
    HFGridRooms->setObjectName(u"HFGridRooms"_s);
    cmdAddRoom = new QPushButton(u"Kooi toevoegen"_s, picRooms);
    cmdDeleteRoom = new QPushButton(u"Kooi wissen"_s, picRooms);
    cmdChangeState = new QPushButton(u"Actief zetten"_s, picRooms);
    cmdfrmCageTypes = new QPushButton(u"Kooi Types"_s, picRooms);
    cmdfrmAnimalTypes = new QPushButton(u"Dier Types"_s, picRooms);
    Label3 = new QLabel(u"S: 0 = Passief/ 1 = Aktief"_s, picRooms);
    auto* roomButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAddRoom, cmdDeleteRoom, cmdChangeState, Label3})
        roomButtons->addWidget(w);
    roomButtons->addStretch();
    roomButtons->addWidget(cmdfrmCageTypes);
    roomButtons->addWidget(cmdfrmAnimalTypes);
    auto* rooms = new QVBoxLayout(picRooms);
    rooms->addWidget(HFGridRooms, 1);
    rooms->addLayout(roomButtons);

    Grid = new QListWidget(picSequence);
    Grid->setObjectName(u"Grid"_s);
    // The button order is the order of CageSequence::Press, since Command1_Click casts the button
    // index to it: 0 up, 1 down, 2 insert a separator, 3 remove one.
    const char* arrows[4] = {"\u2191", "\u2193", "+", "\u2212"};
    const QString tips[4] = {u"Omhoog"_s, u"Omlaag"_s, u"Scheidingslijn invoegen"_s, u"Scheidingslijn verwijderen"_s};
    auto* arrowsBox = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromUtf8(arrows[i]), picSequence);
        Command1[i]->setToolTip(tips[i]);
        arrowsBox->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Held down, the arrows repeat: first after 350 ms, then every 100 ms.
    for (int i = 0; i < 2; ++i) {
        Command1[i]->setAutoRepeat(true);
        Command1[i]->setAutoRepeatDelay(350);
        Command1[i]->setAutoRepeatInterval(100);
    }
    Text2[0] = new QLabel(u"Kies een kamer en\nverplaats in rangorde\nmet behulp van de onderstaande pijlen."_s, picSequence);
    Text2[1] = new QLabel(picSequence);
    // Inserted at the top, the instructions sit above the four buttons; Text2[1] comes after them
    // and is filled by SelectLine.
    arrowsBox->insertWidget(0, Text2[0]);
    arrowsBox->addWidget(Text2[1]);
    arrowsBox->addStretch();
    cmdReset = new QPushButton(u"Alfabetische volgorde"_s, picSequence);
    cmdOK = new QPushButton(u" Bevestig wijziging "_s, picSequence);
    arrowsBox->addWidget(cmdReset);
    arrowsBox->addWidget(cmdOK);
    auto* sequence = new QHBoxLayout(picSequence);
    sequence->addWidget(Grid, 1);
    sequence->addLayout(arrowsBox);

    cmdClose = new QPushButton(u"Sluiten"_s, this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(TabStrip1, 1);
    top->addLayout(bottom);
    resize(900, 560);

    gr_Rooms = new clsComboGrid(this);
    gr_Rooms->ReadOnly = m_ReadOnly;
    gr_Rooms->InitRooms(HFGridRooms);
    // Key presses reach the view itself, but mouse presses reach its viewport, so the filter
    // watches both.
    HFGridRooms->installEventFilter(this);
    HFGridRooms->viewport()->installEventFilter(this);
    for (QPushButton* b : {cmdAddRoom, cmdDeleteRoom, cmdChangeState, cmdOK, cmdReset})
        b->setEnabled(!m_ReadOnly);
    for (QPushButton* b : Command1)
        b->setEnabled(!m_ReadOnly);

    connect(gr_Rooms, &clsComboGrid::BeforeCellEdit, this, &frmCageSequence::gr_Rooms_BeforeCellEdit);
    connect(gr_Rooms, &clsComboGrid::AfterCellEdit, this, &frmCageSequence::gr_Rooms_AfterCellEdit);
    connect(gr_Rooms, &clsComboGrid::MissingCode, this, &frmCageSequence::gr_Rooms_MissingCode);
    connect(cmdAddRoom, &QPushButton::clicked, this, [this] { cmdAddRoom_Click(); });
    connect(cmdDeleteRoom, &QPushButton::clicked, this, [this] { cmdDeleteRoom_Click(); });
    connect(cmdChangeState, &QPushButton::clicked, this, [this] { cmdChangeState_Click(); });
    connect(cmdfrmCageTypes, &QPushButton::clicked, this, [this] { cmdfrmCageTypes_Click(); });
    connect(cmdfrmAnimalTypes, &QPushButton::clicked, this, [this] { cmdfrmAnimalTypes_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The row is checked because an empty list reports -1; refills in showLines block this signal,
    // so only the user's moves arrive here.
    connect(Grid, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_Lines.size())
            SelectLine(row);
    });
    // When SelectTab itself changes the tab, m_Switching is set and this handler does nothing,
    // which stops a refused switch from looping.
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_Switching)
            SelectTab(index == 1 ? u"sequence"_s : u"rooms"_s);
    });

    LoadCageList();
    connect(HFGridRooms->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { rowChanged(); });
    // Called once by hand so the state button's caption and the enabled buttons fit the first
    // current row.
    rowChanged();
}

void frmCageSequence::runDialog(QDialog& dialog)
{
    // A set m_RunDialog runs the dialog instead of exec, so the modal loop can be replaced.
    if (m_RunDialog)
        m_RunDialog(dialog);
    else
        dialog.exec();
}

void frmCageSequence::LoadCageList()
{
    gr_Rooms->ShowData(MasterGridSaves::RoomsQuery(), MasterGridSaves::RoomsColumns(), u"ID"_s);
}

void frmCageSequence::rowChanged()
{
    // Grid rows count from 1, row 0 holding the field names, so row > 0 below means a cage row is
    // current.
    const int row = gr_Rooms->Row();
    // ActiveID "0" offers "Actief zetten"; any other value, blank included, offers "Passief
    // zetten".
    cmdChangeState->setText(gr_Rooms->Text(row, u"ActiveID"_s).trimmed() == u"0"_s ? u"Actief zetten"_s : u"Passief zetten"_s);
    cmdDeleteRoom->setEnabled(!m_ReadOnly && row > 0);
    cmdChangeState->setEnabled(!m_ReadOnly && row > 0);
}

// Answers true when duplicate names were found and shown, and also after a database error, so
// callers stop in both cases; false only when the names are all distinct.
bool frmCageSequence::AnyDoubleRoomNames()
{
    try {
        const QStringList names = CageSequence::DoubleRoomNames(*gDB);
        if (names.isEmpty())
            return false;
        Msg::Box(CageSequence::DoubleNamesMessage(names));
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"AnyDoubleRoomNames"_s, e.number, e.description);
    }
    return true;
}

void frmCageSequence::gr_Rooms_BeforeCellEdit(int row, int col, bool& cancel)
{
    // Row 0 holds the field names, compared in lower case. The active flags change only through
    // the state button and the single-reservation tick only through ToggleSingleReservation, so
    // typing into them is refused; a garage's person counts stay locked.
    const QString field = gr_Rooms->Cells().TextMatrix(0, col).toLower();
    if (field == u"activeid"_s || field == u"actief"_s || field == u"singlereservation"_s)
        cancel = true;
    else if ((field == u"persons"_s || field == u"maxpersons"_s) && modHouse::IsGarage(gr_Rooms->Text(row, u"Code"_s)))
        cancel = true;
}

void frmCageSequence::gr_Rooms_AfterCellEdit(int row, int col)
{
    const QString field = gr_Rooms->Cells().TextMatrix(0, col).toLower();
    const auto number = [&](const QString& f) { return modMath::NzLong(gr_Rooms->Text(row, f)); };
    if (field == u"code"_s) {
        // Codes are kept upper case; a garage code forces both person counts to 1, matching the
        // lock in gr_Rooms_BeforeCellEdit.
        const QString code = gr_Rooms->Text(row, u"Code"_s).toUpper();
        gr_Rooms->SetText(row, u"Code"_s, code);
        if (modHouse::IsGarage(code)) {
            gr_Rooms->SetText(row, u"MaxPersons"_s, u"1"_s);
            gr_Rooms->SetText(row, u"Persons"_s, u"1"_s);
        }
    } else if (field == u"persons"_s || field == u"maxpersons"_s) {
        // Persons is rewritten as its number and MaxPersons raised to at least Persons: Persons 3
        // with MaxPersons 2 becomes 3 and 3.
        gr_Rooms->SetText(row, u"Persons"_s, QString::number(number(u"Persons"_s)));
        gr_Rooms->SetText(row, u"MaxPersons"_s, QString::number(qMax(number(u"Persons"_s), number(u"MaxPersons"_s))));
    } else if (field == u"type"_s) {
        // The type's ID comes from the combo's chosen data; with no valid choice it is emptied.
        gr_Rooms->SetText(row, u"CageTypeID"_s, gr_Rooms->ChosenData().isValid() ? gr_Rooms->ChosenData().toString() : QString());
    } else if (field == u"animaltype"_s) {
        gr_Rooms->SetText(row, u"PreferedAnamalTypeID"_s, gr_Rooms->ChosenData().isValid() ? gr_Rooms->ChosenData().toString() : QString());
    } else if (field == u"name"_s) {
        // Emptying a stored cage's name deletes it with the next save: refused as its delete is.
        const qint64 id = gr_Rooms->Cells().StoredKey(row);
        // A key of 0 is a row not yet stored, which can be emptied freely; a name that is not
        // blank needs no check either.
        if (id == 0 || !gr_Rooms->Text(row, u"Name"_s).trimmed().isEmpty())
            return;
        try {
            bool critical = true;
            // DeleteRefusal sets critical to choose the message icon; an empty refusal lets the
            // blank name stand, so the cage goes with the next save.
            const QString refusal = CageSequence::DeleteRefusal(*gDB, id, gr_Rooms->Text(row, u"ActiveID"_s) == u"1"_s, critical);
            if (refusal.isEmpty())
                return;
            Msg::Box(refusal, QString(), Msg::Ok, critical ? Msg::Critical : Msg::Information);
            // On refusal the stored name is read back from tblCages and put into the cell.
            gr_Rooms->SetText(row, u"Name"_s, gDB->Scalar(u"SELECT Name FROM tblCages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString());
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"gr_Rooms_AfterCellEdit"_s, e.number, e.description);
        }
    }
}

void frmCageSequence::gr_Rooms_MissingCode(int row)
{
    // The row named is the grid row, counting from 1; the Code cell of that row becomes current
    // for the fix.
    Msg::Box(u"Code ontbreekt voor regel %1: %2!"_s.arg(row).arg(gr_Rooms->Text(row, u"Name"_s)));
    gr_Rooms->SetCurrent(row, gr_Rooms->ColIndex(u"Code"_s));
    HFGridRooms->setFocus();
}

void frmCageSequence::ToggleSingleReservation(int row)
{
    // Row 0 is the field-name row, so there is nothing to toggle below 1.
    if (m_ReadOnly || row < 1)
        return;
    const QString cell = gr_Rooms->Text(row, u"SingleReservation"_s);
    // Only kUnticked turns into kTicked; any other value, a blank included, becomes kUnticked.
    gr_Rooms->SetText(row, u"SingleReservation"_s, cell == MasterGrid::kUnticked ? MasterGrid::kTicked : MasterGrid::kUnticked);
    gr_Rooms->SetDataChanged();
}

bool frmCageSequence::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's rows and columns run one ahead of the view's model indices, so view row 0, column
    // c is grid row 1, column c + 1.
    const int tickCol = gr_Rooms->ColIndex(u"SingleReservation"_s);
    if (watched == HFGridRooms->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = HFGridRooms->indexAt(mouse->position().toPoint());
        // The mouse press is not consumed, so the view still moves its current cell as usual.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() + 1 == tickCol)
            ToggleSingleReservation(index.row() + 1);
    }
    if (watched == HFGridRooms && event->type() == QEvent::KeyPress && gr_Rooms->Col() == tickCol) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            ToggleSingleReservation(gr_Rooms->Row());
            // Return, Enter and Space on the tick column are consumed here so they toggle instead
            // of opening an editor.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCageSequence::cmdAddRoom_Click()
{
    if (m_ReadOnly)
        return;
    gr_Rooms->AddRow(QString::number(gr_Rooms->Rows() + 1));
    // The new row is the last one; its Name cell becomes current and is put straight into edit.
    gr_Rooms->SetCurrent(gr_Rooms->Cells().RowCount() - 1, gr_Rooms->ColIndex(u"Name"_s));
    gr_Rooms->DoEdit(32);
}

void frmCageSequence::cmdDeleteRoom_Click()
{
    const int row = gr_Rooms->Row();
    if (m_ReadOnly || row < 1)
        return;
    // A stored cage is removed from the grid only when DeleteRefusal gives no reason; an unstored
    // row goes at once, and a database error also leaves the row.
    const qint64 id = gr_Rooms->Cells().StoredKey(row);
    if (id != 0) {
        try {
            bool critical = true;
            const QString refusal = CageSequence::DeleteRefusal(*gDB, id, gr_Rooms->Text(row, u"ActiveID"_s) == u"1"_s, critical);
            if (!refusal.isEmpty()) {
                Msg::Box(refusal, QString(), Msg::Ok, critical ? Msg::Critical : Msg::Information);
                return;
            }
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"cmdDeleteRoom_Click"_s, e.number, e.description);
            return;
        }
    }
    gr_Rooms->RemoveLastRow(row);
    rowChanged();
}

void frmCageSequence::cmdChangeState_Click()
{
    // Any cell still being edited is committed first, so ActiveID below is read as typed.
    gr_Rooms->FinishEdit();
    const int row = gr_Rooms->Row();
    if (m_ReadOnly || row < 1)
        return;
    // When OneRoomActive answers false the change is refused, so the list keeps at least one
    // active cage.
    if (!gr_Rooms->OneRoomActive(row)) {
        Msg::Box(u"Er moet steeds één kooi actief staan"_s, QString(), Msg::Ok, Msg::Critical);
        return;
    }
    // Flips the state: ActiveID 0 gives (0 + 1) % 2 = 1, active; 1 gives 2 % 2 = 0, passive.
    const bool active = (modMath::NzLong(gr_Rooms->Text(row, u"ActiveID"_s)) + 1) % 2 == 1;
    // A cage that stays hold from today on keeps its row on the board; the save checks it again.
    if (const qint64 id = gr_Rooms->Cells().StoredKey(row); !active && id != 0) {
        QString refusal;
        try {
            refusal = CageSequence::PassiveRefusal(*gDB, id);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"cmdChangeState_Click"_s, e.number, e.description);
            return;
        }
        if (!refusal.isEmpty()) {
            Msg::Box(refusal, QString(), Msg::Ok, Msg::Warning);
            return;
        }
    }
    gr_Rooms->SetText(row, u"ActiveID"_s, active ? u"1"_s : u"0"_s);
    gr_Rooms->SetText(row, u"Actief"_s, active ? u"Ja"_s : u"Neen"_s);
    gr_Rooms->SetDataChanged();
    rowChanged();
}

// Returns true only when SaveRoomData stored the grid. A refusal for a cage that has reservations
// or is booked is reported with its name; other stop reasons give no message; a database error
// shows its number and text.
bool frmCageSequence::saveRooms()
{
    gr_Rooms->FinishEdit();
    try {
        MasterGridSaves::SaveStop stop;
        if (gr_Rooms->SaveRoomData(&stop))
            return true;
        if (stop.reason == MasterGridSaves::SaveStop::CageInUse)
            Msg::Box(u"Voor de kooi '%1' zijn reeds reservaties gemaakt: ze kan niet gewist worden. Er werd niets bewaard."_s.arg(stop.name),
                     QString(), Msg::Ok, Msg::Critical);
        else if (stop.reason == MasterGridSaves::SaveStop::CageBooked)
            Msg::Box(u"Kooi '%1': "_s.arg(stop.name) + stop.why + u"\nEr werd niets bewaard."_s, QString(), Msg::Ok, Msg::Warning);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description));
    }
    return false;
}

void frmCageSequence::cmdfrmCageTypes_Click()
{
    frmCageTypes dialog(this);
    runTypesDialog(dialog);
}

void frmCageSequence::cmdfrmAnimalTypes_Click()
{
    frmAnimalTypes dialog(this);
    runTypesDialog(dialog);
}

void frmCageSequence::runTypesDialog(QDialog& dialog)
{
    // The list reloads after the types window: a list that cannot be saved (a cage without a
    // code) stays as typed instead, and the types window waits until it is mended.
    if (!saveRooms())
        return;
    runDialog(dialog);
    // After the types window the grid's rooms are refreshed and, unless a failed tab switch left
    // m_KeepList set, reloaded from the database; the flag is cleared either way.
    gr_Rooms->RefreshRooms();
    if (!m_KeepList)
        LoadCageList();
    m_KeepList = false;
}

// Returns the key of the tab actually shown, which is "rooms" whenever the switch to the order is
// refused.
QString frmCageSequence::SelectTab(const QString& key)
{
    // Setting the index in code fires currentChanged; m_Switching makes that handler skip
    // SelectTab.
    const auto show = [this](int index) {
        m_Switching = true;
        TabStrip1->setCurrentIndex(index);
        m_Switching = false;
    };
    if (key == u"sequence"_s) {
        if (!saveRooms()) {
            // The unsaved list stays as typed: m_KeepList stops the next reload from replacing it.
            m_KeepList = true;
            show(0);
            return u"rooms"_s;
        }
        if (AnyDoubleRoomNames()) {
            // With duplicate names the list has been saved, so it is reloaded from the database
            // and the rooms tab stays.
            m_KeepList = false;
            LoadCageList();
            show(0);
            return u"rooms"_s;
        }
        loadSequence();
        show(1);
        return key;
    }
    // Coming back to the rooms tab reloads the stored list unless a failed save asked to keep it.
    if (!m_KeepList)
        LoadCageList();
    m_KeepList = false;
    show(0);
    rowChanged();
    return u"rooms"_s;
}

void frmCageSequence::loadSequence()
{
    try {
        // Stale sequence rows go first, then the stored order is kept in m_readOrder for SaveOrder
        // to compare against; after the alphabetical reset the lines come in alphabetical order
        // instead of the stored one.
        CageSequence::RemoveStaleSequenceRows(*gDB);
        m_readOrder = CageSequence::SequenceAsStored(*gDB);
        m_Lines = m_Alphabetical ? CageSequence::AlphabeticalOrder(*gDB) : CageSequence::StoredOrder(*gDB);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"LoadSequenceList"_s, e.number, e.description);
        // A failed read leaves no lines, which the message below then reports.
        m_Lines.clear();
    }
    if (m_Lines.isEmpty())
        Msg::Box(u"No rooms to sequence"_s);
    // Each load puts the selection back on the first line.
    m_Selected = 0;
    showLines();
}

void frmCageSequence::showLines()
{
    // Signals stay blocked while refilling, so clearing and adding items cannot call SelectLine on
    // a half-built list.
    const QSignalBlocker block(Grid);
    Grid->clear();
    for (const CageSequence::Line& l : m_Lines) {
        auto* item = new QListWidgetItem(l.name, Grid);
        item->setData(Qt::UserRole, l.cageId);
        if (l.IsSeparator())
            item->setBackground(kSeparatorColour);
    }
    if (!m_Lines.isEmpty())
        SelectLine(qBound(0, m_Selected, int(m_Lines.size()) - 1));
}

void frmCageSequence::SelectLine(int line)
{
    m_Selected = line;
    {
        // Blocked so setting the row does not come back through currentRowChanged into SelectLine.
        const QSignalBlocker block(Grid);
        Grid->setCurrentRow(line);
    }
    const bool separator = line >= 0 && line < m_Lines.size() && m_Lines.at(line).IsSeparator();
    // Only one of the separator buttons shows: remove on a separator line, insert on a cage line.
    Command1[2]->setVisible(!separator);
    Command1[3]->setVisible(separator);
    Text2[1]->setText(separator ? u"Verwijder de scheidinglijn\nmet behulp van onderstaande pijl."_s
                                : u"Voeg een scheidinglijn in\nonder de geselecteerde kooi\nmet behulp van onderstaande pijl."_s);
    if (Grid->currentItem())
        Grid->scrollToItem(Grid->currentItem());
}

void frmCageSequence::Command1_Click(int index)
{
    if (m_ReadOnly || m_Lines.isEmpty())
        return;
    // Apply is given the lines, the selection and the pressed button, and answers the new
    // selection; showLines then redraws m_Lines from it.
    m_Selected = CageSequence::Apply(m_Lines, m_Selected, static_cast<CageSequence::Press>(index));
    showLines();
    Grid->setFocus();
}

void frmCageSequence::cmdReset_Click()
{
    // Anything other than Yes leaves the order as it is.
    if (Msg::Box(u"Ben je zeker dat je de kooivolgorde wil terugzetten volgens het alfabet?\nOok de schijdingslijnen gaan verloren!"_s,
                 u"kooivolgorde"_s, Msg::Yes | Msg::No, Msg::Warning)
        != Msg::Yes)
        return;
    m_Alphabetical = true;
    loadSequence();
}

void frmCageSequence::cmdOK_Click()
{
    if (m_ReadOnly)
        return;
    try {
        // A false answer from SaveOrder stores nothing and shows kOrderChanged.
        if (!CageSequence::SaveOrder(*gDB, m_Lines, {}, m_readOrder)) {
            // The order on screen stays.
            Msg::Box(CageSequence::kOrderChanged, u"kooivolgorde"_s, Msg::Ok, Msg::Warning);
            return;
        }
    } catch (const DbError& e) {
        // The stored order is the old one; the order on screen stays for another try.
        Global::HandlerError(kWindow, u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    // accept goes through done, which also saves the cage list and tidies the sequence rows.
    accept();
}

void frmCageSequence::cmdClose_Click()
{
    try {
        // Cages without a name are removed before the save; a database error here is only logged
        // and closing goes on.
        CageSequence::RemoveNamelessCages(*gDB);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, kWindow, u"cmdClose_Click"_s, QString(), Global::ModeLog);
    }
    if (!saveRooms())
        return;
    // Duplicate names bring back the rooms tab and keep the window open.
    if (AnyDoubleRoomNames()) {
        SelectTab(u"rooms"_s);
        return;
    }
    mDbUpdate::AutoFilltblCagesSequence();
    accept();
}

namespace {
// The window keeps its width; its height and place come back from the last session.
constexpr int kKeptPlace = WindowPlace::Height | WindowPlace::Place;
}

void frmCageSequence::showEvent(QShowEvent* event)
{
    // The stored height and place are applied on the first show only, so later shows keep where
    // the user moved it.
    if (!m_Placed) {
        m_Placed = true;
        WindowPlace::Restore(*this, kWindow, kKeptPlace);
    }
    QDialog::showEvent(event);
}

void frmCageSequence::done(int result)
{
    // m_Closed makes the save and the cleanup run once, however the window is closed; a failed
    // save returns before it is set, so the next close tries again.
    if (!m_Closed) {
        // Every way of closing saves the list; a list that cannot be saved keeps the window open.
        if (!saveRooms())
            return;
        m_Closed = true;
        try {
            // Each cleanup step has its own try, so a failure in the first still lets the cleaning
            // rows be added and the window place be stored.
            CageSequence::RemoveStaleSequenceRows(*gDB);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"Form_Unload"_s, e.number, e.description);
        }
        try {
            CageSequence::AddCleaningRows(*gDB);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, u"Form_Unload"_s, e.number, e.description);
        }
        WindowPlace::Save(*this, kWindow, kKeptPlace);
    }
    QDialog::done(result);
}
