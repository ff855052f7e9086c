// The editor's summary page "Sa&menvatting" and invoice page "Fa&cturatie": the totals with
// the discount and the VAT, the bill-to address, the invoice number and the invoice prints.
#include "reservation/ui/frmRes.h"
#include "reservation/ui/frmSplitPlace.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/CHFGrid.h"
#include "core/ui/modForms.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "core/util/TypedNumber.h"
#include "relations/Customers.h"
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "reservation/InvoiceData.h"
#include "reservation/ReservationPrint.h"
#include "stays/DocumentPrinting.h"
#include "stays/ReservationBalance.h"
#include "stays/ui/GridTextOf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Both check-out boxes share this caption, and wireTotals keeps their checked states equal.
const QString kCheckoutCaption = u"Plaats reservatie als uitgecheckt (U)"_s;

// Right-aligned, read-only unless told otherwise, and at most 120 pixels wide. Callers widen or
// realign the payment-proof boxes afterwards.
QLineEdit* amountBox(QWidget* parent, const QString& name, bool readOnly = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

// Enter and the arrows move through the boxes as Tab does; a box selects its text on entry
// (the payment-proof boxes put the caret at the end).
class BoxKeys : public QObject {
public:
    // The form is the QObject parent, so each filter is deleted with the form.
    BoxKeys(QWidget* form, bool caretAtEnd, bool enterMoves, bool upMoves)
        : QObject(form), m_form(form), m_end(caretAtEnd), m_enter(enterMoves), m_up(upMoves)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* le = qobject_cast<QLineEdit*>(watched);
        if (!le)
            return false;
        if (e->type() == QEvent::FocusIn) {
            // The selection is queued, so it runs after QLineEdit's own focus-in handling, which
            // would otherwise undo it.
            QMetaObject::invokeMethod(le, [le, end = m_end] {
                if (end)
                    le->end(false);
                else
                    le->selectAll();
            }, Qt::QueuedConnection);
            return false;
        }
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // When Enter and Down are not meant to move, Enter is eaten and Down passes on to the box.
        if ((enter || key == Qt::Key_Down) && !m_enter)
            return enter;  // Enter typed as a character is dropped
        // When Up is not meant to move, it reaches the box unchanged.
        if (key == Qt::Key_Up && !m_up)
            return false;
        // Every other key goes to modForms::MoveFocusOnKey, which decides whether focus moves.
        return modForms::MoveFocusOnKey(m_form, e);
    }

private:
    QWidget* m_form;
    bool m_end, m_enter, m_up;
};

// The mark of a print button while messages wait: a small envelope.
QIcon messageMark()
{
    // A 16-pixel envelope drawn on a transparent pixmap. SetPrinterIcons puts it on the print
    // buttons while undelivered messages exist.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1.5));
    p.setBrush(QColor(0xFF, 0xE0, 0xE0));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    return QIcon(pm);
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
}

// Screen order differs from index order. Korting (4) sits between Kooien (1) and Totaal Kooien
// (3), and BTW (8) sits above te Betalen (5). Among the figures only box 4 is editable; box 9 on
// the right is the editable payment-proof number.
void frmRes::buildSummaryPage()
{
    // Two columns, so that the page fits under the board: the figures on the left, the
    // payment proof, the remark, the check-out box and the prints on the right.
    picSum = new QWidget(this);
    picSum->setObjectName(u"picSum"_s);
    auto* outer = new QHBoxLayout(picSum);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    int r = 0;
    // Each call adds one caption and box pair on row r, then advances r.
    auto add = [&](int index, const QString& text, bool readOnly = true) {
        txtRes[size_t(index)] = amountBox(picSum, u"txtRes_%1"_s.arg(index), readOnly);
        grid->addWidget(caption(text, picSum), r, 0);
        grid->addWidget(txtRes[size_t(index)], r, 1);
        ++r;
    };
    add(1, u"Kooien"_s);
    add(4, u"Korting %"_s, false);
    add(3, u"Totaal Kooien"_s);
    add(2, u"Totaal andere rekeningen"_s);
    add(8, u"BTW"_s);
    add(5, u"te Betalen"_s);
    add(6, u"Ontvangen"_s);
    add(7, u"Saldo"_s);
    // The stretch row under the last box keeps the figures packed at the top.
    grid->setRowStretch(r, 1);

    auto* right = new QGridLayout;
    outer->addSpacing(24);
    outer->addLayout(right, 1);
    r = 0;
    txtRes[9] = amountBox(picSum, u"txtRes_9"_s, false);
    txtRes[9]->setAlignment(Qt::AlignLeft);
    txtRes[9]->setMaximumWidth(200);
    txtRes[9]->setToolTip(u"BTW Briefje Formaat 00.000A(A..)"_s);
    right->addWidget(caption(u"nr Betalingsbewijs"_s, picSum), r, 0);
    right->addWidget(txtRes[9], r++, 1);
    txtSumRem = new QLineEdit(picSum);
    txtSumRem->setObjectName(u"txtSumRem"_s);
    txtSumRem->setMaxLength(255);
    right->addWidget(caption(u"Opmerkingen"_s, picSum), r, 0);
    right->addWidget(txtSumRem, r++, 1);
    chkPrintDetails[0] = new QCheckBox(kCheckoutCaption, picSum);
    chkPrintDetails[0]->setObjectName(u"chkPrintDetails_0"_s);
    right->addWidget(chkPrintDetails[0], r++, 1);
    cmdPrint = new QPushButton(u"&Afdruk Document"_s, picSum);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdPreviewResume = new QPushButton(u"Preview"_s, picSum);
    cmdPreviewResume->setObjectName(u"cmdPreviewResume"_s);
    auto* prints = new QHBoxLayout;
    prints->addWidget(cmdPrint);
    prints->addWidget(cmdPreviewResume);
    prints->addStretch(1);
    right->addLayout(prints, r++, 1);
    right->setRowStretch(r, 1);
    right->setColumnStretch(1, 1);
    // txtRes4 and txtRes9 are aliases for the same boxes as txtRes[4] and txtRes[9].
    txtRes4 = txtRes[4];
    txtRes9 = txtRes[9];
}

void frmRes::buildInvoicePage()
{
    // The bill-to address on the left; number, date, payment proof, check-out box and the
    // buttons on the right.
    picFac = new QWidget(this);
    picFac->setObjectName(u"picFac"_s);
    auto* outer = new QHBoxLayout(picFac);
    auto* grid = new QGridLayout;
    outer->addLayout(grid, 1);
    const QStringList captions{u"Naam"_s, u"Contact"_s, u"Adres"_s, u"PostCode"_s, u"Stad"_s, u"Land"_s, u"E-Mail"_s, u"BTW"_s};
    // Nine boxes are made but only eight captions exist. Box 8, the country code, has no caption
    // of its own and shares the Land row with box 5.
    for (int i = 0; i < 9; ++i) {
        txtFact[size_t(i)] = new QLineEdit(picFac);
        txtFact[size_t(i)]->setObjectName(u"txtFact_%1"_s.arg(i));
        txtFact[size_t(i)]->setReadOnly(true);
    }
    int r = 0;
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(caption(captions[i], picFac), r, 0);
        if (i == 5) {
            // The country: its code, then its name.
            txtFact[8]->setMaximumWidth(60);
            auto* l = new QHBoxLayout;
            l->addWidget(txtFact[8]);
            l->addWidget(txtFact[5]);
            grid->addLayout(l, r++, 1);
            continue;
        }
        grid->addWidget(txtFact[size_t(i)], r++, 1);
    }
    grid->setRowStretch(r, 1);
    txtFactID = new QLineEdit(picFac);
    txtFactID->setObjectName(u"txtFactID"_s);
    // Hidden holder for the linked address ID, which DoBrowseFact, cmdClearFactData_Click and
    // PrintReservation read. Empty means no address is linked.
    txtFactID->hide();
    BrowseFact = new QPushButton(u"..."_s, picFac);
    BrowseFact->setObjectName(u"BrowseFact"_s);
    BrowseFact->setToolTip(u"Zoek Klant"_s);
    BrowseFact->setMaximumWidth(40);
    grid->addWidget(BrowseFact, 0, 2);

    auto* right = new QGridLayout;
    outer->addSpacing(24);
    outer->addLayout(right, 1);
    r = 0;
    txtFactNummer = new QLineEdit(picFac);
    txtFactNummer->setObjectName(u"txtFactNummer"_s);
    txtFactNummer->setReadOnly(true);
    txtFactNummer->setMaximumWidth(200);
    lblFactNummer = caption(u"Factuur Nummer"_s, picFac);
    lblFactNummer->setObjectName(u"lblFactNummer"_s);
    right->addWidget(lblFactNummer, r, 0);
    right->addWidget(txtFactNummer, r++, 1);
    txtFactDate = new QLineEdit(picFac);
    txtFactDate->setObjectName(u"txtFactDate"_s);
    txtFactDate->setReadOnly(true);
    txtFactDate->setMaximumWidth(200);
    right->addWidget(caption(u"Factuur Datum"_s, picFac), r, 0);
    right->addWidget(txtFactDate, r++, 1);
    // The invoice page's payment-proof box. wireTotals keeps it equal to txtRes[9] on the summary
    // page.
    txtRes[10] = amountBox(picFac, u"txtRes_10"_s, false);
    txtRes[10]->setAlignment(Qt::AlignLeft);
    txtRes[10]->setMaximumWidth(200);
    txtRes[10]->setToolTip(u"BTW Briefje Formaat 00.000A(A..)"_s);
    right->addWidget(caption(u"nr Betalingsbewijs"_s, picFac), r, 0);
    right->addWidget(txtRes[10], r++, 1);
    txtRes10 = txtRes[10];
    chkPrintDetails[1] = new QCheckBox(kCheckoutCaption, picFac);
    chkPrintDetails[1]->setObjectName(u"chkPrintDetails_1"_s);
    right->addWidget(chkPrintDetails[1], r++, 1);

    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, picFac);
        b->setObjectName(name);
        return b;
    };
    cmdCopyPersGeg = button(u"Overnemen van Pers. geg."_s, u"cmdCopyPersGeg"_s);
    cmdFactCopy = button(u"Kopiëren"_s, u"cmdFactCopy"_s);
    cmdFactPaste = button(u"Plakken"_s, u"cmdFactPaste"_s);
    cmdClearFactData = button(u"Wissen"_s, u"cmdClearFactData"_s);
    cmdFactPrint[0] = button(u"Factuur afdrukken"_s, u"cmdFactPrint_0"_s);
    cmdFactPrint[0]->setToolTip(u"Factuur afdrukken"_s);
    cmdFactPrint[1] = button(u"BTW Afdrukken"_s, u"cmdFactPrint_1"_s);
    cmdFactPrint[1]->setToolTip(u"BTW Afdrukken"_s);
    cmdPreviewFac = button(u"Preview"_s, u"cmdPreviewFac"_s);
    auto* addressButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdCopyPersGeg, cmdFactCopy, cmdFactPaste, cmdClearFactData})
        addressButtons->addWidget(b);
    addressButtons->addStretch(1);
    right->addLayout(addressButtons, r++, 0, 1, 2);
    auto* prints = new QHBoxLayout;
    prints->addWidget(cmdPreviewFac);
    for (QPushButton* b : cmdFactPrint)
        prints->addWidget(b);
    prints->addStretch(1);
    right->addLayout(prints, r++, 0, 1, 2);
    lblFactUitleg[0] = new QLabel(u"Zijn er géén facturatie gegevens ingevuld,"_s, picFac);
    lblFactUitleg[1] = new QLabel(u"dan worden de persoonsgegevens gebruikt"_s, picFac);
    // The two hint lines start hidden. EnableDisableFacPrintButtons shows them when PrintButtons
    // says so.
    for (QLabel* l : lblFactUitleg) {
        l->hide();
        right->addWidget(l, r++, 0, 1, 2);
    }
    right->setRowStretch(r, 1);
    right->setColumnStretch(1, 1);
}

void frmRes::wireTotals()
{
    // Must run after both build functions, since it uses txtRes 1 to 10 and all nine txtFact
    // boxes. Only the payment-proof boxes 9 and 10 put the caret at the end on focus.
    for (int i = 1; i <= 10; ++i) {
        const bool proof = i == 9 || i == 10;
        txtRes[size_t(i)]->installEventFilter(new BoxKeys(this, proof, true, true));
    }
    modForms::InstallNumericFilter(txtRes[4], modForms::Decimal);
    connect(txtRes[4], &QLineEdit::editingFinished, this, [this] {
        if (m_presenting)
            return;
        // A percentage from 0 to 100, taken whole or refused: never cut to another number.
        QString refusal;
        // An empty box is accepted as it is. Otherwise the text must be a number from 0 to 100; a
        // refused value puts the stored header discount back in the box.
        if (!txtRes[4]->text().trimmed().isEmpty() && !TypedNumber::Amount(txtRes[4]->text(), 0, 100, &refusal, u"Korting"_s)) {
            txtRes[4]->setText(m_ed.header().discount);
            Msg::Box(refusal, u"Korting"_s, Msg::Ok, Msg::Warning);
            return;
        }
        // The accepted text is normalised by DiscountText, stored on the header, and the totals
        // are recomputed with it.
        txtRes[4]->setText(ReservationTotals::DiscountText(txtRes[4]->text()));
        m_ed.header().discount = txtRes[4]->text();
        ShowSummaryEndTotals();
    });
    for (int i : {9, 10}) {
        connect(txtRes[size_t(i)], &QLineEdit::editingFinished, this, [this, i] {
            // Finishing either proof box writes the same formatted number into both boxes and the
            // header, so the two pages never show different numbers.
            const QString formatted = ReservationTotals::FormatPaymentProofNumber(txtRes[size_t(i)]->text());
            txtRes[9]->setText(formatted);
            txtRes[10]->setText(formatted);
            m_ed.header().paymentProofNumber = formatted;
        });
    }
    txtSumRem->installEventFilter(new BoxKeys(this, false, false, true));
    // Down moves on from the remark as Tab does; Enter stays in the box.
    for (int i = 0; i < 9; ++i) {
        // Boxes 7 and 8 (BTW and the country code) do not move on Enter, and box 0 keeps Up.
        const bool last = i == 7 || i == 8;
        txtFact[size_t(i)]->installEventFilter(new BoxKeys(this, false, !last, i != 0));
        connect(txtFact[size_t(i)], &QLineEdit::textChanged, this, [this] {
            // ShowFactData sets m_bLoading while it fills the boxes, so filling them does not
            // re-evaluate the print buttons for each box.
            if (!m_ed.m_bLoading)
                EnableDisableFacPrintButtons();
        });
    }
    for (int i : {0, 1}) {
        connect(chkPrintDetails[size_t(i)], &QCheckBox::clicked, this, [this, i](bool on) {
            // setChecked does not emit clicked, so mirroring the other box cannot loop back here.
            chkPrintDetails[size_t(1 - i)]->setChecked(on);
        });
    }
    connect(BrowseFact, &QPushButton::clicked, this, [this] { BrowseFact_Click(); });
    connect(cmdCopyPersGeg, &QPushButton::clicked, this, [this] { cmdCopyPersGeg_Click(); });
    connect(cmdClearFactData, &QPushButton::clicked, this, [this] { cmdClearFactData_Click(); });
    connect(cmdFactCopy, &QPushButton::clicked, this, [this] { cmdFactCopy_Click(); });
    connect(cmdFactPaste, &QPushButton::clicked, this, [this] { cmdFactPaste_Click(); });
    connect(cmdFactPrint[0], &QPushButton::clicked, this, [this] { cmdFactPrint_Click(0); });
    connect(cmdFactPrint[1], &QPushButton::clicked, this, [this] { cmdFactPrint_Click(1); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // The summary preview passes no invoice and no VAT flag. The invoice preview below passes the
    // invoice flag only.
    connect(cmdPreviewResume, &QPushButton::clicked, this, [this] { PrintReservation(false, false, true); });
    connect(cmdPreviewFac, &QPushButton::clicked, this, [this] { PrintReservation(true, false, true); });
}

// --- Summary --------------------------------------------------------------------------------------

void frmRes::ShowSummary(bool refill)
{
    // Refreshes the customer, rent and hire pages. The pay grid reloads only when refill is true,
    // which lets OpenBalance use the pay lines as they stand; focus then goes to the discount box.
    ShowCustomer();
    ShowRent(false);
    ShowHire();
    if (refill)
        ShowPay();
    SetPrinterIcons(m_ed.m_ResID);
    ShowSummaryEndTotals();
    txtRes[4]->setFocus();
}

void frmRes::ShowSummaryEndTotals()
{
    try {
        // Paid is the sum of the pay grid's Total column, or 0 when the grid has no such column.
        const int payCol = gr_Pay->ColIndex(u"Total"_s);
        const double paid = payCol < 0 ? 0.0 : gr_Pay->SumColumn(payCol);
        // The stored lines with the discount as typed, by the rule of the printed invoice.
        const Vat::Figures figures = ReservationBalance::Figures(*gDB, m_ed.m_ResID, modMath::NzDouble(txtRes[4]->text()));
        // Compute turns the figures, the discount text and the paid sum into display strings, plus
        // the balance in whole cents.
        m_totals = ReservationTotals::Compute(figures, txtRes[4]->text(), paid);
        txtRes[1]->setText(m_totals.rent);
        txtRes[2]->setText(m_totals.hire);
        txtRes[3]->setText(m_totals.rentTotal);
        txtRes[5]->setText(m_totals.toPay);
        txtRes[6]->setText(m_totals.paid);
        txtRes[7]->setText(m_totals.saldo);
        txtRes[8]->setText(m_totals.vat);
        // Both check-out boxes are ticked when the balance is 0 or below in cents, for example -50
        // when 0.50 was overpaid. They are cleared when anything is still open.
        for (QCheckBox* c : chkPrintDetails)
            c->setChecked(m_totals.saldoCents <= 0);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: ShowSummaryEndTotals"_s, Msg::Ok,
                 Msg::Critical);
        // On an error the return skips EnableDisableChkPrintDetails, so the boxes keep their
        // earlier enabled state.
        return;
    }
    EnableDisableChkPrintDetails();
}

void frmRes::EnableDisableChkPrintDetails()
{
    // Starts as true, so a database error leaves the boxes offered.
    bool offered = true;
    try {
        offered = ReservationTotals::StaysEnded(*gDB, m_ed.m_ResID, Clock::Today());
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), objectName() + u": EnableDisableChkPrintDetails"_s,
                 Msg::Ok, Msg::Critical);
    }
    for (QCheckBox* c : chkPrintDetails) {
        // While stays have not ended, both boxes are unticked and disabled. EnableCheckout then
        // runs with that state.
        if (!offered)
            c->setChecked(false);
        c->setEnabled(offered);
    }
    EnableCheckout();
}

// --- Invoice data ---------------------------------------------------------------------------------

void frmRes::ShowFactData()
{
    // The summary is refreshed first with the pay grid reloaded. m_bLoading then keeps the
    // textChanged handlers quiet while the address boxes are filled.
    ShowSummary(true);
    m_ed.m_bLoading = true;
    cmdFactPaste->setEnabled(InvoiceData::CanPaste(InvoiceData::gFacturatieData));
    try {
        const InvoiceData::Page p = InvoiceData::Read(*gDB, m_ed.m_ResID);
        // A factId of 0 leaves the hidden box empty, which later reads as no linked address.
        txtFactID->setText(p.factId ? QString::number(p.factId) : QString());
        for (int i = 0; i < 8; ++i)
            txtFact[size_t(i)]->setText(p.address[size_t(i)]);
        txtFact[8]->setText(p.code10);
        txtFactNummer->setText(p.factNo);
        txtFactDate->setText(p.factDate);
        SetPrinterIcons(m_ed.m_ResID);
        // Without a stored invoice record, both print buttons are disabled. Otherwise PrintButtons
        // decides.
        if (!p.found) {
            for (QPushButton* b : cmdFactPrint)
                b->setEnabled(false);
        } else {
            EnableDisableFacPrintButtons();
        }
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: ShowFactData"_s, Msg::Ok, Msg::Critical);
    }
    m_ed.m_bLoading = false;
}

void frmRes::EnableDisableFacPrintButtons()
{
    InvoiceData::Fields a;
    for (int i = 0; i < 8; ++i)
        a[size_t(i)] = txtFact[size_t(i)]->text();
    // Any value other than NO, compared case-insensitively and including an empty value, turns the
    // state check on.
    const bool checkState = MParams::GetParam(u"FACT_CHECK_STATE"_s).compare(u"NO"_s, Qt::CaseInsensitive) != 0;
    const InvoiceData::Buttons b =
        InvoiceData::PrintButtons(a, labResState->text(), checkState, gSlipPrinter, !txtFactNummer->text().isEmpty());
    cmdFactPrint[0]->setEnabled(b.invoice);
    cmdFactPrint[1]->setVisible(b.vatVisible);
    cmdFactPrint[1]->setEnabled(b.vatEnabled);
    for (QLabel* l : lblFactUitleg)
        l->setVisible(b.hintsVisible);
}

void frmRes::DoBrowseFact(qint64 factId)
{
    QString refused;
    // The reservation and the address the page shows when the book opens: a page read again while
    // it is open changes neither.
    const qint64 resId = m_ed.m_ResID;
    // Snapshots of the reservation ID and the linked address ID are taken before the address book
    // opens. LinkChosen compares against these, not against the page as it may have been re-read
    // meanwhile.
    const qint64 shownFact = modMath::NzLong(txtFactID->text());
    try {
        const std::optional<qint64> chosen = InvoiceData::ChooseAddress(factId);
        // Written only while the address this page showed is still linked and the one chosen is
        // still in the book.
        if (chosen && *chosen != 0)
            refused = InvoiceData::LinkChosen(*gDB, resId, *chosen, shownFact);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), objectName() + u": DoBrowseFact"_s, Msg::Ok,
                 Msg::Critical);
    }
    // The page shows what is stored before a refusal says so.
    ShowFactData();
    if (!refused.isEmpty())
        Msg::Box(refused, u"Facturatie"_s, Msg::Ok, Msg::Warning);
}

void frmRes::BrowseFact_Click() { DoBrowseFact(modMath::NzLong(txtFactID->text())); }

void frmRes::cmdCopyPersGeg_Click()
{
    const QString title = QCoreApplication::applicationName();
    try {
        const QVariantMap c = Customers::Read(*gDB, m_ed.m_CustID);
        InvoiceData::Customer cust{c.value(u"LastName"_s).toString(),      c.value(u"FirstName"_s).toString(),
                                   c.value(u"Street"_s).toString(),        c.value(u"Place"_s).toString(),
                                   c.value(u"AdresCountry"_s).toString(), c.value(u"AdresCode10"_s).toString(),
                                   c.value(u"EMail"_s).toString()};
        // A missing customer or a missing place sends the user to the customer page and stops
        // before anything is written.
        switch (InvoiceData::CheckCustomer(cust)) {
        case InvoiceData::FromCustomer::NoCustomer:
            Msg::Box(u"Geen Klant ingegeven!"_s, title, Msg::Ok, Msg::Warning);
            ShowTab(QString::fromLatin1(ResPage::Cust));
            return;
        case InvoiceData::FromCustomer::NoPlace:
            Msg::Box(u"Geen plaats (gemeente) ingegeven!"_s, title, Msg::Ok, Msg::Warning);
            ShowTab(QString::fromLatin1(ResPage::Cust));
            return;
        case InvoiceData::FromCustomer::Ready:
            break;
        }
        // When an address with the customer's name already exists, it is linked instead of
        // inserting a second one.
        if (const qint64 found = InvoiceData::FindAddress(*gDB, InvoiceData::AddressName(cust))) {
            DoBrowseFact(found);
            return;
        }
        const QString place = cust.place.trimmed();
        QString postCode, city;
        // When the place cannot be split into postcode and city, the user is asked. Cancelling
        // returns without inserting.
        if (const auto split = InvoiceData::SplitPlace(place)) {
            postCode = split->first;
            city = split->second;
        } else {
            if (!frmSplitPlace::Ask(Global::GetMainForm() ? Global::GetMainForm() : this, place, postCode, city))
                return;
        }
        const qint64 factId = InvoiceData::InsertAddress(*gDB, cust, postCode, city, gCapitals);
        DoBrowseFact(factId);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), objectName() + u": cmdCopyPersGeg_Click"_s, Msg::Ok,
                 Msg::Critical);
    }
}

void frmRes::cmdClearFactData_Click()
{
    // The address and the invoice number this page shows are the ones the user clears, whatever
    // the page reads while the question is open.
    const qint64 shown = modMath::NzLong(txtFactID->text());
    const QString shownNumber = txtFactNummer->text();
    bool elsewhere = false;
    QString refused;
    try {
        // With no invoice number, the address is unlinked and the invoice date goes with it.
        if (shownNumber.isEmpty()) {
            // The date goes with the address only while no invoice number was given meanwhile.
            refused = InvoiceData::UnlinkAndForgetDateShown(*gDB, m_ed.m_ResID, shown);
        } else if (InvoiceData::ReadStored(*gDB, m_ed.m_ResID).exported) {
            Msg::Box(u"Wissen niet mogelijk => boekhouding!!!"_s, QString(), Msg::Ok, Msg::Critical);
        } else {
            const auto answer = Msg::Box(u"Een Factuur werd reeds afgegeven!\nDe gegevens toch verwijderen?\n"
                                         "JA = FactuurNummer en -Datum worden gewist!!\n"
                                         "NEEN = FactuurNummer en -Datum blijven behouden"_s,
                                         u"Facturatiegegevens wissen"_s, Msg::Yes | Msg::No | Msg::Cancel,
                                         Msg::Critical, Msg::Cancel);
            // No unlinks the address but keeps the number and date, Yes clears the number, and
            // Cancel changes nothing. Unlink returning false means the address was changed
            // elsewhere.
            if (answer == Msg::No)
                elsewhere = !InvoiceData::Unlink(*gDB, m_ed.m_ResID, shown);
            else if (answer == Msg::Yes)
                refused = InvoiceData::ClearNumber(*gDB, m_ed.m_ResID, shownNumber, shown);
        }
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), objectName() + u": cmdClearFactData_Click"_s, Msg::Ok,
                 Msg::Critical);
    }
    if (elsewhere)
        Msg::Box(InvoiceData::kAddressChangedElsewhere, u"Facturatie"_s, Msg::Ok, Msg::Warning);
    else if (refused == InvoiceData::kClearExported)
        Msg::Box(refused, QString(), Msg::Ok, Msg::Critical);
    else if (!refused.isEmpty())
        Msg::Box(refused, u"Facturatiegegevens wissen"_s, Msg::Ok, Msg::Warning);
    // The page is re-read whatever happened, and afterwards the header's factNo equals the
    // refilled invoice number box.
    m_ed.header().factNo.clear();
    ShowFactData();
    m_ed.header().factNo = txtFactNummer->text();
}

void frmRes::cmdFactCopy_Click()
{
    InvoiceData::Fields f;
    for (int i = 0; i < 8; ++i)
        f[size_t(i)] = txtFact[size_t(i)]->text();
    // Only boxes 0 to 7 are copied. The country code in box 8 is not copied, and paste does not
    // write it either.
    InvoiceData::gFacturatieData = InvoiceData::CopyText(f);
    cmdFactPaste->setEnabled(!InvoiceData::gFacturatieData.isEmpty());
}

void frmRes::cmdFactPaste_Click()
{
    const auto f = InvoiceData::PasteText(InvoiceData::gFacturatieData);
    // A clipboard text PasteText cannot read leaves the boxes as they are.
    if (!f)
        return;
    for (int i = 0; i < 8; ++i)
        txtFact[size_t(i)]->setText((*f)[size_t(i)]);
}

void frmRes::cmdFactPrint_Click(int index)
{
    try {
        // The VAT print runs with gSlipPrinter false and sets it to true afterwards.
        if (index == 1) {
            gSlipPrinter = false;
            PrintReservation(true, true, false);
            gSlipPrinter = true;
            return;
        }
        const QString invoiceNumberMode = MParams::GetParam(u"PARAM_INVOICENUMBER"_s).trimmed();
        const qint64 numberMode = modMath::NzLong(invoiceNumberMode);
        // In mode 1, a missing payment-proof number stops the print. Box 9 is checked but box 10
        // gets focus; the two hold the same text.
        if (numberMode == 1 && txtRes[9]->text().trimmed().isEmpty()) {
            Msg::Box(u"Nummer Betalingsbewijs ontbreekt"_s, QString(), Msg::Ok, Msg::Critical);
            txtRes[10]->setFocus();
            return;
        }
        // Read before ShowSummary, because ShowSummaryEndTotals re-ticks or clears the check-out
        // boxes from the balance and would overwrite the user's choice.
        const bool checkOut = chkPrintDetails[1]->isChecked();
        ShowSummary(true);
        // Where the invoice goes is settled first: a print the user cancels (no PDF file chosen)
        // draws no number and leaves the reservation as it is.
        DocumentPrinting::Job target;
        target.resId = m_ed.m_ResID;
        target.isInvoice = true;
        const DocumentPrinting::PreparedPrint prepared(target);
        if (!prepared.Ok())
            return;
        // The check-out before the number: when another desk changed the state meanwhile nothing
        // is written, and no number is drawn and no invoice printed.
        bool stateChanged = false;
        if (checkOut) {
            const ResLifeCycle::PrintCheckOut done = CheckOutOnPrint(u"De factuur werd niet afgedrukt en kreeg geen nummer."_s);
            if (done == ResLifeCycle::PrintCheckOut::Refused)
                return;
            stateChanged = done == ResLifeCycle::PrintCheckOut::Done;
        }
        const QDate today = Clock::Today();
        // Any mode other than 0 only fills a missing invoice date. Mode 0 draws a number when the
        // box does not already hold a numeric one.
        if (numberMode != 0) {
            if (!modMath::NzDate(txtFactDate->text()).isValid()) {
                InvoiceData::EnsureInvoiceDate(*gDB, m_ed.m_ResID, today);
                txtFactDate->setText(today.toString(u"dd/MM/yyyy"_s));
            }
        } else if (!modMath::IsNumeric(txtFactNummer->text())) {
            const qint64 n = InvoiceData::EnsureInvoiceNumber(*gDB, m_ed.m_ResID, today);
            // The number is zero-padded to eight digits, so 42 becomes "00000042".
            txtFactNummer->setText(u"%1"_s.arg(n, 8, 10, QLatin1Char('0')));
            txtFactDate->setText(today.toString(u"dd/MM/yyyy"_s));
            m_ed.header().factNo = txtFactNummer->text();
        }
        // At least one copy is printed even when Copies returns 0 or less.
        const int copies = std::max(1, ReservationPrint::Copies(MParams::GetParam(u"INVOICE_COUNT"_s)));
        for (int i = 0; i < copies; ++i)
            PrintReservation(true, false, false);
        EnableDisableFacPrintButtons();
        // The log line is written only when the print also checked the reservation out.
        if (stateChanged)
            Global::AppLog(u"Factuur:%1\t%2\t%3\t%4"_s.arg(txtFactNummer->text(), gUser.Name(), txtResNum->text())
                               .arg(m_ed.m_ResID));
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: cmdFactPrint_Click"_s, Msg::Ok,
                 Msg::Critical);
    }
}

// --- Printing -------------------------------------------------------------------------------------

ResLifeCycle::PrintCheckOut frmRes::CheckOutOnPrint(const QString& notDone)
{
    collect();
    return m_life.CheckOutOnPrint(notDone);
}

namespace {
// The reservation's customer as the documents name and address him.
void readCustomer(qint64 custId, ReservationPrint::Input& in, const QString& window, const QString& procedure)
{
    try {
        const QVariantMap c = Customers::Read(*gDB, custId);
        in.language = c.value(u"Lang"_s).toString();
        in.lastName = c.value(u"LastName"_s).toString();
        in.firstName = c.value(u"FirstName"_s).toString();
        in.street = c.value(u"Street"_s).toString();
        in.place = c.value(u"Place"_s).toString();
        in.country = c.value(u"Country"_s).toString();
        in.countryCode = c.value(u"Code10"_s).toString();
    } catch (const DbError& e) {
        // The document is printed with what could be read; an empty field stays empty.
        Global::HandleError(e.number, e.description, window, procedure, QString(), Global::ModeLog);
    }
}
}

// Builds the document's field bag in gTotals from the customer, the header and the page boxes,
// then previews or prints the three grids. gTotals is reset afterwards, so the bag only exists
// during the print.
void frmRes::PrintReservation(bool bFacturatie, bool bBTW, bool bPreview)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReservationPrint::Input in;
    readCustomer(m_ed.m_CustID, in, objectName(), u"frmRes: PrintReservation"_s);
    in.resNum = txtResNum->text();
    in.method = txtReservationMethod->text();
    in.dateFrom = modMath::FormatDateDMY(m_ed.header().dateFrom);
    in.dateTo = modMath::FormatDateDMY(m_ed.header().dateTo);
    in.totals = m_totals;
    in.paymentProof = txtRes[9]->text();
    in.invoice = bFacturatie;
    in.vatInvoice = bBTW;
    in.slipPrinter = gSlipPrinter;
    in.addressLinked = !txtFactID->text().isEmpty();
    for (int i = 0; i < 8; ++i)
        in.address[size_t(i)] = txtFact[size_t(i)]->text();
    in.code10 = txtFact[8]->text();
    in.factNo = txtFactNummer->text();
    in.factDate = txtFactDate->text();
    gTotals = ReservationPrint::MakeBag(in, MParams::GetParam(u"DEFAULT_DOCUMENT_LANGUAGE"_s));

    DocumentPrinting::Job job;
    job.resId = m_ed.m_ResID;
    job.pay = GridTextOf(*gr_Pay);
    job.rent = GridTextOf(*gr_Rent);
    job.hire = GridTextOf(*gr_Hire);
    job.isInvoice = bFacturatie;
    // The discount comes from the box as typed, not from the stored header.
    job.discount = modMath::NzDouble(txtRes[4]->text());
    if (bPreview)
        DocumentPrinting::Preview(job, in.resNum);
    else
        DocumentPrinting::Print(job);
    gTotals.reset();
    QApplication::restoreOverrideCursor();
}

void frmRes::cmdPrint_Click()
{
    bool stateChanged = false;
    if (chkPrintDetails[0]->isChecked()) {
        const ResLifeCycle::PrintCheckOut done = CheckOutOnPrint(u"Er werd niets afgedrukt."_s);
        // A refused check-out stops before any question or print.
        if (done == ResLifeCycle::PrintCheckOut::Refused)
            return;
        stateChanged = done == ResLifeCycle::PrintCheckOut::Done;
    }
    if (stateChanged && m_ed.hooks().enableStateButtons)
        m_ed.hooks().enableStateButtons();
    if (Msg::Box(u"Wenst u een betalingsbewijs af te drukken ?"_s, u"Druk"_s, Msg::Yes | Msg::No,
                 Msg::Question, Msg::No) == Msg::Yes) {
        // Lets pending events run, so the closed message box can repaint before printing starts.
        QApplication::processEvents();
        // Unlike the invoice print, a copy count of 0 prints nothing here.
        const int copies = ReservationPrint::Copies(MParams::GetParam(u"RESUME_COUNT"_s));
        for (int i = 0; i < copies; ++i)
            PrintReservation(false, false, false);
    }
    if (stateChanged)
        Global::AppLog(u"CheckOut: %1\t%2\t%3"_s.arg(gUser.Name(), txtResNum->text()).arg(m_ed.m_ResID));
}

void frmRes::SetPrinterIcons(qint64 resId)
{
    // A call for a reservation other than the one being edited is ignored.
    if (resId != m_ed.m_ResID)
        return;
    bool marked = false;
    try {
        // Counts messages for the reservation that have no Delivered value. A database error is
        // logged and leaves the mark off.
        marked = gDB->Scalar(u"SELECT COUNT(*) FROM tblMessages WHERE ResID = :pResID AND Delivered IS NULL"_s, {{u":pResID"_s, resId}})
                     .toLongLong() > 0;
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, objectName(), u"frmRes: SetPrinterIcons"_s, QString(), Global::ModeLog);
    }
    m_printerIconsMarked = marked;
    const QString tip = marked ? u"Er zijn nog boodschappen die niet overhandigd werden"_s : QString();
    for (QPushButton* b : {cmdPrint, cmdFactPrint[0]}) {
        b->setIcon(marked ? messageMark() : QIcon());
        // Without messages, the invoice button gets its plain tooltip back and the document button
        // gets none.
        b->setToolTip(marked ? tip : (b == cmdFactPrint[0] ? u"Factuur afdrukken"_s : QString()));
    }
}

void frmRes::Print1PayDoc()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReservationPrint::Input in;
    readCustomer(m_ed.m_CustID, in, objectName(), u"frmRes: Print1PayDoc"_s);
    in.resNum = txtResNum->text();
    in.dateFrom = modMath::FormatDateDMY(m_ed.header().dateFrom);
    in.dateTo = modMath::FormatDateDMY(m_ed.header().dateTo);
    // Prints a proof for the current pay row only, taking the amount from that row's Total cell. A
    // grid without a Total column passes an empty amount.
    const int row = gr_Pay->Grid().Row();
    const int col = gr_Pay->ColIndex(u"Total"_s);
    gTotals = ReservationPrint::MakePaymentProofBag(in, MParams::GetParam(u"DEFAULT_DOCUMENT_LANGUAGE"_s),
                                                    col < 0 ? QString() : gr_Pay->Grid().TextMatrix(row, col), row);
    DocumentPrinting::Job job;
    job.resId = m_ed.m_ResID;
    job.pay = GridTextOf(*gr_Pay);
    job.rent = GridTextOf(*gr_Rent);
    job.hire = GridTextOf(*gr_Hire);
    DocumentPrinting::Print(job);
    gTotals.reset();
    QApplication::restoreOverrideCursor();
}

void frmRes::PrintResDetail(const QString& grid)
{
    // Only the pay grid has a single-line print. Any other grid name does nothing.
    if (grid == u"HFGridPay"_s)
        Print1PayDoc();
}
