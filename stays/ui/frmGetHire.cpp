/*
 * Edits one extra (a hire line) of a reservation or of a bill. The constructor builds and wires
 * the widgets. Init sets up the stay list for the mode, and fillFromResult then fills the fields
 * from gDialogResult. The three buttons go through finish, which checks the input, writes a new
 * result back to gDialogResult and closes. m_loading and m_settingDate hold back the subtotal
 * updates and the reset of the daily tick while code fills the fields. Two price editors share one
 * place, a list of the item's prices and a free edit for free text, and useFreePrice switches
 * between them.
 */
#include "stays/ui/frmGetHire.h"

#include "core/ui/DateBox.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/MParams.h"
#include "core/ui/Supercombo.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "stays/DialogAmounts.h"
#include "stays/DialogHosts.h"
#include "stays/DialogResult.h"
#include "stays/ExtraDialog.h"
#include "stays/ReservationCodes.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {
// Used as the object name and as the window name in every error report.
const QString kWindow = QStringLiteral("frmGetHire");

// True only for a key press of Return or keypad Enter; any other event or key gives false.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}

frmGetHire::frmGetHire(QWidget* parent) : RowDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(ExtraDialog::kCaption);
    setModal(true);

    Supercombo1 = new Supercombo(this);
    cboPrice = new QComboBox(this);
    cboPrice->setEditable(true);
    cboPrice->setInsertPolicy(QComboBox::NoInsert);
    txtPrice = new QLineEdit(this);
    // The quantity starts at 1; it and UpDown1 keep each other in step through the handlers below.
    txtAantal = new QLineEdit(QStringLiteral("1"), this);
    UpDown1 = new QSpinBox(this);
    UpDown1->setRange(0, ExtraDialog::kMaxQuantity);
    txtDagen = new QLineEdit(this);
    txtDagen->setReadOnly(true);
    chkAllDays = new QCheckBox(QStringLiteral("&Elke Dag"), this);
    labRoom = new QLabel(QStringLiteral("voor &Kooi"), this);
    Combo1 = new QComboBox(this);
    labRoom->setBuddy(Combo1);
    chkAlert = new QCheckBox(QStringLiteral("met m&aning"), this);
    dtDStart = new DateBox(this);
    dtDStart->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtDStart->setCalendarPopup(true);
    dtTStart = new QTimeEdit(this);
    dtTEnd = new QTimeEdit(this);
    dtTStart->setVisible(false);
    dtTEnd->setVisible(false);
    cboBTW = new QComboBox(this);
    lblPrevBTW = new QLabel(this);
    lblPrevBTW->setToolTip(ExtraDialog::kPrevVatTip);
    txtRemark = new QLineEdit(this);
    txtRemark->setMaxLength(ExtraDialog::kRemarkLength);
    txtSubTotaal = new QLineEdit(this);
    txtSubTotaal->setReadOnly(true);
    cmdOK = new QPushButton(QStringLiteral("OK -> &Sluiten"), this);
    cmdOKNew = new QPushButton(QStringLiteral("OK -> &Nieuw"), this);
    cmdCancel = new QPushButton(QStringLiteral("Annu&leren"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Dienst"), Supercombo1->Combo1), row, 0);
    grid->addWidget(Supercombo1, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("&Prijs"), cboPrice), row, 0);
    grid->addWidget(cboPrice, row, 1);
    // txtPrice shares cboPrice's cell; useFreePrice shows only one of them, so they seem to swap.
    grid->addWidget(txtPrice, row++, 1);  // lies exactly on the price list
    grid->addWidget(label(QStringLiteral("&Aantal"), txtAantal), row, 0);
    grid->addWidget(txtAantal, row, 1);
    // txtDagen shares the quantity's cell; chkAllDays_Click shows either it or the quantity with
    // its spinner.
    grid->addWidget(txtDagen, row, 1);  // in the quantity's place
    grid->addWidget(UpDown1, row, 2);
    grid->addWidget(chkAllDays, row++, 3);
    grid->addWidget(labRoom, row, 0);
    grid->addWidget(Combo1, row, 1, 1, 2);
    grid->addWidget(chkAlert, row++, 3);
    grid->addWidget(label(QStringLiteral("Datu&m"), dtDStart), row, 0);
    grid->addWidget(dtDStart, row++, 1);
    grid->addWidget(label(QStringLiteral("&BTW"), cboBTW), row, 0);
    grid->addWidget(cboBTW, row, 1);
    grid->addWidget(lblPrevBTW, row++, 2);
    grid->addWidget(label(QStringLiteral("&Opmerking"), txtRemark), row, 0);
    grid->addWidget(txtRemark, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Subtotaal"), this), row, 0);
    grid->addWidget(txtSubTotaal, row++, 1);
    PlaceFieldsAndButtons(grid, {cmdOK, cmdOKNew, cmdCancel});

    // Loading: the mode, the price boxes and the item list.
    m_billMode = DialogHosts::BillOpen();
    m_negativeAllowed = MParams::ParamIsYes(QStringLiteral("NEGATIVE_PRICES"));
    txtPrice->setVisible(false);
    txtDagen->setVisible(false);
    chkAllDays->setVisible(!m_billMode);
    // The filters ask at each key: the rule is read again each time the dialog shows.
    const auto negativeAllowed = [this] { return m_negativeAllowed; };
    modForms::InstallNumericFilter(txtPrice, modForms::Decimal, negativeAllowed);
    modForms::InstallNumericFilter(cboPrice->lineEdit(), modForms::Decimal, negativeAllowed);
    // A minus reaches the quantity, which the check then refuses with a word instead of the sign
    // vanishing unseen.
    modForms::InstallNumericFilter(txtAantal, modForms::WholeNumber, true);
    try {
        // The item list is loaded once. A database error is reported, and the list keeps whatever
        // was added before it.
        if (gDB)
            for (const ExtraDialog::Item& item : ExtraDialog::Items(*gDB))
                Supercombo1->AddItem(item.name, item.id);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("Form_Load"), e.number, e.description);
    }

    // eventFilter turns Enter in these fields into a move to the next field and applies the focus
    // rules.
    for (QWidget* w : {static_cast<QWidget*>(cboPrice), static_cast<QWidget*>(txtPrice), static_cast<QWidget*>(cboBTW),
                       static_cast<QWidget*>(Combo1), static_cast<QWidget*>(txtSubTotaal), static_cast<QWidget*>(Supercombo1->Combo1->lineEdit())})
        w->installEventFilter(this);
    // The price list's editor gets its own filter because keys and focus reach the editor and not
    // the combo box.
    cboPrice->lineEdit()->installEventFilter(this);

    connect(Supercombo1, &Supercombo::Click, this, [this] { Supercombo1_Click(); });
    connect(Supercombo1, &Supercombo::LostFocus, this, [this] { Supercombo1_LostFocus(); });
    connect(Supercombo1, &Supercombo::KeyPress, this, [this](int& ascii) {
        // Enter (13) in the item box is swallowed by setting it to 0 and moves focus on instead.
        if (ascii == 13) {
            ascii = 0;
            focusNextChild();
        }
    });
    // activated fires only on a user choice; code that sets the index calls Combo1_Click itself.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(chkAllDays, &QCheckBox::clicked, this, [this] { chkAllDays_Click(); });
    connect(cboPrice, &QComboBox::currentTextChanged, this, [this] { RecalcSubTotal(); });
    connect(txtPrice, &QLineEdit::textChanged, this, [this] { RecalcSubTotal(); });
    connect(txtAantal, &QLineEdit::textChanged, this, [this] {
        const int n = txtAantal->text().toInt();
        if (UpDown1->value() != n) {
            // The blocker stops the spinner's valueChanged from writing back into the text. Text
            // that is not a number reads as 0.
            const QSignalBlocker block(UpDown1);
            UpDown1->setValue(n);
        }
        if (!m_loading)
            RecalcSubTotal();
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        // The spinner writes back only when the text differs, so the text handler then finds them
        // equal and the two never loop.
        if (txtAantal->text().toInt() != v)
            txtAantal->setText(QString::number(v));
    });
    connect(dtDStart, &QDateEdit::dateChanged, this, [this] {
        // A user date change unticks "Elke Dag", since that tick ties the date to the stay's
        // start; setDate marks changes made by code so that they keep it.
        if (!m_settingDate && chkAllDays->isChecked()) {
            chkAllDays->setChecked(false);
            chkAllDays_Click();
        }
        RecalcSubTotal();
    });
    connect(dtTStart, &QTimeEdit::timeChanged, this, [this] { RecalcSubTotal(); });
    connect(dtTEnd, &QTimeEdit::timeChanged, this, [this] { RecalcSubTotal(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdOKNew, &QPushButton::clicked, this, [this] { cmdOKNew_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmGetHire::Init(qint64 resId, qint64 /*itemId*/, qint64 /*rentId*/)
{
    // The stays are dropped first so that a failed read leaves no list from a previous call.
    m_resId = resId;
    m_stays.clear();
    setWindowTitle(ExtraDialog::kCaption);
    dtTStart->setEnabled(true);
    dtTEnd->setEnabled(true);
    Combo1->setVisible(true);
    labRoom->setVisible(true);
    txtAantal->setVisible(true);
    UpDown1->setVisible(true);
    Combo1->clear();

    if (m_billMode) {
        Combo1->setVisible(false);
        labRoom->setVisible(false);
        chkAllDays->setVisible(false);
        chkAlert->setVisible(false);
        chkAllDays->setChecked(false);
        chkAlert->setChecked(false);
        m_locked = DialogHosts::Bill() && DialogHosts::Bill()->AccountingExported();
        m_props = 0;
    } else {
        m_locked = DialogHosts::Editor() && DialogHosts::Editor()->AccountingExported();
        // Row 0 with data 0 stands for no stay; chosenStay treats it as none.
        Combo1->addItem(QString(), qint64(0));
        try {
            if (gDB)
                m_stays = clsForHire::ForReservation(*gDB, resId);
        } catch (const DbError& e) {
            Global::HandlerError(kWindow, QStringLiteral("Init"), e.number, e.description);
        }
        for (clsForHire& s : m_stays) {
            s.CboListIndex = Combo1->count();
            Combo1->addItem(s.ToString(), s.RentID);
        }
        // The daily tick stays disabled until Combo1_Click finds a chosen stay.
        chkAllDays->setEnabled(false);
    }
    fillFromResult();
    cmdOK->setEnabled(!m_locked);
    cmdOKNew->setEnabled(!m_locked);
    // With exactly one stay and no lock, that stay is preselected.
    if (!m_locked && m_stays.size() == 1 && !m_billMode) {
        Combo1->setCurrentIndex(m_stays.first().CboListIndex);
        Combo1_Click();
    }
}

void frmGetHire::fillFromResult()
{
    const DialogResult& in = gDialogResult;
    m_loading = true;
    fillVat();

    const QTime start = ExtraDialog::DefaultStartTime(Clock::Now().time());
    dtTStart->setTime(start);
    // The end time is two hours after the start, so 14:00 gives 16:00.
    dtTEnd->setTime(start.addSecs(2 * 3600));
    setDate(Clock::Today());
    txtSubTotaal->setText(modMath::Format2Dec(0));
    cboPrice->setEditText(modMath::Format2Dec(0));
    txtPrice->setText(modMath::Format2Dec(0));
    txtAantal->setText(QStringLiteral("1"));
    lblPrevBTW->clear();
    m_openedItem = 0;
    m_openedText.clear();
    useFreePrice(false);

    if (!in.IsEmpty()) {
        if (in.IsDate(DialogKey::TimeFrom))
            dtTStart->setTime(in.Date(DialogKey::TimeFrom).time());
        // Goes through setDate so the date change does not untick "Elke Dag".
        setDate(in.IsDate(DialogKey::DateFrom) ? in.Date(DialogKey::DateFrom).date() : Clock::Today());
        m_openedItem = in.Long(DialogKey::ItemID);
        // The free text is kept so Supercombo1_LostFocus can tell whether it was changed.
        m_openedText = m_openedItem == 0 ? in.Text(DialogKey::Item).trimmed() : QString();
        if (m_openedItem != 0) {
            // If SetKey raises Click, Supercombo1_Click returns at once because m_loading is still
            // set, so the price list built here stays.
            Supercombo1->SetKey(m_openedItem);
            // The item's own prices are offered in the list; the price received stays shown.
            cboPrice->clear();
            try {
                if (gDB)
                    for (double p : ExtraDialog::ItemPrices(*gDB, m_openedItem))
                        cboPrice->addItem(modMath::Format2Dec(p));
            } catch (const DbError& e) {
                Global::HandlerError(kWindow, QStringLiteral("Init"), e.number, e.description);
            }
            useFreePrice(false);
        } else {
            Supercombo1->SetText(in.Text(DialogKey::Item));
            useFreePrice(true);
        }
        m_loading = false;
        const QString price = modMath::Format2Dec(in.Dbl(DialogKey::Price));
        cboPrice->setEditText(price);
        txtPrice->setText(price);

        m_props = in.Long(DialogKey::Props);
        // In bill mode the daily and reminder flags are cleared, since their ticks are hidden
        // there.
        if (m_billMode)
            m_props = HireProps::With(HireProps::With(m_props, HireProps::Daily, false), HireProps::Reminder, false);
        // The reminder is shown whatever the extra belongs to, so an edit never drops it unseen.
        chkAlert->setChecked(!m_billMode && HireProps::Has(m_props, HireProps::Reminder));
        const qint64 forRent = in.Long(DialogKey::ForRentID);
        if (forRent != 0 && !m_billMode) {
            const bool daily = HireProps::Has(m_props, HireProps::Daily);
            chkAllDays->setChecked(daily);
            chkAllDays->setEnabled(daily);
            // A stay missing from the list leaves Combo1 on its current row.
            const int idx = Combo1->findData(forRent);
            if (idx >= 0)
                Combo1->setCurrentIndex(idx);
        }
        // Sets the tick's enabled state from the chosen stay and, if it is ticked, takes the
        // stay's date and day count.
        Combo1_Click();

        txtSubTotaal->setText(modMath::Format2Dec(in.Dbl(DialogKey::SubTotal)));
        // An empty quantity cell (a new row) keeps the default 1.
        if (modMath::IsNumeric(in.Value(DialogKey::Aantal)))
            txtAantal->setText(QString::number(in.Long(DialogKey::Aantal)));
        // Cleared first so that a rate missing from the list leaves no VAT row chosen; MakeResult
        // then falls back on m_prevVat.
        cboBTW->setCurrentIndex(-1);
        m_prevVat = in.Dbl(DialogKey::BTW);
        selectVat(m_prevVat);
        // The received rate is shown with one decimal and a percent sign.
        lblPrevBTW->setText(BeLocale::Locale().toString(m_prevVat, 'f', 1) + QLatin1Char('%'));
        txtRemark->setText(in.Text(DialogKey::Desc));
    }
    m_loading = false;
    // The shown subtotal ends up recomputed from price and count, replacing the one received.
    RecalcSubTotal();
}

void frmGetHire::fillVat()
{
    cboBTW->clear();
    try {
        if (gDB)
            for (const ExtraDialog::VatEntry& v : ExtraDialog::VatEntries(*gDB))
                cboBTW->addItem(v.text, v.rate);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("FillcboBTW"), e.number, e.description);
    }
}

void frmGetHire::selectVat(double rate)
{
    // Compares exact doubles with the stored rates; no match leaves the selection as it was.
    for (int i = 0; i < cboBTW->count(); ++i)
        if (cboBTW->itemData(i).toDouble() == rate) {
            cboBTW->setCurrentIndex(i);
            return;
        }
}

void frmGetHire::useFreePrice(bool free)
{
    // Also steers priceEdit and the focus redirection in eventFilter.
    m_freePrice = free;
    txtPrice->setVisible(free);
    cboPrice->setVisible(!free);
}

void frmGetHire::setDate(const QDate& date)
{
    // Marks the change as made by code, so the dateChanged handler keeps the daily tick.
    m_settingDate = true;
    dtDStart->setDate(date);
    m_settingDate = false;
}

QLineEdit* frmGetHire::priceEdit() const { return m_freePrice ? txtPrice : cboPrice->lineEdit(); }

std::optional<double> frmGetHire::price() const
{
    const QString text = priceEdit()->text();
    // Blank text counts as 0. Text that DialogAmounts::Parse refuses gives an empty optional; any
    // other value is rounded with Round2.
    if (text.trimmed().isEmpty())
        return 0.0;
    // Amounts are kept to the cent, so the subtotal is always the price times the count.
    const std::optional<double> v = DialogAmounts::Parse(text, m_negativeAllowed);
    return v ? std::optional<double>(modMath::Round2(*v)) : std::nullopt;
}

std::optional<int> frmGetHire::count() const
{
    // With the daily tick the stay's day count in txtDagen is used, and toInt never yields an
    // empty optional. Otherwise ExtraDialog::Quantity decides, and its empty optional marks a
    // refused quantity.
    return chkAllDays->isChecked() ? txtDagen->text().toInt() : ExtraDialog::Quantity(txtAantal->text());
}

const clsForHire* frmGetHire::chosenStay() const
{
    // Row 0 or no selection gives rent id 0, which matches no stay, so the result is null.
    const qint64 rentId = Combo1->currentIndex() > 0 ? Combo1->currentData().toLongLong() : 0;
    for (const clsForHire& s : m_stays)
        if (s.RentID == rentId && rentId != 0)
            return &s;
    return nullptr;
}

void frmGetHire::RecalcSubTotal()
{
    if (m_loading)
        return;
    // A refused price or count counts as 0. For example, 12.50 times 3 shows 37.50, and a bad
    // price shows 0.00.
    txtSubTotaal->setText(modMath::Format2Dec(modMath::Round2(price().value_or(0.0) * count().value_or(0))));
}

void frmGetHire::Supercombo1_Click()
{
    if (m_loading)
        return;
    // The price list is refilled with the chosen item's prices and the first one is selected; a
    // free text (key 0) leaves the list empty.
    const qint64 item = Supercombo1->Key().toLongLong();
    cboPrice->clear();
    try {
        if (gDB && item != 0) {
            const QList<double> prices = ExtraDialog::ItemPrices(*gDB, item);
            for (double p : prices)
                cboPrice->addItem(modMath::Format2Dec(p));
            if (!prices.isEmpty())
                cboPrice->setCurrentIndex(0);
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("Supercombo1_Click"), e.number, e.description);
    }
    RecalcSubTotal();
}

void frmGetHire::Supercombo1_LostFocus()
{
    const qint64 item = Supercombo1->Key().toLongLong();
    // A free text counts as changed when its text is, so a new row's free text gets its rate too.
    if (item == m_openedItem && (item != 0 || Supercombo1->Text().trimmed() == m_openedText))
        return;
    // After a database error the rate stays 0, which selectVat applies only if a row holds 0.
    double rate = 0;
    try {
        if (gDB)
            rate = item != 0 ? ExtraDialog::ItemVatRate(*gDB, item) : ExtraDialog::CodeVatRate(*gDB, ExtraDialog::kFreeTextVatCode);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, QStringLiteral("Supercombo1_LostFocus"), e.number, e.description);
    }
    // Free text uses the free price edit; a known item uses the list of its prices.
    useFreePrice(item == 0);
    QCoreApplication::processEvents();
    selectVat(rate);
    RecalcSubTotal();
}

void frmGetHire::Combo1_Click()
{
    // With no stay the daily tick is cleared and disabled. With a stay the tick is enabled, and if
    // it is ticked the stay's start date and day count are taken. chkAllDays_Click then updates
    // what is shown.
    const clsForHire* stay = chosenStay();
    if (!stay) {
        chkAllDays->setChecked(false);
        chkAllDays->setEnabled(false);
    } else {
        chkAllDays->setEnabled(true);
        if (chkAllDays->isChecked()) {
            setDate(stay->DateFrom);
            txtDagen->setText(QString::number(stay->Dagen()));
        }
    }
    chkAllDays_Click();
}

void frmGetHire::Combo1_LostFocus()
{
    // With a single stay, leaving Combo1 on any other row, such as the empty row 0, puts it back
    // on that stay.
    if (m_stays.size() == 1 && Combo1->currentIndex() != m_stays.first().CboListIndex) {
        Combo1->setCurrentIndex(m_stays.first().CboListIndex);
        Combo1_Click();
    }
}

void frmGetHire::chkAllDays_Click()
{
    const bool ticked = chkAllDays->isChecked();
    if (ticked) {
        // Ticking with no stay chosen selects the first stay, so the date and day count have a
        // source.
        if (!chosenStay() && !m_stays.isEmpty())
            Combo1->setCurrentIndex(m_stays.first().CboListIndex);
        if (const clsForHire* stay = chosenStay()) {
            setDate(stay->DateFrom);
            txtDagen->setText(QString::number(stay->Dagen()));
        }
    }
    RecalcSubTotal();
    // The day count takes the place of the quantity and its spinner while the tick is set.
    txtDagen->setVisible(ticked);
    txtAantal->setVisible(!ticked);
    UpDown1->setVisible(!ticked);
}

bool frmGetHire::checkInput()
{
    QStringList problems;
    const QString item = Supercombo1->Text().trimmed();
    const std::optional<double> p = price();
    // A refused price or count is reported on its own and focus goes to that field; the item
    // checks below run only after both pass.
    if (!p) {
        Msg::Box(DialogAmounts::Refusal(priceEdit()->text(), QStringLiteral("Prijs")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        priceEdit()->setFocus();
        return false;
    }
    if (!count()) {
        Msg::Box(DialogAmounts::Refusal(txtAantal->text(), QStringLiteral("Aantal")), DialogAmounts::kCheckTitle, Msg::Ok,
                 Msg::Critical);
        txtAantal->setFocus();
        txtAantal->selectAll();
        return false;
    }
    if (item.isEmpty()) {
        problems << ExtraDialog::kNoItem;
    } else if (!m_billMode) {
        // Outside bill mode a nonzero price clears the Free flag. A zero price asks whether the
        // article is free: Yes sets Free, and No refuses the line.
        if (*p != 0) {
            m_props = HireProps::With(m_props, HireProps::Free, false);
        } else if (Msg::Box(ExtraDialog::kFreeArticle + QLatin1Char('\n') + item, QCoreApplication::applicationName(),
                            Msg::Yes | Msg::No, Msg::Question, Msg::No)
                   == Msg::Yes) {
            m_props = HireProps::With(m_props, HireProps::Free, true);
        } else {
            problems << ExtraDialog::kNoPrice;
        }
    } else if (*p == 0) {
        problems << ExtraDialog::kNoPrice;
    }
    if (problems.isEmpty())
        return true;
    Msg::Box(problems.join(QLatin1Char('\n')), DialogAmounts::kCheckTitle, Msg::Ok, Msg::Critical);
    return false;
}

bool frmGetHire::MakeResult()
{
    const std::optional<double> p = price();
    const std::optional<int> n = count();
    if (!p || !n)
        return false;
    // Starts a fresh result with state New; finish then overwrites State with the button's state.
    DialogResult r = DialogResult::Outcome(DialogState::New);
    const QString item = Supercombo1->Text().trimmed();
    r.Set(DialogKey::Item, item);
    const qint64 itemId = Supercombo1->Key().toLongLong();
    r.Set(DialogKey::ItemID, itemId);
    if (itemId == 0 && gDictionary && !item.isEmpty())
        gDictionary->Text(item, item);  // a new free text becomes a word to translate
    const clsForHire* stay = chosenStay();
    r.Set(DialogKey::ForRentID, stay ? stay->RentID : qint64(0));
    // Holds the shown text of the stay row, which is empty for row 0.
    r.Set(DialogKey::ForItem, Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString());
    // Daily and reminder come from the ticks; the other flags come from m_props, including the
    // Free flag that checkInput set.
    qint64 props = HireProps::With(m_props, HireProps::Daily, chkAllDays->isChecked());
    props = HireProps::With(props, HireProps::Reminder, chkAlert->isChecked());
    r.Set(DialogKey::Aantal, qint64(*n));
    r.Set(DialogKey::DateFrom, QDateTime(dtDStart->date(), QTime(0, 0)));
    r.Set(DialogKey::Props, props);
    // Both times carry the chosen date, so the line's times fall on its start day.
    r.Set(DialogKey::TimeTo, QDateTime(dtDStart->date(), dtTEnd->time()));
    r.Set(DialogKey::TimeFrom, QDateTime(dtDStart->date(), dtTStart->time()));
    // The subtotal is computed again from price and count, not read from txtSubTotaal.
    r.Set(DialogKey::SubTotal, modMath::Round2(*p * *n));
    r.Set(DialogKey::Price, *p);
    // With no VAT row chosen, the rate received on opening is kept.
    r.Set(DialogKey::BTW, cboBTW->currentIndex() >= 0 ? cboBTW->currentData().toDouble() : m_prevVat);
    r.Set(DialogKey::Desc, txtRemark->text());
    gDialogResult = r;
    return true;
}

void frmGetHire::finish(QLatin1String state)
{
    // A cancel writes a cancel result and closes without any checks.
    if (state == DialogState::Cancel) {
        gDialogResult = DialogResult::Outcome(DialogState::Cancel);
        reject();
        return;
    }
    if (!checkInput() || !MakeResult())
        return;
    // The state lets the caller tell "OK -> Sluiten" (New) from "OK -> Nieuw" (AddNew).
    gDialogResult.Set(DialogKey::State, QString(state));
    accept();
}

void frmGetHire::cmdOK_Click() { finish(DialogState::New); }

void frmGetHire::cmdOKNew_Click()
{
    // "OK -> Nieuw" with an empty item does nothing and shows no message.
    if (Supercombo1->Text().trimmed().isEmpty())
        return;
    finish(DialogState::AddNew);
}

void frmGetHire::cmdCancel_Click() { finish(DialogState::Cancel); }

bool frmGetHire::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the price, VAT or stay fields moves to the next field and is consumed.
    if (isEnter(event) && (watched == cboPrice || watched == cboPrice->lineEdit() || watched == txtPrice || watched == cboBTW || watched == Combo1)) {
        focusNextChild();
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // The read-only subtotal passes focus on, and focus on the hidden price editor is sent to
        // the visible one.
        if (watched == txtSubTotaal) {
            focusNextChild();
        } else if ((watched == cboPrice || watched == cboPrice->lineEdit()) && m_freePrice) {
            txtPrice->setFocus();
        } else if (watched == txtPrice && !m_freePrice) {
            cboPrice->setFocus();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus to Combo1's own popup is not leaving the field, so the one-stay rule does
        // not run then.
        if (watched == Combo1 && reason != Qt::PopupFocusReason)
            Combo1_LostFocus();
        else if (watched == txtPrice || watched == cboPrice->lineEdit())
            RecalcSubTotal();
    }
    return QDialog::eventFilter(watched, event);
}


void frmGetHire::showEvent(QShowEvent* event)
{
    // Reads NEGATIVE_PRICES again at each show, so the key filters (which ask through a lambda)
    // and price() follow the current setting.
    m_negativeAllowed = MParams::ParamIsYes(QStringLiteral("NEGATIVE_PRICES"));
    QDialog::showEvent(event);
}
