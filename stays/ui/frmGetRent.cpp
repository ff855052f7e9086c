/*
 * Runs the stay dialog: one cage booked for a reservation over a date range with AM/PM half days,
 * optional times, an animal count, names, a remark, a meal plan and a day price, with an optional
 * grid of day prices and a several-cages mode. Init fills the fields from gDialogResult, then
 * lists the free cages; choosing a cage recomputes the default price, the linked cages, the
 * capacity and the day-price grid. In several-cages mode a checklist replaces the single cage,
 * m_cRoomsDayPrices keeps each cage's form values and day prices, and cmdAddAll calls AddStay for
 * each ticked cage. m_loading, m_bNoValidation and m_LockCBO stop programmatic changes from
 * running the handlers.
 */
#include "stays/ui/frmGetRent.h"

#include "core/ui/DateBox.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "core/util/TypedNumber.h"
#include "stays/StayAnimalLinks.h"
#include "stays/DialogAmounts.h"
#include "stays/DialogHosts.h"
#include "stays/DialogResult.h"
#include "stays/ReservationCodes.h"
#include "stays/StayDialog.h"
#include "stays/modCampReservations.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The dialog's object name, and the form name its HandlerError calls report.
const QString kWindow = QStringLiteral("frmGetRent");
// Red marks a changed price: on Shape1 when the reservation was not made on the web, and on the
// text of a stored day price that differs from the computed one. Grey marks Shape1 for a web
// reservation and the background of a web day row.
const QColor kRed(255, 0, 0);
const QColor kGrey(204, 204, 204);
// Both roles have the same value, but the date sits on the column-1 item and the price on the
// column-2 item, so they never hold data on the same item.
constexpr int kDateRole = Qt::UserRole;
constexpr int kPriceRole = Qt::UserRole;

// Reads a setting from MParams by name.
QString param(const char* name) { return MParams::GetParam(QLatin1String(name)); }

// NzTime turns the setting's text into a date and time; only the time part is kept.
QTime paramTime(const char* name) { return modMath::NzTime(param(name)).time(); }

void fillChoices(QComboBox* box, const QList<StayDialog::Choice>& list)
{
    // Row 0 is blank with id 0, meaning "none"; callers test currentIndex() > 0 or data 0 for
    // that.
    box->clear();
    box->addItem(QString(), qint64(0));
    for (const StayDialog::Choice& c : list)
        box->addItem(c.name, c.id);
}

// Rounds to three decimals so typed prices compare without float noise: 12.5 and 12.5000001 both
// give 12.5.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }
}

frmGetRent::frmGetRent(QWidget* parent) : RowDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(StayDialog::kCaption);
    setModal(true);

    cboItem = new QComboBox(this);
    cboAnimalType = new QComboBox(this);
    cboCommunicatingCage = new QComboBox(this);
    dtDStart = new DateBox(this);
    dtDEnd = new DateBox(this);
    // The weekday shows in both dates, next to the AM/PM box.
    for (QDateEdit* d : {dtDStart, dtDEnd}) {
        d->setDisplayFormat(QStringLiteral("ddd dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cboFrom = new QComboBox(this);
    cboTo = new QComboBox(this);
    // Index 0 (AM) sets arrival or departure at 00:00, index 1 (PM) at 12:00; see Arrival and
    // Departure.
    for (QComboBox* c : {cboFrom, cboTo})
        c->addItems({QStringLiteral("AM"), QStringLiteral("PM")});
    chkTStart = new QCheckBox(this);
    dtTStart = new QTimeEdit(this);
    chkTEnd = new QCheckBox(this);
    dtTEnd = new QTimeEdit(this);
    for (QTimeEdit* t : {dtTStart, dtTEnd})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    txtNumPersons = new QLineEdit(this);
    UpDownPersons = new QSpinBox(this);
    // The spin box starts at the default capacity; cboItem_Click and cboCommunicatingCage_Click
    // later move its maximum to the chosen cage's capacity.
    UpDownPersons->setRange(1, StayDialog::kDefaultCapacity);
    lblOccupant = new QLabel(QStringLiteral("Naam &gast"), this);
    txtOccupant = new QLineEdit(this);
    txtOccupant->setToolTip(StayDialog::kNamesTip);
    lblOccupant->setBuddy(txtOccupant);
    txtDesc = new QLineEdit(this);
    txtDesc->setMaxLength(StayDialog::kRemarkLength);
    cboPension = new QComboBox(this);
    // Item 0 has data 0 and means "as the reservation"; fillFromResult replaces its text with the
    // reservation's plan. The others carry the MealPlan values that MakeResult puts in the low
    // bits of Props.
    for (const auto& [text, data] : {std::pair{QString(), 0}, std::pair{QString(MealPlan::TextNone), MealPlan::RentNone},
                                     std::pair{QString(MealPlan::TextHalf), MealPlan::RentHalf},
                                     std::pair{QString(MealPlan::TextFull), MealPlan::RentFull}})
        cboPension->addItem(text, data);
    txtPrice = new QLineEdit(this);
    txtSubTotaal = new QLineEdit(this);
    lblDefaultPrice = new QLabel(this);
    Shape1 = new QFrame(this);
    // A small coloured square; autoFillBackground lets the palette's Window colour show.
    Shape1->setFixedSize(12, 12);
    Shape1->setAutoFillBackground(true);
    Label8 = new QLabel(this);
    Label1 = new QLabel(QStringLiteral("de &dienst >"), this);
    Frame1 = new QGroupBox(QStringLiteral("Kooifilter"), this);
    cboAnimalTypeFilter = new QComboBox(Frame1);
    cboCageType = new QComboBox(Frame1);
    cboCode = new QComboBox(Frame1);
    cmdResetFilter = new QPushButton(QStringLiteral("Reset"), Frame1);
    cmdResetFilter->setToolTip(QStringLiteral("Reset Filter"));
    FrameDayPrices = new QGroupBox(QStringLiteral("Dagprijzen"), this);
    PricesGrid = new QTableWidget(0, 3, FrameDayPrices);
    PricesGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Datum"), QStringLiteral("Prijs")});
    PricesGrid->verticalHeader()->setVisible(false);
    // Cells never edit in place; a price is edited through the txtEdit overlay.
    PricesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PricesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PricesGrid->setColumnWidth(0, 20);  // 300 twips
    PricesGrid->setColumnWidth(1, 60);  // 900 twips
    PricesGrid->setColumnWidth(2, 53);  // 800 twips
    // A child of the viewport, so its geometry uses the same coordinates as visualItemRect in
    // OpenCellEditor.
    txtEdit = new QLineEdit(PricesGrid->viewport());
    txtEdit->setVisible(false);
    cmdResetGrid = new QPushButton(QStringLiteral("Reset"), FrameDayPrices);
    cmdResetAllGrid = new QPushButton(QStringLiteral("Reset Alle"), FrameDayPrices);
    FrameRooms = new QGroupBox(QStringLiteral("Selecteer de gewenste &kooien"), this);
    List1 = new QListWidget(FrameRooms);
    cmdAddAll = new QPushButton(QStringLiteral("&Toevoegen kooien"), FrameRooms);
    cmdOK = new QPushButton(QStringLiteral("OK -> &Sluiten"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annu&leren"), this);

    menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Menu"));
    mnuInitialValues = menu->addAction(QStringLiteral("Beginwaarden"));
    mnuInitialValues->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuAddMoreCages = menu->addAction(QStringLiteral("Toevoegen kooien"));
    mnuAddMoreCages->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    mnuClose = menu->addAction(QStringLiteral("Sluiten"));
    // Added to the dialog with WindowShortcut context, so their shortcuts work whichever child has
    // focus.
    for (QAction* a : {mnuInitialValues, mnuAddMoreCages, mnuClose}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    // Each label is the buddy of its field, so the label's & mnemonic moves focus to the field.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(Label8, row++, 0, 1, 4);
    form->addWidget(label(QStringLiteral("Kooi"), cboItem), row, 0);
    form->addWidget(cboItem, row, 1);
    form->addWidget(label(QStringLiteral("Type"), cboAnimalType), row, 2);
    form->addWidget(cboAnimalType, row++, 3);
    form->addWidget(label(QStringLiteral("Communicerende kooi"), cboCommunicatingCage), row, 0);
    form->addWidget(cboCommunicatingCage, row++, 1);
    form->addWidget(label(QStringLiteral("Datum &vanaf"), dtDStart), row, 0);
    form->addWidget(dtDStart, row, 1);
    form->addWidget(cboFrom, row, 2);
    auto* tStart = new QHBoxLayout;
    tStart->addWidget(chkTStart);
    tStart->addWidget(dtTStart);
    form->addLayout(tStart, row++, 3);
    form->addWidget(label(QStringLiteral("Datum &tot"), dtDEnd), row, 0);
    form->addWidget(dtDEnd, row, 1);
    form->addWidget(cboTo, row, 2);
    auto* tEnd = new QHBoxLayout;
    tEnd->addWidget(chkTEnd);
    tEnd->addWidget(dtTEnd);
    form->addLayout(tEnd, row++, 3);
    form->addWidget(label(QStringLiteral("&Aantal dieren"), txtNumPersons), row, 0);
    form->addWidget(txtNumPersons, row, 1);
    form->addWidget(UpDownPersons, row++, 2);
    form->addWidget(lblOccupant, row, 0);
    form->addWidget(txtOccupant, row++, 1, 1, 3);
    form->addWidget(label(QStringLiteral("&Opmerking"), txtDesc), row, 0);
    form->addWidget(txtDesc, row++, 1, 1, 3);
    form->addWidget(label(QStringLiteral("&Pension"), cboPension), row, 0);
    form->addWidget(cboPension, row++, 1);
    form->addWidget(label(QStringLiteral("Dag &Prijs"), txtPrice), row, 0);
    form->addWidget(txtPrice, row, 1);
    form->addWidget(Shape1, row, 2);
    form->addWidget(lblDefaultPrice, row++, 3);
    form->addWidget(new QLabel(QStringLiteral("Subtotaal"), this), row, 0);
    form->addWidget(txtSubTotaal, row++, 1);
    form->addWidget(Label1, row++, 0, 1, 4);
    auto* filter = new QGridLayout(Frame1);
    filter->addWidget(new QLabel(QStringLiteral("Diertype"), Frame1), 0, 0);
    filter->addWidget(cboAnimalTypeFilter, 0, 1);
    filter->addWidget(new QLabel(QStringLiteral("Kooitype"), Frame1), 1, 0);
    filter->addWidget(cboCageType, 1, 1);
    filter->addWidget(new QLabel(QStringLiteral("Code"), Frame1), 2, 0);
    filter->addWidget(cboCode, 2, 1);
    filter->addWidget(cmdResetFilter, 3, 1);
    form->addWidget(Frame1, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    form->addLayout(buttons, row++, 0, 1, 4);
    auto* rooms = new QVBoxLayout(FrameRooms);
    rooms->addWidget(List1);
    rooms->addWidget(cmdAddAll);
    auto* prices = new QVBoxLayout(FrameDayPrices);
    prices->addWidget(PricesGrid);
    auto* priceButtons = new QHBoxLayout;
    priceButtons->addWidget(cmdResetGrid);
    priceButtons->addWidget(cmdResetAllGrid);
    prices->addLayout(priceButtons);
    // Three columns: the form, the cage checklist (several-cages mode only) and the day prices
    // (shown only with DAYPRICES).
    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addWidget(FrameRooms);
    columns->addWidget(FrameDayPrices);
    auto* top = new QVBoxLayout(this);
    top->setMenuBar(menuBar);
    top->addLayout(columns);

    // Loading.
    if (IStayEditor* editor = DialogHosts::Editor())
        Label8->setText(editor->RateText());
    Label1->setText(StayDialog::kLinkText);
    // The link starts active; fillFromResult turns it off when the accounting is exported, and
    // cboItem_Click when another cage is chosen.
    setLinkActive(true);
    m_iAnimals = StayDialog::kDefaultCapacity;
    // With the DAYPRICES setting on, the day price and subtotal are read-only and the day-price
    // grid is shown, so prices change only per day in the grid. The two lost-focus handlers then
    // return at once.
    m_dayPricesLocked = MParams::ParamIsYes(QStringLiteral("DAYPRICES"));
    txtPrice->setReadOnly(m_dayPricesLocked);
    txtSubTotaal->setReadOnly(m_dayPricesLocked);
    setLayoutForMode();
    try {
        if (gDB) {
            // Code filter: a blank first row means "any code".
            cboCode->addItem(QString());
            cboCode->addItems(StayDialog::CodeLetters(*gDB));
            fillChoices(cboCageType, StayDialog::CageTypes(*gDB));
            const QList<StayDialog::Choice> animals = StayDialog::AnimalTypes(*gDB);
            fillChoices(cboAnimalType, animals);
            // Both boxes get the same animal types: one for the stay, one for filtering cages.
            fillChoices(cboAnimalTypeFilter, animals);
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("Form_Load"), e.number, e.description);
    }

    modForms::InstallNumericFilter(txtNumPersons, modForms::WholeNumber);
    modForms::InstallNumericFilter(txtPrice, modForms::Decimal);
    modForms::InstallNumericFilter(txtSubTotaal, modForms::Decimal);
    modForms::InstallNumericFilter(txtEdit, modForms::Decimal);
    // The filter gives these widgets their lost-focus checks, Enter as Tab, the grid's typing, the
    // double-click on the default price and the click on the link label.
    for (QObject* o : {static_cast<QObject*>(txtNumPersons), static_cast<QObject*>(txtPrice), static_cast<QObject*>(txtSubTotaal),
                       static_cast<QObject*>(txtOccupant), static_cast<QObject*>(txtDesc), static_cast<QObject*>(cboPension),
                       static_cast<QObject*>(dtDStart), static_cast<QObject*>(dtDEnd), static_cast<QObject*>(txtEdit),
                       static_cast<QObject*>(PricesGrid), static_cast<QObject*>(lblDefaultPrice), static_cast<QObject*>(Label1)})
        o->installEventFilter(this);

    connect(cboItem, qOverload<int>(&QComboBox::activated), this, [this] { cboItem_Click(); });
    connect(cboCommunicatingCage, qOverload<int>(&QComboBox::activated), this, [this] { cboCommunicatingCage_Click(); });
    connect(txtNumPersons, &QLineEdit::textChanged, this, [this] { txtNumPersons_Change(); });
    // Writes the text only when it differs, so the text change, which sets the spin box back,
    // cannot loop.
    connect(UpDownPersons, &QSpinBox::valueChanged, this, [this](int v) {
        if (txtNumPersons->text().toInt() != v)
            txtNumPersons->setText(QString::number(v));
    });
    // Each of the four date inputs leads to DateChanged, which refills the cage lists and prices.
    connect(dtDStart, &QDateEdit::dateChanged, this, [this] { DateChanged(); });
    connect(dtDEnd, &QDateEdit::dateChanged, this, [this] { DateChanged(); });
    connect(cboFrom, qOverload<int>(&QComboBox::activated), this, [this] { DateChanged(); });
    connect(cboTo, qOverload<int>(&QComboBox::activated), this, [this] { DateChanged(); });
    connect(chkTStart, &QCheckBox::toggled, dtTStart, &QWidget::setEnabled);
    connect(chkTEnd, &QCheckBox::toggled, dtTEnd, &QWidget::setEnabled);
    // A new cage type clears the code filter before filtering; m_LockCBO makes the programmatic
    // change of cboCode run nothing.
    connect(cboCageType, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_LockCBO)
            return;
        m_LockCBO = true;
        cboCode->setCurrentIndex(0);
        m_LockCBO = false;
        FilterChanged();
    });
    connect(cboAnimalTypeFilter, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!m_LockCBO)
            FilterChanged();
    });
    connect(cmdResetFilter, &QPushButton::clicked, this, [this] { cmdResetFilter_Click(); });
    connect(cmdResetGrid, &QPushButton::clicked, this, [this] { cmdResetGrid_Click(); });
    connect(cmdResetAllGrid, &QPushButton::clicked, this, [this] { cmdResetAllGrid_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List1_Click(List1->row(item)); });
    // "Add cages" is enabled while any cage is ticked and the accounting is not exported; skipped
    // while the list is refilled under m_bNoValidation.
    connect(List1, &QListWidget::itemChanged, this, [this] {
        bool any = false;
        for (int i = 0; i < List1->count(); ++i)
            any = any || List1->item(i)->checkState() == Qt::Checked;
        if (!m_bNoValidation)
            cmdAddAll->setEnabled(any && !(DialogHosts::Editor() && DialogHosts::Editor()->AccountingExported()));
    });
    // Double-clicking any cell edits that row's price, starting from its shown text.
    connect(PricesGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 0 && PricesGrid->item(r, 2))
            OpenCellEditor(r, PricesGrid->item(r, 2)->text());
    });
    // Moving to another cell commits an open edit in place, without moving down.
    connect(PricesGrid, &QTableWidget::currentCellChanged, this, [this] {
        if (txtEdit->isVisible())
            CloseCellEditor(false);
    });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { cmdAddAll_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(mnuInitialValues, &QAction::triggered, this, [this] { mnuInitialValues_Click(); });
    // The menu item does the same as a click on the link label.
    connect(mnuAddMoreCages, &QAction::triggered, this, [this] { Label1_Click(); });
    connect(mnuClose, &QAction::triggered, this, [this] { cmdCancel_Click(); });
}

// ---------------------------------------------------------------------------------------------
// Opening

void frmGetRent::Init(qint64 resId, qint64 itemId, qint64 rentId)
{
    // With m_loading set, the handlers run by filling the fields return at once. fillCboItem comes
    // after it is cleared, so cboItem_Click runs for the stay's own cage and loads its prices,
    // linked cages and capacity.
    m_loading = true;
    m_resId = resId;
    m_itemId = itemId;
    m_rentId = rentId;
    // Visibility and enabled state are restored here because fillFromResult may hide or disable
    // these on an earlier run.
    dtDEnd->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(chkTStart), static_cast<QWidget*>(dtTStart), static_cast<QWidget*>(chkTEnd),
                       static_cast<QWidget*>(dtTEnd)}) {
        w->setVisible(true);
        w->setEnabled(true);
    }
    // The ROOM_OCCUPANT setting shows or hides the names field.
    const bool occupant = MParams::ParamIsYes(QStringLiteral("ROOM_OCCUPANT"));
    txtOccupant->setVisible(occupant);
    lblOccupant->setVisible(occupant);
    fillFromResult();
    // The grid is emptied; it is refilled when the cage is chosen in fillCboItem.
    PricesGrid->setRowCount(0);
    m_loading = false;
    fillCboItem();
}

void frmGetRent::fillFromResult()
{
    const DialogResult& in = gDialogResult;
    // An empty gDialogResult skips the loading; only the default price and the export lock are
    // set.
    const bool keys = !in.IsEmpty();
    const QDate today = Clock::Today();
    IStayEditor* editor = DialogHosts::Editor();
    if (keys) {
        // Without dates the stay runs from today to tomorrow.
        const QDateTime from = in.IsDate(DialogKey::DateFrom) ? in.Date(DialogKey::DateFrom) : QDateTime(today, QTime(0, 0));
        const QDateTime to = in.IsDate(DialogKey::DateTo) ? in.Date(DialogKey::DateTo) : QDateTime(today.addDays(1), QTime(0, 0));
        // Blocked so these writes do not run DateChanged during loading.
        const QSignalBlocker b1(dtDStart), b2(dtDEnd);
        dtDStart->setDate(from.date());
        // Any hour above 0 counts as PM. For example, 14:00 gives PM, so Arrival() then reads
        // 12:00 and not 14:00.
        cboFrom->setCurrentIndex(from.time().hour() > 0 ? 1 : 0);
        dtDEnd->setDate(to.date());
        cboTo->setCurrentIndex(to.time().hour() > 0 ? 1 : 0);
        // Left invalid when the result held no date; ClosedDayRefusal receives these opened dates.
        m_openedFrom = in.IsDate(DialogKey::DateFrom) ? from.date() : QDate();
        m_openedTo = in.IsDate(DialogKey::DateTo) ? to.date() : QDate();

        // StayDialog::Times decides both time pickers from the reservation state, the dates, the
        // current time, the received times, the editor's stay rows and arrival time, and the
        // check-in and check-out settings.
        StayDialog::TimesIn t;
        t.state = editor ? editor->ResState() : QString(ResState::New);
        t.arrival = from.date();
        t.departure = to.date();
        t.today = today;
        t.now = Clock::Now().time();
        t.newStay = in.Long(DialogKey::ItemID) == 0;
        t.timeFrom = in.Date(DialogKey::TimeFrom);
        t.timeTo = in.Date(DialogKey::TimeTo);
        t.stayRows = editor ? editor->StayRows() : 0;
        t.editorArrival = editor ? editor->ArrivalTime() : QTime();
        t.checkIn = paramTime("CHECK_IN");
        t.checkOut = paramTime("CHECK_OUT");
        StayDialog::TimePick in1, out1;
        StayDialog::Times(t, in1, out1);
        // An empty pick unticks the box and disables its time; allowEmpty false hides the tick
        // box; a pick with no valid time shows 00:00.
        auto apply = [](const StayDialog::TimePick& p, QCheckBox* box, QTimeEdit* edit) {
            edit->setTime(p.time.isValid() ? p.time : QTime(0, 0));
            box->setChecked(!p.empty);
            box->setVisible(p.allowEmpty);
            box->setEnabled(p.enabled);
            edit->setEnabled(p.enabled && !p.empty);
        };
        apply(in1, chkTStart, dtTStart);
        apply(out1, chkTEnd, dtTEnd);

        // cboItem_Click compares the chosen cage with this: only the received cage keeps the
        // several-cages link active.
        m_receivedItem = in.Long(DialogKey::ItemID);
        m_receivedLinked = in.Long(DialogKey::CommunicatingItemID);
        m_dayPrice = in.Dbl(DialogKey::Price);
        txtPrice->setText(modMath::Format2Dec(m_dayPrice));
        m_timeTotal = static_cast<int>(in.Long(DialogKey::TimeTotal));
        txtSubTotaal->setText(modMath::Format2Dec(in.Dbl(DialogKey::SubTotal)));
        // Set so the count written here neither recomputes prices nor runs the several-cages sync.
        // The spin box is held at its minimum, so a received count of 0 shows 1 in the spin box
        // and 0 in the text.
        m_bNoValidation = true;
        txtNumPersons->setText(QString::number(in.Long(DialogKey::AnimalCount)));
        UpDownPersons->setValue(std::max<int>(static_cast<int>(in.Long(DialogKey::AnimalCount)), UpDownPersons->minimum()));
        m_bNoValidation = false;
        txtOccupant->setText(in.Text(DialogKey::NameOccupant));
        txtDesc->setText(in.Text(DialogKey::Desc));
        // A reservation method starting with "WEB" in any case colours the marker grey, any other
        // red.
        const bool web = in.Text(DialogKey::ReservationMethod).toUpper().startsWith(QLatin1String("WEB"));
        QPalette pal = Shape1->palette();
        pal.setColor(QPalette::Window, web ? kGrey : kRed);
        Shape1->setPalette(pal);
        // The lowest count accepted on OK; 1 when the result gives none.
        m_minPersons = in.Has(DialogKey::MinPersons) ? in.Long(DialogKey::MinPersons) : 1;
        m_pension = in.Long(DialogKey::Pension);
        m_Props = in.Long(DialogKey::Props);
        m_LockCBO = true;
        const int type = cboAnimalType->findData(in.Long(DialogKey::AnimalTypeID));
        // An animal type that is not listed selects row 0 (none).
        cboAnimalType->setCurrentIndex(std::max(type, 0));
        m_LockCBO = false;
        // Bits 1 and 2 of the received pension choose the text of item 0, so "as the reservation"
        // names the reservation's plan.
        const int plan = static_cast<int>(m_pension & 6);
        cboPension->setItemText(0, plan == MealPlan::ResFull   ? QStringLiteral("Vol Pension (Reservatie)")
                                   : plan == MealPlan::ResHalf ? QStringLiteral("Half Pension (Reservatie)")
                                                               : QStringLiteral(" - (Reservatie)"));
        // The low three bits of Props hold the stay's own plan: 0 selects item 0; a value not in
        // the list leaves the current choice.
        if ((m_Props & 7) == 0) {
            cboPension->setCurrentIndex(0);
        } else {
            const int i = cboPension->findData(static_cast<int>(m_Props & 7));
            if (i > 0)
                cboPension->setCurrentIndex(i);
        }
    }
    // recalcDefault rewrites the subtotal as day price × days, so the received subtotal is put
    // back afterwards.
    recalcDefault();
    if (keys)
        txtSubTotaal->setText(modMath::Format2Dec(in.Dbl(DialogKey::SubTotal)));
    // With the accounting exported, OK, adding cages and the several-cages link are all disabled.
    const bool exported = editor && editor->AccountingExported();
    cmdOK->setEnabled(!exported);
    cmdAddAll->setEnabled(!exported);
    if (exported)
        setLinkActive(false);
}

// ---------------------------------------------------------------------------------------------
// Lists

void frmGetRent::fillCboItem()
{
    // Cleared first, so a failed query leaves no cage offered.
    cboItem->clear();
    try {
        if (gDB) {
            // Free cages for the current dates and filters; the stay's own RentID goes along with
            // the query.
            StayDialog::CageQuery q;
            q.from = Arrival();
            q.to = Departure();
            q.currentRentId = m_rentId;
            q.code = cboCode->currentText();
            q.cageTypeId = cboCageType->currentData().toLongLong();
            q.animalTypeId = cboAnimalTypeFilter->currentData().toLongLong();
            for (const StayDialog::FreeCage& c : StayDialog::FreeCages(*gDB, q))
                cboItem->addItem(c.name, c.id);
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("FillCboItem"), e.number, e.description);
    }
    // The stay's own cage is selected only if it is still offered; otherwise nothing is selected
    // (index -1).
    const int own = m_itemId != 0 ? cboItem->findData(m_itemId) : -1;
    cboItem->setCurrentIndex(own);
    // Outside loading (a date or filter change), reselecting the own cage reloads its prices and
    // capacity; during Init the call waits until m_loading is cleared.
    if (own >= 0 && !m_loading)
        cboItem_Click();
}

void frmGetRent::fillLinkedCages()
{
    // The current linked cage is remembered across the refill; when none, the received linked cage
    // is chosen; if neither is offered, the blank row.
    const qint64 remembered = cboCommunicatingCage->currentIndex() > 0 ? cboCommunicatingCage->currentData().toLongLong() : 0;
    cboCommunicatingCage->clear();
    cboCommunicatingCage->addItem(QString(), qint64(0));
    try {
        // Without a chosen cage only the blank row is offered.
        if (gDB && chosenCage() != 0)
            for (const StayDialog::Choice& c :
                 StayDialog::FreeLinkedCages(*gDB, chosenCage(), Arrival(), Departure(), m_rentId))
                cboCommunicatingCage->addItem(c.name, c.id);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("FillCommunicatingCage"), e.number, e.description);
    }
    const int i = cboCommunicatingCage->findData(remembered != 0 ? remembered : m_receivedLinked);
    cboCommunicatingCage->setCurrentIndex(std::max(i, 0));
}

void frmGetRent::fillCheckList()
{
    // Ticks are remembered by cage id, so a cage that stays in the refreshed list stays ticked.
    QSet<qint64> ticked;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            ticked.insert(List1->item(i)->data(Qt::UserRole).toLongLong());
    // Keeps itemChanged and List1_Click from acting while the list is rebuilt.
    m_bNoValidation = true;
    List1->clear();
    m_currentCage = 0;
    // The checklist is filled only while the single-cage box offers at least one cage.
    if (cboItem->count() > 0) {
        try {
            if (gDB) {
                StayDialog::CageQuery q;
                q.from = Arrival();
                q.to = Departure();
                // Unlike the single-cage list, this query sets closedIncluded.
                q.closedIncluded = true;
                q.code = cboCode->currentText();
                q.cageTypeId = cboCageType->currentData().toLongLong();
                q.animalTypeId = cboAnimalTypeFilter->currentData().toLongLong();
                for (const StayDialog::FreeCage& c : StayDialog::FreeCages(*gDB, q)) {
                    auto* item = new QListWidgetItem(StayDialog::CageLine(c), List1);
                    item->setData(Qt::UserRole, c.id);
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(ticked.contains(c.id) ? Qt::Checked : Qt::Unchecked);
                }
            }
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("FillList1"), e.number, e.description);
        }
    }
    m_bNoValidation = false;
    bool any = false;
    for (int i = 0; i < List1->count(); ++i)
        any = any || List1->item(i)->checkState() == Qt::Checked;
    // The button state is set once after the refill, since the itemChanged handler stood aside
    // during it.
    cmdAddAll->setEnabled(any && !(DialogHosts::Editor() && DialogHosts::Editor()->AccountingExported()));
}

// ---------------------------------------------------------------------------------------------
// Values

QDateTime frmGetRent::Arrival() const { return QDateTime(dtDStart->date(), QTime(cboFrom->currentIndex() == 1 ? 12 : 0, 0)); }

// PM is 12:00, AM 00:00, as for the arrival.
QDateTime frmGetRent::Departure() const { return QDateTime(dtDEnd->date(), QTime(cboTo->currentIndex() == 1 ? 12 : 0, 0)); }

// Calendar days between arrival and departure as HalfDay::CalendarDays counts them; every average
// and subtotal divides or multiplies by this.
int frmGetRent::Days() const { return HalfDay::CalendarDays(Arrival(), Departure()); }

qint64 frmGetRent::chosenCage() const
{
    // In several-cages mode the cage is the one last clicked in the checklist, not cboItem's.
    if (m_severalMode)
        return m_currentCage;
    return cboItem->currentIndex() >= 0 ? cboItem->currentData().toLongLong() : 0;
}

qint64 frmGetRent::chosenLinkedCage() const
{
    // Row 0 is the blank "none", so it gives 0.
    return cboCommunicatingCage->currentIndex() > 0 ? cboCommunicatingCage->currentData().toLongLong() : 0;
}

qint64 frmGetRent::rateType() const
{
    const IStayEditor* editor = DialogHosts::Editor();
    // Rate type 1 when no stay editor is registered.
    return editor ? editor->RateTypeID() : 1;
}

// The typed count taken whole; one that is no whole number or does not fit counts 0, which the
// checks refuse.
int frmGetRent::animalCount() const { return int(TypedNumber::Whole(txtNumPersons->text(), {0, TypedNumber::kMaxWhole}).value_or(0)); }

void frmGetRent::setCount(int count)
{
    // The previous flag is restored rather than cleared, so a caller that set it keeps it set.
    const bool was = m_bNoValidation;
    m_bNoValidation = true;
    txtNumPersons->setText(QString::number(count));
    m_bNoValidation = was;
}

bool frmGetRent::LinkActive() const { return m_linkActive; }

// The underline shows whether a click on the label enters several-cages mode.
void frmGetRent::setLinkActive(bool active)
{
    m_linkActive = active;
    QFont f = Label1->font();
    f.setUnderline(active);
    Label1->setFont(f);
}

clsDayPrices frmGetRent::GridDayPrices() const
{
    clsDayPrices out;
    for (int r = 0; r < PricesGrid->rowCount(); ++r) {
        const QTableWidgetItem* date = PricesGrid->item(r, 1);
        const QTableWidgetItem* price = PricesGrid->item(r, 2);
        // Rows without a valid date are skipped; a row without a price item counts 0.
        if (!date || !date->data(kDateRole).toDate().isValid())
            continue;
        clsDayPrice d;
        d.Datum = QDateTime(date->data(kDateRole).toDate(), QTime(0, 0));
        d.Price = price ? price->data(kPriceRole).toDouble() : 0.0;
        out.append(d);
    }
    return out;
}

StayFormValues frmGetRent::formValues() const
{
    StayFormValues v;
    v.persons = animalCount();
    v.occupant = txtOccupant->text();
    v.remark = txtDesc->text();
    // Pension item 0 has data 0; animal type row 0 gives 0 (none).
    v.props = cboPension->currentData().toLongLong();
    v.animalType = cboAnimalType->currentIndex() > 0 ? cboAnimalType->currentData().toLongLong() : 0;
    return v;
}

// ---------------------------------------------------------------------------------------------
// Prices

void frmGetRent::recalcDefault()
{
    // No cage chosen leaves the default at 0.
    const qint64 cage = chosenCage();
    m_defaultPrice = 0;
    if (cage != 0) {
        qint64 rate = rateType();
        // Priced for at least one animal; the call also fills m_computed with the computed day
        // list.
        const double total = modCamp::GetFullPrice(Arrival(), Departure(), cage, std::max(animalCount(), 1), rate, &m_computed);
        // Default day price = full price / days. For example, 90 over 3 days gives 30.00; zero
        // days give 0.
        m_defaultPrice = Days() > 0 ? total / Days() : 0.0;
    }
    lblDefaultPrice->setText(StayDialog::kDefaultPriceLabel + modMath::Format2Dec(m_defaultPrice));
    // The marker shows while the day price and the default differ at two decimals.
    Shape1->setVisible(modMath::Format2Dec(m_dayPrice) != modMath::Format2Dec(m_defaultPrice));
    m_timeTotal = Days();
    // The subtotal always follows day price × days: 30 × 3 = 90.00.
    txtSubTotaal->setText(modMath::Format2Dec(m_dayPrice * Days()));
}

void frmGetRent::refreshCagePrice()
{
    // Linked cages are refilled before pricing, since they depend on the chosen cage and dates.
    fillLinkedCages();
    recalcDefault();
    // The stay's own cage shows its stored day prices; any other cage shows the computed ones.
    if (chosenCage() == m_itemId && m_itemId != 0) {
        showStoredDayPrices();
    } else {
        m_shown = m_computed;
        showDayList(m_shown);
    }
    lblDefaultPrice->setText(StayDialog::kDefaultPriceLabel + modMath::Format2Dec(m_defaultPrice));
    // A new stay takes the computed price; an existing one keeps its own.
    if (m_itemId == 0)
        setDayPrice(m_defaultPrice);
    // Never shown in several-cages mode.
    Shape1->setVisible(modMath::Format2Dec(m_dayPrice) != modMath::Format2Dec(m_defaultPrice) && !m_severalMode);
}

void frmGetRent::setDayPrice(double price)
{
    m_dayPrice = price;
    txtPrice->setText(modMath::Format2Dec(price));
    txtSubTotaal->setText(modMath::Format2Dec(price * Days()));
}

void frmGetRent::showStoredDayPrices()
{
    struct Stored {
        double price;
        bool web;
    };
    // Stored prices keyed by date; a database error leaves this empty and the grid shows computed
    // prices only.
    QHash<QDate, Stored> stored;
    try {
        if (gDB) {
            Recordset rs = gDB->Open(QStringLiteral("SELECT [Day], Price, Web FROM tblDayPrice WHERE RentID = :pRentID"),
                                     {{QStringLiteral(":pRentID"), m_rentId}});
            for (; !rs.IsEOF(); rs.MoveNext())
                stored.insert(rs.Date(QStringLiteral("Day")).date(), {rs.Dbl(QStringLiteral("Price")), rs.Bool(QStringLiteral("Web"))});
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("ShowDayPrices"), e.number, e.description);
    }
    qint64 rate = rateType();
    const qint64 cage = chosenCage();
    // The day list is recomputed for the current cage and dates, then each date found in
    // tblDayPrice takes its stored price and web flag. Stored days outside the range are ignored;
    // new days keep the computed price.
    if (cage != 0)
        modCamp::GetFullPrice(Arrival(), Departure(), cage, std::max(animalCount(), 1), rate, &m_shown);
    else
        m_shown.clear();
    const clsDayPrices computed = m_shown;
    for (clsDayPrice& d : m_shown) {
        const auto it = stored.constFind(d.Datum.date());
        if (it != stored.constEnd()) {
            d.Price = it->price;
            d.Web = it->web;
        }
    }
    showDayList(m_shown);
    // Rows follow m_shown in order, so row r is compared with the same date's computed price; a
    // stored price that differs is shown in red.
    for (int r = 0; r < m_shown.size() && r < PricesGrid->rowCount(); ++r)
        if (m_shown.at(r).Price != computed.at(r).Price)
            PricesGrid->item(r, 2)->setForeground(kRed);
}

void frmGetRent::showDayList(const clsDayPrices& days)
{
    // Any open cell edit is dropped, since its row is rebuilt.
    txtEdit->setVisible(false);
    PricesGrid->setRowCount(0);
    PricesGrid->setRowCount(static_cast<int>(days.size()));
    for (int r = 0; r < days.size(); ++r) {
        const clsDayPrice& d = days.at(r);
        auto* day = new QTableWidgetItem(BeLocale::Locale().toString(d.Datum.date(), QStringLiteral("ddd")));
        auto* date = new QTableWidgetItem(d.Datum.date().toString(QStringLiteral("dd/MM/yy")));
        date->setData(kDateRole, d.Datum.date());
        auto* price = new QTableWidgetItem(modMath::Format2Dec(d.Price));
        price->setData(kPriceRole, d.Price);
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A web day is grey across all three cells.
        for (QTableWidgetItem* item : {day, date, price})
            if (d.Web)
                item->setBackground(kGrey);
        PricesGrid->setItem(r, 0, day);
        PricesGrid->setItem(r, 1, date);
        PricesGrid->setItem(r, 2, price);
    }
    // The first price cell becomes current, ready for typing.
    if (!days.isEmpty())
        PricesGrid->setCurrentCell(0, 2);
}

void frmGetRent::flatFill(double price)
{
    clsDayPrices days;
    // One row per date from the start date up to and including the end date, at the same price,
    // none marked web: the 1st to the 3rd gives 3 rows.
    for (QDate d = dtDStart->date(); d <= dtDEnd->date(); d = d.addDays(1))
        days.append(clsDayPrice{QDateTime(d, QTime(0, 0)), price, false});
    showDayList(days);
}

void frmGetRent::dayPriceFromGrid()
{
    double sum = 0;
    for (const clsDayPrice& d : GridDayPrices())
        sum += d.Price;
    // The day price becomes the grid's average over the days, e.g. 20 + 30 + 40 over 3 days gives
    // 30.00; recalcDefault then sets the subtotal.
    m_dayPrice = Days() > 0 ? sum / Days() : 0.0;
    txtPrice->setText(modMath::Format2Dec(m_dayPrice));
    recalcDefault();
    // In several-cages mode the default shown is the current cage's computed price, and the marker
    // is hidden.
    if (m_severalMode) {
        lblDefaultPrice->setText(StayDialog::kDefaultPriceLabel + modMath::Format2Dec(m_cRoomsDayPrices.Calculated(m_currentCage)));
        Shape1->setVisible(false);
    }
}

void frmGetRent::applyTypedDayPrice(double price)
{
    m_dayPrice = price;
    recalcDefault();
    // A typed day price replaces every row of the grid with that price; in several-cages mode the
    // current cage's data takes the new rows.
    flatFill(price);
    if (m_severalMode && m_currentCage != 0)
        m_cRoomsDayPrices.Update(m_currentCage, GridDayPrices(), formValues());
}

bool frmGetRent::txtPrice_LostFocus()
{
    // With DAYPRICES on, the field is read-only and nothing is checked.
    if (m_dayPricesLocked)
        return true;
    const std::optional<double> v = DialogAmounts::Parse(txtPrice->text());
    if (!v) {
        Msg::Box(DialogAmounts::Refusal(txtPrice->text(), QStringLiteral("Dag Prijs")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        // Text that is no amount puts back the price noted at focus-in and returns false.
        txtPrice->setText(modMath::Format2Dec(m_notedPrice));
        return false;
    }
    // An unchanged price (at three decimals) leaves the grid alone, so stored per-day prices are
    // not flattened just by tabbing through.
    if (round3(*v) == round3(m_notedPrice))
        return true;
    applyTypedDayPrice(*v);
    m_notedPrice = *v;
    return true;
}

bool frmGetRent::txtSubTotaal_LostFocus()
{
    if (m_dayPricesLocked)
        return true;
    const std::optional<double> v = DialogAmounts::Parse(txtSubTotaal->text());
    if (!v) {
        Msg::Box(DialogAmounts::Refusal(txtSubTotaal->text(), QStringLiteral("Subtotaal")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        txtSubTotaal->setText(modMath::Format2Dec(m_dayPrice * Days()));
        return false;
    }
    // The typed subtotal becomes a day price: 100 over 4 days gives 25.00. Zero days give 0.
    const double price = Days() > 0 ? *v / Days() : 0.0;
    txtPrice->setText(modMath::Format2Dec(price));
    applyTypedDayPrice(price);
    m_notedPrice = price;
    return true;
}

void frmGetRent::cmdResetGrid_Click()
{
    if (m_severalMode) {
        resetCurrentCage(m_currentCage);
        return;
    }
    // Back to the received day price and the stored day prices; the day price then becomes the
    // grid's average.
    setDayPrice(gDialogResult.Dbl(DialogKey::Price));
    showStoredDayPrices();
    dayPriceFromGrid();
}

void frmGetRent::cmdResetAllGrid_Click()
{
    // Only in several-cages mode; it passes 0 to Reset in place of a cage id.
    if (!m_severalMode)
        return;
    resetCurrentCage(0);
}

void frmGetRent::resetCurrentCage(qint64 cage)
{
    m_cRoomsDayPrices.Reset(cage);
    // After the reset the grid shows the current cage's days again, and the day price follows
    // them.
    showDayList(m_cRoomsDayPrices.c(m_currentCage));
    dayPriceFromGrid();
}

void frmGetRent::lblDefaultPrice_DblClick()
{
    // Acts only while the marker shows a changed price, or in several-cages mode, where it works
    // as the grid's reset.
    if (!Shape1->isVisible() && !m_severalMode)
        return;
    if (m_severalMode) {
        cmdResetGrid_Click();
        return;
    }
    // The computed price brings the computed day prices.
    setDayPrice(m_defaultPrice);
    recalcDefault();
    m_shown = m_computed;
    showDayList(m_shown);
    Shape1->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The price-cell editor

void frmGetRent::OpenCellEditor(int row, const QString& text)
{
    // A row outside the grid is ignored.
    if (row < 0 || row >= PricesGrid->rowCount())
        return;
    m_editRow = row;
    PricesGrid->setCurrentCell(row, 2);
    const QRect cell = PricesGrid->visualItemRect(PricesGrid->item(row, 2));
    // The editor lies over the price cell, one pixel smaller.
    txtEdit->setGeometry(cell.adjusted(0, 0, -1, -1));
    txtEdit->setText(text);
    txtEdit->setVisible(true);
    // Pending events run before the editor takes focus.
    QCoreApplication::processEvents();
    txtEdit->setFocus();
    // Cursor at the end, so a character typed to open the editor is followed, not replaced.
    txtEdit->end(false);
}

bool frmGetRent::CloseCellEditor(bool moveDown)
{
    // With no edit open there is nothing to commit, so callers such as cmdOK carry on.
    if (!txtEdit->isVisible() || m_editRow < 0)
        return true;
    const QString text = txtEdit->text();
    // An empty price and text that is no amount are both refused; the editor stays open with
    // focus.
    if (text.trimmed().isEmpty()) {
        Msg::Box(StayDialog::kNoPrice, QString(), Msg::Ok, Msg::Critical);
        txtEdit->setFocus();
        return false;
    }
    const std::optional<double> v = DialogAmounts::Parse(text);
    if (!v) {
        Msg::Box(DialogAmounts::Refusal(text, QStringLiteral("Prijs")), DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
        txtEdit->setFocus();
        return false;
    }
    const int row = m_editRow;
    // The row is cleared before the editor hides, so a focus change caused by hiding, which calls
    // CloseCellEditor again, returns at the first check.
    m_editRow = -1;
    txtEdit->setVisible(false);
    if (QTableWidgetItem* item = PricesGrid->item(row, 2)) {
        item->setData(kPriceRole, *v);
        item->setText(modMath::Format2Dec(*v));
    }
    // In several-cages mode the current cage's data takes the edited grid.
    if (m_severalMode && m_currentCage != 0)
        m_cRoomsDayPrices.Update(m_currentCage, GridDayPrices(), formValues());
    dayPriceFromGrid();
    // Enter moves down a row; the last row stays put.
    if (moveDown && row + 1 < PricesGrid->rowCount())
        PricesGrid->setCurrentCell(row + 1, 2);
    else
        PricesGrid->setCurrentCell(row, 2);
    PricesGrid->setFocus();
    return true;
}

void frmGetRent::CancelCellEditor()
{
    // The typed text is dropped; the cell keeps its price.
    m_editRow = -1;
    txtEdit->setVisible(false);
    PricesGrid->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Cage, count, names and dates

void frmGetRent::cboItem_Click()
{
    // During Init the cage choice is handled once, after loading.
    if (m_loading)
        return;
    // m_computed is refilled by recalcDefault inside refreshCagePrice.
    m_computed.clear();
    const qint64 cage = cboItem->currentIndex() >= 0 ? cboItem->currentData().toLongLong() : 0;
    const bool exported = DialogHosts::Editor() && DialogHosts::Editor()->AccountingExported();
    // Choosing a cage other than the received one turns off the several-cages link and leaves that
    // mode; choosing it again turns the link back on unless the accounting is exported.
    if (cage != m_receivedItem) {
        setLinkActive(false);
        if (m_severalMode)
            setSeveralMode(false);
    } else {
        setLinkActive(!exported);
        if (m_severalMode)
            fillCheckList();
    }
    // Pending events run before the prices are fetched.
    QCoreApplication::processEvents();
    refreshCagePrice();
    if (gDB && cage != 0) {
        try {
            // The capacity of the cage with its linked cage sets the spin box maximum; 0 or less
            // keeps the previous one.
            const int capacity = StayDialog::Capacity(*gDB, cage, chosenLinkedCage());
            if (capacity > 0) {
                m_iAnimals = capacity;
                UpDownPersons->setMaximum(capacity);
            }
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("cboItem_Click"), e.number, e.description);
        }
    }
    // Once a cage is chosen the names field is labelled for the animals.
    lblOccupant->setText(QStringLiteral("Naam &dieren"));
}

void frmGetRent::cboCommunicatingCage_Click()
{
    if (!gDB)
        return;
    try {
        const int capacity = StayDialog::Capacity(*gDB, chosenCage(), chosenLinkedCage());
        // A capacity of 0 changes nothing.
        if (capacity == 0)
            return;
        // A count above the new capacity is lowered with a message: capacity 4 and count 6 gives
        // 4.
        if (animalCount() > capacity) {
            Msg::Box(StayDialog::kCountLowered + QString::number(capacity), QString(), Msg::Ok, Msg::Information);
            setCount(capacity);
        }
        UpDownPersons->setMaximum(capacity);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("cboCommunicatingCage_Click"), e.number, e.description);
    }
}

bool frmGetRent::txtNumPersons_LostFocus()
{
    const int count = animalCount();
    // A count below 1, or text that is no whole number (read as 0), becomes 1, is selected and
    // keeps focus; false tells cmdOK to stop.
    if (count < 1) {
        Msg::Box(StayDialog::kCountAboveZero);
        setCount(1);
        txtNumPersons->setSelection(0, 1);
        txtNumPersons->setFocus();
        return false;
    }
    // A count above the spin box maximum is set to that maximum; the message names m_iAnimals.
    if (count > UpDownPersons->maximum()) {
        Msg::Box(StayDialog::kCountMaximum + QString::number(m_iAnimals) + StayDialog::kCountMaximumSuffix);
        setCount(UpDownPersons->maximum());
        txtNumPersons->setSelection(0, 2);
        txtNumPersons->setFocus();
        return false;
    }
    return true;
}

void frmGetRent::txtNumPersons_Change()
{
    const int n = animalCount();
    // The spin box follows only counts inside its range; blocked so its signal does not write the
    // text back.
    if (n >= UpDownPersons->minimum() && n <= UpDownPersons->maximum() && UpDownPersons->value() != n) {
        const QSignalBlocker block(UpDownPersons);
        UpDownPersons->setValue(n);
    }
    if (m_bNoValidation || m_loading)
        return;
    // In several-cages mode the count goes into the current cage's data and its day prices are
    // reset, since the price depends on the count.
    if (m_severalMode) {
        if (m_currentCage != 0) {
            m_cRoomsDayPrices.SyncWithForm(m_currentCage, formValues());
            resetCurrentCage(m_currentCage);
        }
        return;
    }
    if (chosenCage() != 0)
        refreshCagePrice();
}

void frmGetRent::txtOccupant_LostFocus()
{
    // The names are cleaned, and in several-cages mode stored with the current cage.
    txtOccupant->setText(StayDialog::CleanNames(txtOccupant->text()));
    syncCurrentCage();
}

void frmGetRent::syncCurrentCage()
{
    if (m_severalMode && m_currentCage != 0 && !m_bNoValidation)
        m_cRoomsDayPrices.SyncWithForm(m_currentCage, formValues());
}

void frmGetRent::dtDStart_LostFocus()
{
    // An arrival not before the departure moves the departure to the next day: start 10 and end 10
    // give end 11.
    if (Arrival() >= Departure())
        dtDEnd->setDate(dtDStart->date().addDays(1));  // handled as a change of the departure
}

bool frmGetRent::dtDEnd_LostFocus()
{
    // Returns false, with a message and focus back on the departure, while it is not after the
    // arrival.
    if (Arrival() < Departure())
        return true;
    Msg::Box(StayDialog::kDepartureBeforeArrival, DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
    dtDEnd->setFocus();
    return false;
}

void frmGetRent::DateChanged()
{
    if (m_loading)
        return;
    // A single cage is reselected from the refreshed list; if it is no longer free, the linked
    // cages and the grid are cleared.
    if (!m_severalMode) {
        fillCboItem();
        if (cboItem->currentIndex() < 0) {
            fillLinkedCages();
            m_shown.clear();
            showDayList(m_shown);
        }
    } else {
        // In several-cages mode every cage's data moves to the new dates, but only while the
        // arrival is before the departure, and the current cage's days and form values are shown
        // again.
        fillCheckList();
        if (Arrival() < Departure()) {
            m_cRoomsDayPrices.ChangeDates(Arrival(), Departure());
            const qint64 current = m_currentCage;
            if (current == 0 && List1->count() > 0)
                m_currentCage = 0;
            showDayList(m_cRoomsDayPrices.c(current));
            m_currentCage = current;
            dayPriceFromGrid();
            if (const clsCollection* room = m_cRoomsDayPrices.Roomdata(current))
                updateForm(*room);
        }
    }
    // The default price follows the new dates in both modes.
    recalcDefault();
}

// ---------------------------------------------------------------------------------------------
// Filters and the several-cages mode

void frmGetRent::FilterChanged()
{
    if (!m_severalMode) {
        fillCboItem();
        return;
    }
    // In several-cages mode the first cage of the filtered list becomes current and is loaded.
    fillCheckList();
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click(0);
    }
}

void frmGetRent::cmdResetFilter_Click()
{
    // The filters are cleared under the lock, then the lists are filtered once.
    m_LockCBO = true;
    cboCode->setCurrentIndex(0);
    cboCageType->setCurrentIndex(0);
    cboAnimalTypeFilter->setCurrentIndex(0);
    m_LockCBO = false;
    FilterChanged();
}

void frmGetRent::setLayoutForMode()
{
    // The day-price grid is shown only with DAYPRICES; several-cages mode shows the checklist and
    // "Reset Alle", and hides OK and the link.
    FrameDayPrices->setVisible(m_dayPricesLocked);
    FrameRooms->setVisible(m_severalMode);
    cmdOK->setVisible(!m_severalMode);
    Label1->setVisible(!m_severalMode);
    cmdResetAllGrid->setVisible(m_severalMode);
    adjustSize();
}

void frmGetRent::setSeveralMode(bool on)
{
    m_severalMode = on;
    // Leaving several-cages mode discards every cage's data and the checklist, and frees the cage
    // boxes again.
    if (!on) {
        m_cRoomsDayPrices = clsRoomsDayPrices();
        m_currentCage = 0;
        List1->clear();
        cboCommunicatingCage->setEnabled(true);
        cboItem->setEnabled(true);
    }
    setLayoutForMode();
}

void frmGetRent::Label1_Click()
{
    // Only while the link is active (the received cage, accounting not exported) and not already
    // in several-cages mode.
    if (!m_linkActive || m_severalMode)
        return;
    // An open price edit is dropped, since the grid is about to show another cage.
    CancelCellEditor();
    setSeveralMode(true);
    fillCheckList();
    cboCommunicatingCage->setEnabled(false);
    // Cage data starts empty; the first cage in the list is loaded and becomes current.
    m_cRoomsDayPrices = clsRoomsDayPrices();
    if (List1->count() > 0) {
        List1->setCurrentRow(0);
        List1_Click(0);
        if (const clsCollection* room = m_cRoomsDayPrices.Roomdata(m_currentCage))
            updateForm(*room);
    }
    Shape1->setVisible(false);
    // The single-cage box is locked while the checklist is in use.
    cboItem->setEnabled(false);
}

void frmGetRent::List1_Click(int row)
{
    // Ignored while the list is being rebuilt or for a row outside the list.
    if (m_bNoValidation || row < 0 || row >= List1->count())
        return;
    // The grid and form are saved to the cage being left before another cage becomes current.
    if (m_currentCage != 0)
        m_cRoomsDayPrices.Update(m_currentCage, GridDayPrices(), formValues());
    bool any = false;
    for (int i = 0; i < List1->count(); ++i)
        any = any || List1->item(i)->checkState() == Qt::Checked;
    cmdAddAll->setEnabled(any && !(DialogHosts::Editor() && DialogHosts::Editor()->AccountingExported()));
    m_currentCage = List1->item(row)->data(Qt::UserRole).toLongLong();
    try {
        // The cage's room data is added with the current dates and rate type; the form and grid
        // then show it.
        if (gDB)
            m_cRoomsDayPrices.AddRoom(*gDB, m_currentCage, Arrival(), Departure(), rateType());
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("List1_Click"), e.number, e.description);
    }
    if (const clsCollection* room = m_cRoomsDayPrices.Roomdata(m_currentCage))
        updateForm(*room);
    QCoreApplication::processEvents();
    showDayList(m_cRoomsDayPrices.c(m_currentCage));
    dayPriceFromGrid();
}

void frmGetRent::updateForm(const clsCollection& room)
{
    m_bNoValidation = true;
    // The maximum is raised first so the cage's count is not cut by the previous cage's maximum;
    // then it is set to this cage's, when that is above 0.
    UpDownPersons->setMaximum(999);
    UpDownPersons->setValue(static_cast<int>(room.Persons));
    txtNumPersons->setText(QString::number(room.Persons));
    m_iAnimals = static_cast<int>(room.MaxPersons);
    if (room.MaxPersons > 0)
        UpDownPersons->setMaximum(static_cast<int>(room.MaxPersons));
    txtOccupant->setText(room.Occupant);
    txtDesc->setText(room.Remark);
    // Props below 1 selects item 0 (as the reservation); a value not listed leaves the current
    // plan.
    if (room.Props < 1) {
        cboPension->setCurrentIndex(0);
    } else {
        const int i = cboPension->findData(static_cast<int>(room.Props));
        if (i > 0)
            cboPension->setCurrentIndex(i);
    }
    m_LockCBO = true;
    cboAnimalType->setCurrentIndex(room.AnimalType == 0 ? 0 : std::max(cboAnimalType->findData(room.AnimalType), 0));
    m_LockCBO = false;
    m_bNoValidation = false;
}

void frmGetRent::cmdAddAll_Click()
{
    // Set so unticking the booked cages runs no list handler.
    m_bNoValidation = true;
    if (m_currentCage != 0)
        m_cRoomsDayPrices.Update(m_currentCage, GridDayPrices(), formValues());
    bool refused = false;
    QString gone;  // the reservation no longer takes stays: what another desk did
    try {
        Database& db = *gDB;
        for (int i = 0; i < List1->count(); ++i) {
            QListWidgetItem* item = List1->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const qint64 cage = item->data(Qt::UserRole).toLongLong();
            // A ticked cage never clicked gets its data now, with the current dates.
            if (!m_cRoomsDayPrices.Roomdata(cage))
                m_cRoomsDayPrices.AddRoom(db, cage, Arrival(), Departure(), rateType());
            const clsCollection* room = m_cRoomsDayPrices.Roomdata(cage);
            QString why;
            // A cage booked (AddStay above 0) is unticked, so after a partial failure only the
            // unbooked cages stay ticked.
            if (room && StayDialog::AddStay(db, m_resId, *room, &why) > 0) {
                item->setCheckState(Qt::Unchecked);
            } else {
                refused = true;
                // When the reservation check returns any text, the loop stops and the refusal
                // reason given for this cage is shown.
                if (modCamp::ReservationTakesStays(db, m_resId) != QString()) {
                    gone = why;
                    break;
                }
            }
        }
    } catch (const DbError& e) {
        // A database error shows its number and text and leaves the dialog open.
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmGetRent: cmdAddAll_Click"));
        m_bNoValidation = false;
        return;
    }
    m_bNoValidation = false;
    if (!gone.isEmpty()) {
        Msg::Box(gone, QStringLiteral("Toevoegen kooien"), Msg::Ok, Msg::Warning);
        return;
    }
    if (refused) {
        Msg::Box(StayDialog::kNotAllBooked);
        return;
    }
    // All ticked cages booked: the outcome is AddAll, and m_closing makes the focus-out checks
    // stand aside while the dialog closes.
    gDialogResult = DialogResult::Outcome(DialogState::AddAll);
    m_closing = true;
    accept();
}

void frmGetRent::mnuInitialValues_Click()
{
    CancelCellEditor();
    // Back to the single cage and the values the dialog opened with; filling runs under m_loading,
    // and the cage is reselected afterwards so its prices load.
    setSeveralMode(false);
    m_loading = true;
    fillFromResult();
    m_loading = false;
    setLayoutForMode();
    fillCboItem();
}

// ---------------------------------------------------------------------------------------------
// Closing

bool frmGetRent::inputCheck()
{
    // The checks run in order and the first refusal stops: dates, closed days, then the subtotal
    // and counts.
    if (Arrival() >= Departure()) {
        Msg::Box(StayDialog::kDepartureBeforeArrival, DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
        return false;
    }
    try {
        // ClosedDayRefusal gets the opened dates and the ALLOWCLOSED setting; a database error
        // refuses as well.
        const QString closed =
            StayDialog::ClosedDayRefusal(*gDB, Arrival(), Departure(), m_openedFrom, m_openedTo, param("ALLOWCLOSED"));
        if (!closed.isEmpty()) {
            Msg::Box(closed, DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
            return false;
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("cmdOK_Click"), e.number, e.description);
        return false;
    }
    QString why;
    const std::optional<double> subTotal = DialogAmounts::Parse(txtSubTotaal->text());
    if (!subTotal) {
        Msg::Box(DialogAmounts::Refusal(txtSubTotaal->text(), QStringLiteral("Subtotaal")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        return false;
    }
    // A subtotal of exactly 0 is refused unless ROOM_0_PRICES is on.
    if (!MParams::ParamIsYes(QStringLiteral("ROOM_0_PRICES")) && *subTotal == 0)
        why = StayDialog::kNoSubTotal;
    // A count below the registered minimum replaces the zero-subtotal reason: minimum 3 and count
    // 2 gives the message with "#1" as 3.
    if (!m_bNoValidation && animalCount() < m_minPersons)
        why = QString(StayDialog::kBelowRegistered).replace(QLatin1String("#1"), QString::number(m_minPersons));
    // The stay's own registered animals as stored now: another desk may have registered one
    // since the dialog opened.
    if (why.isEmpty() && gDB && m_rentId != 0) {
        try {
            why = StayAnimalLinks::CountRefusal(*gDB, m_rentId, animalCount());
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("cmdOK_Click"), e.number, e.description);
            return false;
        }
    }
    // Every reason is shown under the kNotCorrect text, and the dialog stays open.
    if (why.isEmpty())
        return true;
    Msg::Box(StayDialog::kNotCorrect + QStringLiteral("\n\n") + why, DialogAmounts::kCheckTitle, Msg::Ok, Msg::Question);
    return false;
}

void frmGetRent::cmdOK_Click()
{
    // An open price edit is committed first; a price that is refused stops OK.
    if (!CloseCellEditor(false))
        return;
    if (chosenCage() == 0) {
        Msg::Box(QStringLiteral("Kies een kooi !"), DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
        return;
    }
    if (!txtNumPersons_LostFocus())
        return;
    try {
        QString name, reason;
        // A cage that the double-booking check refuses for these dates and count stops OK with the
        // check's reason.
        if (!modCamp::NoDoubleRent(*gDB, m_rentId, chosenCage(), chosenLinkedCage(), name, 0, animalCount(), Arrival(), Departure(),
                                   &reason, false)) {
            Msg::Box(reason + StayDialog::kRefusalSuffix, QString(), Msg::Ok, Msg::Critical);
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("cmdOK_Click"), e.number, e.description);
        return;
    }
    if (!inputCheck())
        return;
    // The result is built only after every check has passed.
    MakeResult();
    m_closing = true;
    accept();
}

void frmGetRent::MakeResult()
{
    DialogResult r = DialogResult::Outcome(DialogState::New);
    r.Set(DialogKey::TimeTotal, Days());
    r.Set(DialogKey::Item, cboItem->currentText());
    r.Set(DialogKey::ItemID, chosenCage());
    // A time is handed back only when its box is ticked; otherwise the key holds an empty value.
    r.Set(DialogKey::TimeFrom, chkTStart->isChecked() ? QVariant(QDateTime(dtDStart->date(), dtTStart->time())) : QVariant());
    r.Set(DialogKey::TimeTo, chkTEnd->isChecked() ? QVariant(QDateTime(dtDEnd->date(), dtTEnd->time())) : QVariant());
    r.Set(DialogKey::DateFrom, Arrival());
    r.Set(DialogKey::DateTo, Departure());
    // The subtotal as typed, rounded to two decimals; text that is no amount gives 0.
    r.Set(DialogKey::SubTotal, modMath::Round2(DialogAmounts::Parse(txtSubTotaal->text()).value_or(0.0)));
    r.Set(DialogKey::Price, modMath::Round2(m_dayPrice));
    r.Set(DialogKey::AnimalCount, qint64(animalCount()));
    r.Set(DialogKey::NameOccupant, txtOccupant->text());
    r.Set(DialogKey::Desc, txtDesc->text());
    r.Set(DialogKey::AnimalTypeID, cboAnimalType->currentIndex() > 0 ? cboAnimalType->currentData().toLongLong() : qint64(0));
    // Props keeps every received bit above the low three; those take the chosen plan, or stay 0
    // for item 0. For example, props 13 keeps 8, and a plan with data 2 makes 10.
    qint64 props = m_Props & ~qint64(7);
    if (cboPension->currentIndex() > 0)
        props |= cboPension->currentData().toLongLong();
    r.Set(DialogKey::Props, props);
    r.Set(DialogKey::CommunicatingItemID, chosenLinkedCage());
    double vat = 0;
    try {
        if (gDB)
            vat = StayDialog::CageVatRate(*gDB, chosenCage());
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("MakeResult"), e.number, e.description);
    }
    // The cage's VAT rate; a database error leaves it 0.
    r.Set(DialogKey::BTW, vat);
    gDialogResult = r;
    // The grid's day prices go to the editor after the result is written.
    if (IStayEditor* editor = DialogHosts::Editor())
        editor->SetDayPrices(GridDayPrices());
}

void frmGetRent::finishCancel()
{
    gDialogResult = DialogResult::Outcome(DialogState::Cancel);
    // Marks the close as the dialog's own.
    m_closing = true;
    reject();
}

void frmGetRent::cmdCancel_Click() { finishCancel(); }

void frmGetRent::closeEvent(QCloseEvent* event)
{
    // Any close the dialog did not start itself (the close box) is a cancel.
    if (!m_closing)
        gDialogResult = DialogResult::Outcome(DialogState::Cancel);
    // Cleared, so the next close of a reused dialog is judged afresh.
    m_closing = false;
    QDialog::closeEvent(event);
}

void frmGetRent::keyPressEvent(QKeyEvent* event)
{
    // Escape in the day prices belongs to them: it never cancels the dialog.
    const QWidget* focus = focusWidget();
    // Escape is passed on to RowDialog only when the grid and its editor do not have focus.
    if (event->key() == Qt::Key_Escape && (focus == PricesGrid || focus == txtEdit))
        return;
    RowDialog::keyPressEvent(event);
}

bool frmGetRent::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // In the price editor: Enter commits and moves down, Escape cancels, and Up or Down
        // commits and moves one row within the grid (row 0 with Up stays 0). Other keys reach the
        // editor.
        if (watched == txtEdit) {
            if (enter) {
                CloseCellEditor(true);
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelCellEditor();
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                const int row = m_editRow;
                if (CloseCellEditor(false)) {
                    const int next = key == Qt::Key_Up ? std::max(row - 1, 0) : std::min(row + 1, PricesGrid->rowCount() - 1);
                    PricesGrid->setCurrentCell(next, 2);
                }
                return true;
            }
            return false;
        }
        if (watched == PricesGrid) {
            if (key == Qt::Key_Escape)
                return true;  // swallowed: it does not cancel the dialog
            const QString text = ke->text();
            // A printable key without Ctrl or Alt starts editing the current price; the key
            // becomes the first character when the decimal filter accepts it, else the editor
            // opens empty. For example, typing 5 opens the editor with "5".
            if (!text.isEmpty() && text.at(0).isPrint() && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const int key8 = modForms::FilterNumericKey(text.at(0).unicode(), modForms::Decimal, txtEdit);
                txtEdit->clear();
                OpenCellEditor(std::max(PricesGrid->currentRow(), 0), key8 > 0 ? QString(QChar(key8)) : QString());
                return true;
            }
            return false;
        }
        // Enter in the count, price or subtotal moves focus on, which runs that field's lost-focus
        // check.
        if (enter && (watched == txtNumPersons || watched == txtPrice || watched == txtSubTotaal)) {
            focusNextChild();
            return true;
        }
    } else if (type == QEvent::FocusIn) {
        // The price is noted on entry; txtPrice_LostFocus compares with it. Text that is no amount
        // notes the current day price.
        if (watched == txtPrice)
            m_notedPrice = DialogAmounts::Parse(txtPrice->text()).value_or(m_dayPrice);
        // Focus coming back to the grid commits an open edit.
        if (watched == PricesGrid && txtEdit->isVisible())
            CloseCellEditor(false);
    } else if (type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup such as a calendar or list taking focus, the dialog's own closing, or a hidden
        // dialog runs no lost-focus check.
        if (reason == Qt::PopupFocusReason || m_closing || !isVisible())
            return QDialog::eventFilter(watched, event);
        if (watched == txtNumPersons)
            txtNumPersons_LostFocus();
        else if (watched == txtOccupant)
            txtOccupant_LostFocus();
        else if (watched == txtDesc || watched == cboPension)
            syncCurrentCage();
        else if (watched == txtPrice)
            txtPrice_LostFocus();
        else if (watched == txtSubTotaal)
            txtSubTotaal_LostFocus();
        else if (watched == dtDStart)
            dtDStart_LostFocus();
        else if (watched == dtDEnd)
            dtDEnd_LostFocus();
    } else if (type == QEvent::MouseButtonDblClick && watched == lblDefaultPrice) {
        // Double-clicking the default price applies it.
        lblDefaultPrice_DblClick();
        return true;
    } else if (type == QEvent::MouseButtonRelease && watched == Label1) {
        // A click on the link label enters several-cages mode.
        Label1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
