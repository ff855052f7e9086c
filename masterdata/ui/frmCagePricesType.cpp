/*
 * Edits cage price lists. The date chooser picks a list, and the two lists pick a cage type (or
 * GARAGES, key 0) and a rate type. A 5x6 grid of boxes holds prices for one to five persons over
 * three seasons, week and weekend. The m_mem fields keep what was last shown as stored;
 * MarkChanges compares the screen with them, colours changes and sets m_Changed. Before another
 * selection, a new date or closing, leaveShown asks to save, drop or stay. m_Loading silences
 * marking and questions while the window fills itself.
 */
#include "masterdata/ui/frmCagePricesType.h"

#include "core/util/Clock.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/frmGetDate.h"
#include "core/ui/modForms.h"
#include "core/util/modMath.h"
#include "core/app/Rights.h"
#include "core/app/CUser.h"

#include <QCalendarWidget>
#include <QTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace CagePriceLists;

// An empty cell shows the list's base price in this colour; a box whose text differs from what was
// read shows in the changed colour.
const QColor frmCagePricesType::kBaseColour = QColor(0, 255, 0);
const QColor frmCagePricesType::kChangedColour = QColor(255, 0, 0);

namespace {
const char* kWindow = "frmCagePricesType";
const QString kAskSave = QStringLiteral("Wijzigingen opslaan?");
}

frmCagePricesType::frmCagePricesType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kWindow));
    setWindowTitle(QStringLiteral("Kooiprijzen"));
    // Without the PRICES right the boxes are read-only, and enableListControls keeps the edit
    // controls disabled.
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PRICES));

    cboDates = new QComboBox(this);
    ListRoomType = new QListWidget(this);
    ListRates = new QListWidget(this);
    auto* top = new QGridLayout(this);
    top->addWidget(new QLabel(QStringLiteral("Prijslijst geldig vanaf"), this), 0, 0);
    top->addWidget(cboDates, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Toon prijzen van Type"), this), 2, 0);
    top->addWidget(ListRoomType, 3, 0);
    top->addWidget(new QLabel(QStringLiteral("Tarief"), this), 4, 0);
    top->addWidget(ListRates, 5, 0);

    const QString seasons[3] = {QStringLiteral("Laag Seizoen"), QStringLiteral("Midden Seizoen"), QStringLiteral("Hoog Seizoen")};
    auto* prices = new QHBoxLayout;
    for (int s = 0; s < 3; ++s) {
        auto* frame = new QGroupBox(seasons[s], this);
        auto* g = new QGridLayout(frame);
        g->addWidget(new QLabel(QStringLiteral("Week"), frame), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("WE"), frame), 0, 2);
        for (int r = 0; r < 5; ++r) {
            g->addWidget(new QLabel(QStringLiteral("%1 pers").arg(r + 1), frame), r + 1, 0);
            for (int we = 0; we < 2; ++we) {
                auto* e = new QLineEdit(frame);
                e->setAlignment(Qt::AlignRight);
                e->setReadOnly(m_ReadOnly);
                // A minus is let into the box, so that leaving it refuses the amount with a word
                // instead of the sign vanishing unseen.
                modForms::InstallNumericFilter(e, modForms::Decimal, true);
                e->installEventFilter(this);
                // The row index is the person count minus one, and the column is season*2 +
                // weekend. For example, three persons in high season at the weekend is box[2][5].
                box[r][s * 2 + we] = e;
                g->addWidget(e, r + 1, we + 1);
                const int col = s * 2 + we;
                // editingFinished fires on Enter or on focus loss. BoxLeft then checks the amount,
                // formats it and marks changes.
                connect(e, &QLineEdit::editingFinished, this, [this, r, col] { BoxLeft(r, col); });
            }
        }
        prices->addWidget(frame);
    }
    // The named arrays alias the same boxes, split by season and by week or weekend.
    for (int r = 0; r < 5; ++r) {
        txtPrijsLSMa[r] = box[r][0];
        txtPrijsLSWe[r] = box[r][1];
        txtPrijsMSMa[r] = box[r][2];
        txtPrijsMSWe[r] = box[r][3];
        txtPrijsHSMa[r] = box[r][4];
        txtPrijsHSWe[r] = box[r][5];
    }
    top->addLayout(prices, 0, 1, 4, 1);

    const QString dayNames[7] = {QStringLiteral("Ma"), QStringLiteral("Di"), QStringLiteral("Wo"), QStringLiteral("Do"),
                                 QStringLiteral("Vr"), QStringLiteral("Za"), QStringLiteral("Zo")};
    auto* days = new QHBoxLayout;
    for (int j = 0; j < 7; ++j) {
        auto* frame = new QGroupBox(dayNames[j], this);
        auto* l = new QVBoxLayout(frame);
        Option1[2 * j] = new QRadioButton(QStringLiteral("Week"), frame);
        Option1[2 * j + 1] = new QRadioButton(QStringLiteral("WE"), frame);
        Option1[2 * j + 1]->setToolTip(QStringLiteral("Weekend"));
        for (int k = 0; k < 2; ++k) {
            l->addWidget(Option1[2 * j + k]);
            // Switching a day fires toggled on both of its radios. MarkChanges recomputes
            // everything each time, so the repeat changes nothing.
            connect(Option1[2 * j + k], &QRadioButton::toggled, this, [this] { MarkChanges(); });
        }
        days->addWidget(frame);
    }
    top->addLayout(days, 4, 1);

    auto* korting = new QGroupBox(QStringLiteral("Korting"), this);
    auto* kl = new QGridLayout(korting);
    UpDown1 = new QSpinBox(korting);
    UpDown1->setRange(0, 100);
    txtDiscount = new QLineEdit(korting);
    txtDiscount->setAlignment(Qt::AlignRight);
    modForms::InstallNumericFilter(txtDiscount, modForms::Decimal, true);
    txtDiscount->installEventFilter(this);
    OptKorting[0] = new QRadioButton(QStringLiteral("De korting toegepassen vanaf de zoveelste nacht"), korting);
    OptKorting[1] = new QRadioButton(QStringLiteral("De korting toegepassen op alle nachten"), korting);
    kl->addWidget(new QLabel(QStringLiteral("Korting voor meer dan"), korting), 0, 0);
    kl->addWidget(UpDown1, 0, 1);
    kl->addWidget(new QLabel(QStringLiteral("Nachten"), korting), 0, 2);
    kl->addWidget(txtDiscount, 0, 3);
    kl->addWidget(OptKorting[0], 1, 0, 1, 4);
    kl->addWidget(OptKorting[1], 2, 0, 1, 4);
    // The colours of the price boxes, explained.
    fraCodering = new QGroupBox(QStringLiteral("Codering voor prijzen"), this);
    auto* legend = new QVBoxLayout(fraCodering);
    const std::pair<QString, QColor> codes[3] = {{QStringLiteral("Ingegeven"), palette().color(QPalette::Text)},
                                                 {QStringLiteral("Basisprijs"), kBaseColour},
                                                 {QStringLiteral("Gewijzigd"), kChangedColour}};
    for (const auto& [text, colour] : codes) {
        auto* label = new QLabel(text, fraCodering);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        legend->addWidget(label);
    }
    auto* lower = new QHBoxLayout;
    lower->addWidget(korting, 1);
    lower->addWidget(fraCodering);
    top->addLayout(lower, 5, 1);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { MarkChanges(); });
    connect(txtDiscount, &QLineEdit::editingFinished, this, [this] { DiscountLeft(); });
    for (QRadioButton* o : OptKorting)
        connect(o, &QRadioButton::toggled, this, [this] { MarkChanges(); });

    auto* buttons = new QHBoxLayout;
    cmdNew = new QPushButton(QStringLiteral("Nieuwe Blanco Lijst"), this);
    cmdNewCopy = new QPushButton(QStringLiteral("Nieuwe Lijst (Kopie van huidge)"), this);
    cmdChangeDate = new QPushButton(QStringLiteral("Wijzigen Datum Huidige Lijst"), this);
    cmdDelete = new QPushButton(QStringLiteral("Lijst Verwijderen"), this);
    cmdSave = new QPushButton(QStringLiteral("Opslaan"), this);
    cmdClose = new QPushButton(QStringLiteral("Sluiten"), this);
    for (QPushButton* b : {cmdNew, cmdNewCopy, cmdChangeDate, cmdDelete, cmdSave, cmdClose})
        buttons->addWidget(b);
    top->addLayout(buttons, 6, 0, 1, 2);
    connect(cmdNew, &QPushButton::clicked, this, [this] { askDate(false, false); });
    connect(cmdNewCopy, &QPushButton::clicked, this, [this] { askDate(true, false); });
    connect(cmdChangeDate, &QPushButton::clicked, this, [this] { askDate(false, true); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Unless ShowListOfDates is reselecting, leaveShown first puts the previous index back with
    // signals blocked, so that the prices on screen match their list. On Stay the old list remains
    // shown. Otherwise the new index is set again and its list is loaded with m_Loading set, so
    // loading marks nothing as changed.
    connect(cboDates, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_Reselecting && i != m_shownList) {
            const Leave leave = leaveShown([this] { setList(m_shownList); });
            if (leave == Leave::Stay)
                return;
            setList(i);
        }
        m_shownList = i;
        m_Loading = true;
        // With no list (index -1) m_ListDate is an invalid date.
        m_ListDate = i >= 0 && i < m_lists.size() ? m_lists.at(i).dateFrom : QDate();
        ShowPriceList();
        m_Loading = false;
    });
    connect(ListRoomType, &QListWidget::currentRowChanged, this, [this](int row) { listChosen(ListRoomType, row, m_shownType); });
    connect(ListRates, &QListWidget::currentRowChanged, this, [this](int row) { listChosen(ListRates, row, m_shownRate); });

    // Rates and cage types are filled before the dates, because selecting a date shows prices for
    // the type and rate selected.
    ShowListOfRates();
    ShowListOfRoomTypes();
    ShowListOfDates();
    if (ListRates->count() > 0)
        ListRates->setCurrentRow(0);
    if (m_lists.isEmpty())
        noListMessage();
}

qint64 frmCagePricesType::SelectedListId() const
{
    const int i = cboDates->currentIndex();
    // 0 means no list, for an index of -1 or out of range. Save, ChangeDate and cmdDelete_Click do
    // nothing on 0.
    return i >= 0 && i < m_lists.size() ? m_lists.at(i).id : 0;
}

qint64 frmCagePricesType::SelectedCageType() const
{
    const QListWidgetItem* item = ListRoomType->currentItem();
    // -1 when no cage type is selected; 0 is the GARAGES entry.
    return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

qint64 frmCagePricesType::SelectedRate() const
{
    const QListWidgetItem* item = ListRates->currentItem();
    // With no rate selected, the rate key passed on is 1.
    return item ? item->data(Qt::UserRole).toLongLong() : 1;
}

QColor frmCagePricesType::BoxColour(int row, int col) const
{
    return box[row][col]->palette().color(QPalette::Text);
}

void frmCagePricesType::setBox(int row, int col, const QString& text, const QColor& colour)
{
    QLineEdit* e = box[row][col];
    e->setText(text);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, colour);
    e->setPalette(p);
}

void frmCagePricesType::noListMessage()
{
    Msg::Box(QStringLiteral("Er is nog geen Prijslijst gedefineeerd!\nKnop 'Nieuwe Blanco Lijst'"),
             QCoreApplication::applicationName() + QStringLiteral(": Kooiprijzen"), Msg::Ok, Msg::Critical);
}

void frmCagePricesType::ShowListOfRates()
{
    ListRates->clear();
    try {
        Recordset rs = gDB->Open(QStringLiteral("SELECT RateTypeID, RateType FROM tblRatesTypes ORDER BY RateTypeID"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto* item = new QListWidgetItem(rs.Text(QStringLiteral("RateType")), ListRates);
            item->setData(Qt::UserRole, rs.Long(QStringLiteral("RateTypeID")));
        }
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("ShowListOfRates"), e.number, e.description);
    }
}

void frmCagePricesType::ShowListOfRoomTypes()
{
    // Signals are blocked, so clearing and refilling does not run listChosen.
    const QSignalBlocker block(ListRoomType);
    ListRoomType->clear();
    try {
        Recordset rs = gDB->Open(QStringLiteral("SELECT CageTypeID, Type FROM tblCageTypes ORDER BY Type"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto* item = new QListWidgetItem(rs.Text(QStringLiteral("Type")), ListRoomType);
            item->setData(Qt::UserRole, rs.Long(QStringLiteral("CageTypeID")));
        }
        // GARAGES is offered only when some cage code matches G* through CiLike. Its key 0 limits
        // the grid to the one-person row.
        const qint64 garages = gDB->Scalar(QStringLiteral("SELECT COUNT(ID) FROM tblCages WHERE ") + gDB->CiLike(QStringLiteral("Code"), QStringLiteral(":pG")),
                                           {{QStringLiteral(":pG"), LikePattern(QStringLiteral("G*"))}})
                                   .toLongLong();
        if (garages > 0) {
            auto* item = new QListWidgetItem(QStringLiteral("GARAGES"), ListRoomType);
            item->setData(Qt::UserRole, 0);
        }
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("ShowListOfRoomTypes"), e.number, e.description);
    }
}

void frmCagePricesType::enableListControls(bool on)
{
    // The radios and buttons need a list and editing rights. The price boxes follow only whether a
    // list exists, because read-only mode already makes them read-only. New stays available with
    // rights, even with no list.
    const bool edit = on && !m_ReadOnly;
    for (QRadioButton* o : Option1)
        o->setEnabled(edit);
    for (auto& row : box)
        for (QLineEdit* e : row)
            e->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdChangeDate, cmdDelete, cmdNewCopy, UpDown1, txtDiscount, OptKorting[0], OptKorting[1]})
        w->setEnabled(edit);
    cmdNew->setEnabled(!m_ReadOnly);
}

void frmCagePricesType::setList(int index)
{
    // Signals are blocked, so putting an index back does not run the chooser's handler again.
    const QSignalBlocker block(cboDates);
    cboDates->setCurrentIndex(index);
}

void frmCagePricesType::listChosen(QListWidget* list, int row, int& shown)
{
    // Setting a row with the list's signals blocked does not re-enter listChosen.
    const auto show = [list](int r) {
        const QSignalBlocker block(list);
        list->setCurrentRow(r);
    };
    // Picking the row already shown asks nothing.
    const Leave leave = row == shown ? Leave::Unchanged : leaveShown([&] { show(shown); });
    if (leave == Leave::Stay) {
        // A mouse press selects the row it clicked after this handler: the choice goes back
        // once the click is done too.
        QTimer::singleShot(0, list, [show, &shown] { show(shown); });
        return;
    }
    // The user's pick is set again, because leaveShown showed the previous row while it asked.
    show(row);
    shown = row;
    if (leave != Leave::Unchanged) {
        // The edits were saved or dropped: the list's settings are shown as stored again too.
        m_Loading = true;
        ShowPriceList();
        m_Loading = false;
        return;
    }
    // A rate change shows prices only when a cage type is selected. A cage-type change always goes
    // to FillPrices, which returns for -1.
    if (list == ListRoomType || SelectedCageType() >= 0)
        FillPrices();
}

frmCagePricesType::Leave frmCagePricesType::leaveShown(const std::function<void()>& showPrevious)
{
    // Nothing is asked while loading, without rights or with no list, and the switch goes ahead.
    if (m_Loading || m_ReadOnly || SelectedListId() == 0)
        return Leave::Unchanged;
    // The prices on screen are those of the list, cage type and rate type shown before.
    showPrevious();
    // Marking runs again with the previous selection, so the rows compared (5, or 1 for GARAGES)
    // belong to the type whose prices the boxes hold.
    MarkChanges();
    if (!m_Changed)
        return Leave::Unchanged;
    switch (Msg::Box(kAskSave, QStringLiteral("Kooiprijzen"), Msg::Yes | Msg::No | Msg::Cancel, Msg::Question)) {
    case Msg::Yes:
        // A save that fails or holds something back keeps the user on the current selection.
        return Save() ? Leave::Saved : Leave::Stay;
    case Msg::No:
        return Leave::Dropped;
    default:
        return Leave::Stay;
    }
}

void frmCagePricesType::done(int result)
{
    // Every close (Sluiten, Escape or accept) passes here, and Stay keeps the window open. The
    // selection did not move, so the callback shows nothing.
    if (leaveShown([] {}) == Leave::Stay)
        return;
    QDialog::done(result);
}

void frmCagePricesType::ShowListOfDates(qint64 selectId)
{
    try {
        m_lists = Lists(*gDB);
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("ShowListOfDates"), e.number, e.description);
        // On a read error the chooser is left empty and the list controls are disabled.
        m_lists.clear();
    }
    {
        const QSignalBlocker block(cboDates);
        cboDates->clear();
        for (const ListHead& l : m_lists)
            cboDates->addItem(l.dateFrom.toString(QStringLiteral("dd-MM-yyyy")), l.id);
        // The chooser is filled with signals blocked and no selection, so its handler runs once
        // below, for the index chosen.
        cboDates->setCurrentIndex(-1);
    }
    enableListControls(!m_lists.isEmpty());
    // ListIndexFor gives the list in force today, and a list whose id equals selectId wins over
    // it. After NewList or ChangeDate, the list just made or moved is selected.
    int index = ListIndexFor(m_lists, Clock::Today());
    for (int i = 0; i < m_lists.size(); ++i)
        if (m_lists.at(i).id == selectId)
            index = i;
    // The lists were read again: the one selected now is shown without a question.
    m_Reselecting = true;
    cboDates->setCurrentIndex(index);
    m_Reselecting = false;
    // The chooser's own index is kept, since an out-of-range index leaves it with no selection.
    m_shownList = cboDates->currentIndex();
}

void frmCagePricesType::ShowPriceList()
{
    // When the read fails, default Settings are shown instead.
    std::optional<Settings> s;
    try {
        s = ReadList(*gDB, SelectedListId());
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("GetBasePrice"), e.number, e.description);
    }
    const Settings list = s.value_or(Settings{});
    // m_read keeps the settings as read, with the cells empty until FillPrices reads them. Save,
    // ChangeDate and cmdDelete_Click pass it on as the state this window saw.
    m_read = PricesRead{list, {}};
    m_BasePrice = list.dayPrice;
    m_Days = list.days;
    m_memNights = list.nights;
    UpDown1->setValue(list.nights);
    m_memDiscount = modMath::Format2Dec(list.discount);
    txtDiscount->setText(m_memDiscount);
    OptKorting[1]->setChecked(list.firstDayDiscount);
    OptKorting[0]->setChecked(!list.firstDayDiscount);
    m_memKorting0 = !list.firstDayDiscount;
    for (int j = 0; j < 7; ++j) {
        // A set bit j means day j counts as a weekday. For example, mask 31 sets bits 0 to 4, so
        // Ma to Vr get Week and Za and Zo get WE.
        const bool week = (m_Days >> j) & 1;
        Option1[week ? 2 * j : 2 * j + 1]->setChecked(true);
        m_memWeek[j] = week;
    }
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            // The boxes are emptied first, so they stay empty when no cage type is selected.
            setBox(r, c, QString(), palette().color(QPalette::Text));
            m_memText[r][c].clear();
        }
    if (SelectedCageType() >= 0)
        FillPrices();
    // Every caller shown sets m_Loading around this, so the call only resets m_Changed and the
    // Save button colour.
    MarkChanges();
}

void frmCagePricesType::FillPrices()
{
    if (m_lists.isEmpty()) {
        // While the window itself shows the lists anew (the last one deleted at another desk),
        // it says why on its own.
        if (!m_Loading)
            noListMessage();
        return;
    }
    const qint64 type = SelectedCageType();
    if (type < 0)
        return;
    const QColor normal = palette().color(QPalette::Text);
    // GARAGES (key 0) uses only the one-person row; rows 1 to 4 are disabled and emptied.
    const int rows = type == 0 ? 1 : 5;
    try {
        m_read.cells = ReadCells(*gDB, SelectedListId(), SelectedRate(), type);
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (r > 0)
                    box[r][c]->setEnabled(type != 0);
                if (r >= rows) {
                    setBox(r, c, QString(), normal);
                    m_memText[r][c].clear();
                    m_memColour[r][c] = normal;
                    continue;
                }
                // A stored price shows in the normal colour. A missing one shows the list's base
                // price, formatted to two decimals, in the base colour.
                const std::optional<double>& price = m_read.cells[r][c];
                const QString text = modMath::Format2Dec(price.value_or(m_BasePrice));
                const QColor colour = price ? normal : kBaseColour;
                setBox(r, c, text, colour);
                // The remembered text and colour are what MarkChanges compares against and
                // restores.
                m_memText[r][c] = text;
                m_memColour[r][c] = colour;
            }
        }
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("FillPrices"), e.number, e.description);
    }
}

void frmCagePricesType::BoxLeft(int row, int col)
{
    QLineEdit* e = box[row][col];
    const QString text = e->text().trimmed();
    // An emptied box is accepted as it is; the blank text goes to SavePrices as typed.
    if (text.isEmpty()) {
        e->clear();
        MarkChanges();
        return;
    }
    const std::optional<double> v = ParseAmount(text);
    if (!v) {
        // Text that is no amount, a negative one or one too large for a price goes back to what
        // the box held before; nothing is lost.
        Msg::Box(QStringLiteral("'%1' is geen geldige prijs").arg(text), QStringLiteral("Kooiprijzen"), Msg::Ok,
                 Msg::Warning);
        // The text from focus time is used only when this box recorded it; otherwise the box gets
        // its last loaded text.
        e->setText(m_focusBox == e ? m_textAtFocus : m_memText[row][col]);
        MarkChanges();
        return;
    }
    e->setText(modMath::Format2Dec(*v));
    // Only for a real cage type (key above 0). RaisePrices works on a copy of every box's text and
    // names the cells it changed, and only those are written back.
    if (SelectedCageType() > 0) {
        PriceGrid grid;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c)
                grid[r][c] = box[r][c]->text();
        for (const auto& [r, c] : RaisePrices(grid, row, col))
            box[r][c]->setText(grid[r][c]);
    }
    MarkChanges();
}

void frmCagePricesType::DiscountLeft()
{
    const QString text = txtDiscount->text().trimmed();
    // An empty discount counts as 0.
    const std::optional<double> v = text.isEmpty() ? 0.0 : ParseAmount(text);
    if (!v) {
        Msg::Box(QStringLiteral("'%1' is geen geldig bedrag voor de korting").arg(text), QStringLiteral("Kooiprijzen"), Msg::Ok,
                 Msg::Warning);
        txtDiscount->setText(m_focusBox == txtDiscount ? m_textAtFocus : m_memDiscount);
    } else {
        txtDiscount->setText(modMath::Format2Dec(*v));
    }
    MarkChanges();
}

void frmCagePricesType::MarkChanges()
{
    // m_Changed is recomputed from scratch on each call, and stays false while loading.
    m_Changed = false;
    if (!m_Loading) {
        for (int j = 0; j < 7; ++j)
            if (Option1[2 * j]->isChecked() != m_memWeek[j])
                m_Changed = true;
        if (OptKorting[0]->isChecked() != m_memKorting0 || UpDown1->value() != m_memNights
            || modMath::Format2Dec(ParseAmount(txtDiscount->text()).value_or(0)) != m_memDiscount)
            m_Changed = true;
        const qint64 type = SelectedCageType();
        if (type >= 0) {
            const int rows = type == 0 ? 1 : 5;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < 6; ++c) {
                    const bool differs = box[r][c]->text() != m_memText[r][c];
                    QPalette p = box[r][c]->palette();
                    // A differing box turns to the changed colour. An equal one gets its
                    // remembered colour back, normal or base.
                    p.setColor(QPalette::Text, differs ? kChangedColour : m_memColour[r][c]);
                    box[r][c]->setPalette(p);
                    m_Changed = m_Changed || differs;
                }
        }
    }
    QPalette p = cmdSave->palette();
    // The Save button carries the changed colour while anything differs.
    p.setColor(QPalette::Button, m_Changed ? kChangedColour : palette().color(QPalette::Button));
    cmdSave->setPalette(p);
}

void frmCagePricesType::cmdSave_Click() { Save(); }

bool frmCagePricesType::Save()
{
    // False with nothing stored, so leaveShown keeps the user where they are.
    if (m_ReadOnly || SelectedListId() == 0)
        return false;
    std::array<bool, 7> week{};
    for (int j = 0; j < 7; ++j)
        week[j] = Option1[2 * j]->isChecked();
    // An empty discount is saved as 0; unparsable text stops the save before anything is written.
    const std::optional<double> discount = txtDiscount->text().trimmed().isEmpty() ? 0.0 : ParseAmount(txtDiscount->text());
    if (!discount) {
        Msg::Box(QStringLiteral("'%1' is geen geldig bedrag voor de korting: er werd niets bewaard").arg(txtDiscount->text().trimmed()),
                 QStringLiteral("Kooiprijzen"), Msg::Ok, Msg::Warning);
        txtDiscount->setFocus();
        return false;
    }
    // The base price is the one read with the list; this window does not edit it.
    const Settings s{m_BasePrice, DaysMask(week), UpDown1->value(), *discount, OptKorting[1]->isChecked()};
    const qint64 type = SelectedCageType();
    PriceGrid grid;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            grid[r][c] = box[r][c]->text().trimmed();
    PricesSaved saved;
    try {
        // With no cage type an empty grid is passed, so no box text goes along. m_read gives what
        // this window read, for comparison with what is stored now.
        saved = SavePrices(*gDB, SelectedListId(), SelectedRate(), type, s, type < 0 ? PriceGrid{} : grid, &m_read);
        if (!saved.bad.isEmpty()) {
            // The edits stay on screen so that the user can correct them.
            const auto [r, c] = saved.bad.first();
            Msg::Box(QStringLiteral("'%1' is geen geldige prijs: er werd niets bewaard").arg(grid[r][c]), QStringLiteral("Kooiprijzen"),
                     Msg::Ok, Msg::Warning);
            box[r][c]->setFocus();
            return false;
        }
    } catch (const DbError& e) {
        // Nothing was stored; the edits stay on screen for another try.
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("cmdSave_Click"), e.number, e.description);
        return false;
    }
    if (saved.gone) {
        // Another desk deleted the list: the lists are shown as they are now.
        m_Loading = true;
        ShowListOfDates();
        m_Loading = false;
        Msg::Box(SavedMessage(saved), QStringLiteral("Kooiprijzen"), Msg::Ok, Msg::Warning);
        // True because the list is gone, so a pending switch or close goes ahead.
        return true;
    }
    for (int j = 0; j < 7; ++j)
        m_memWeek[j] = week[j];
    // The typed discount and the discount option are kept, because ShowPriceList overwrites the
    // controls with what is stored.
    const QString discountTyped = txtDiscount->text();
    const bool allNights = OptKorting[1]->isChecked();
    m_Loading = true;
    ShowPriceList();  // reads back what is stored, so the boxes remember what the cells hold
    m_Loading = false;
    // What another desk changed too stays stored; the typing stays on screen, marked as changed,
    // and counts as typed over what is stored now, so saving again writes it.
    for (const HeldCell& h : saved.held)
        box[h.row][h.box]->setText(grid[h.row][h.box]);
    // For each setting another desk changed too, the user's value goes back on screen, so it shows
    // as changed and a new save writes it.
    for (const RowMerge::Conflict& c : saved.settings) {
        if (c.field.compare(QStringLiteral("Nights"), Qt::CaseInsensitive) == 0)
            UpDown1->setValue(s.nights);
        else if (c.field.compare(QStringLiteral("Discount"), Qt::CaseInsensitive) == 0)
            txtDiscount->setText(discountTyped);
        else if (c.field.compare(QStringLiteral("FirstDayDiscount"), Qt::CaseInsensitive) == 0)
            OptKorting[allNights ? 1 : 0]->setChecked(true);
    }
    MarkChanges();
    // HoldsBack means something typed was not stored. False then keeps leaveShown's caller in
    // place.
    if (!saved.HoldsBack())
        return true;
    Msg::Box(SavedMessage(saved), QStringLiteral("Kooiprijzen"), Msg::Ok, Msg::Warning);
    return false;
}

void frmCagePricesType::askDate(bool copy, bool change)
{
    if (m_ReadOnly)
        return;
    // A new list or a moved one is shown read anew: the edits of the list shown first.
    if (leaveShown([] {}) == Leave::Stay)
        return;
    frmGetDate dlg(this);
    if (change)
        dlg.dOldDate = m_ListDate;
    if (copy || change)
        dlg.dOldBasePrice = m_BasePrice;
    // When m_RunDateDialog is set, it runs the dialog instead of exec.
    const int answer = m_RunDateDialog ? m_RunDateDialog(dlg) : dlg.exec();
    if (answer != QDialog::Accepted)
        return;
    // The base price goes on as typed; ChangeDate, NewBlank and NewCopy answer with refusal text
    // for what they reject.
    if (change)
        ChangeDate(dlg.MonthView1->selectedDate(), dlg.txtBasePrice->text());
    else
        NewList(dlg.MonthView1->selectedDate(), dlg.txtBasePrice->text(), copy);
}

bool frmCagePricesType::eventFilter(QObject* watched, QEvent* e)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Focus that comes back with window activation or after a popup keeps the text recorded
    // earlier, so the text before typing is not overwritten.
    if (edit && e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        // What the box held before it is typed in: a refused amount brings it back.
        m_focusBox = edit;
        m_textAtFocus = edit->text();
    }
    // Price boxes select all their text on focus, deferred so the mouse click that gave focus does
    // not undo it. The discount box is left out.
    if (edit && edit != txtDiscount) {
        if (e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        // A key that MoveFocusOnKey handles is consumed here.
        if (modForms::MoveFocusOnKey(this, e))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frmCagePricesType::NewList(const QDate& date, const QString& basePrice, bool copy)
{
    if (m_ReadOnly)
        return;
    QString refusal;
    qint64 id = 0;
    try {
        // A copy starts from the list selected now.
        id = copy ? NewCopy(*gDB, SelectedListId(), date, basePrice, refusal) : NewBlank(*gDB, date, basePrice, refusal);
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), copy ? QStringLiteral("cmdNewCopy_Click") : QStringLiteral("cmdNew_Click"),
                             e.number, e.description);
        return;
    }
    // A refusal text means no list was made, and the chooser is left as it was.
    if (!refusal.isEmpty()) {
        Msg::Box(refusal, QStringLiteral("Kooiprijzen"), Msg::Ok, Msg::Warning);
        return;
    }
    // The new list is selected by its id.
    ShowListOfDates(id);
}

void frmCagePricesType::ChangeDate(const QDate& date, const QString& basePrice)
{
    const qint64 id = SelectedListId();
    if (m_ReadOnly || id == 0)
        return;
    try {
        // The list as this window read it: another desk's change of what is typed here stays.
        bool elsewhere = false;
        // The list head as read lets ChangeDate detect another desk's change. elsewhere tells when
        // that happened, and then the lists are read again.
        const QString refusal = CagePriceLists::ChangeDate(*gDB, id, date, basePrice, ListHead{id, m_ListDate, m_read.settings}, &elsewhere);
        if (!refusal.isEmpty()) {
            Msg::Box(refusal, QStringLiteral("Kooiprijzen"), Msg::Ok, Msg::Warning);
            if (elsewhere)
                ShowListOfDates(id);
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("cmdChangeDate_Click"), e.number, e.description);
        return;
    }
    ShowListOfDates(id);
}

void frmCagePricesType::cmdDelete_Click()
{
    const qint64 id = SelectedListId();
    if (m_ReadOnly || id == 0)
        return;
    // The list as this window read it, taken before the question: one another desk changed since
    // goes only when the user still wants it to, and only as the question showed it.
    const ListHead read{id, m_ListDate, m_read.settings};
    if (Msg::Box(QStringLiteral("Weet u zeker dat dit mag gewist worden ?\nPrijslijst van ") + cboDates->currentText(),
                 QStringLiteral("Verwijderen Prijslijst"), Msg::Ok | Msg::Cancel, Msg::Question)
        != Msg::Ok)
        return;
    try {
        QStringList changes;
        // Delete's change list decides. Empty means the list went; otherwise what is stored now
        // goes to the question, and the user's answer decides whether the list still goes.
        const bool deleted = AsShown::Answered<std::optional<ListHead>>(
            [&](const std::optional<ListHead>& shown) -> std::optional<std::optional<ListHead>> {
                ListHead stored;
                changes = Delete(*gDB, id, shown ? *shown : read, &stored);
                return changes.isEmpty() ? std::nullopt : std::optional<std::optional<ListHead>>(std::optional<ListHead>(stored));
            },
            [&](const std::optional<ListHead>&) {
                return Msg::Box(RowMerge::RecordDeleteQuestion(QStringLiteral("deze prijslijst"), changes), QStringLiteral("Verwijderen Prijslijst"),
                                Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        if (!deleted) {
            // A kept list is shown again as now stored, reselected by its id.
            ShowListOfDates(id);
            return;
        }
    } catch (const DbError& e) {
        Global::HandlerError(QString::fromLatin1(kWindow), QStringLiteral("cmdDelete_Click"), e.number, e.description);
        return;
    }
    // After the delete, the list in force today is selected.
    ShowListOfDates();
}
