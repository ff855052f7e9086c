/*
 * Lists the separate bills and opens the bill window for new or existing ones. billList builds a
 * KeyedList over Bills::ListSql as a derived table, FilterBase turns the number search field into
 * a base SQL condition through Bills::NrCondition, and openBill runs frmInvoice modally, or
 * through a test runner, and refreshes the list with the bill just handled as the waiting key.
 * cmdNew_Click draws a number from the bill pool before opening the window and gives it back when
 * no bill with that number exists afterwards.
 */
#include "invoicing/ui/frmInvoiceList.h"

#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/ui/GlobalApp.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "invoicing/Bills.h"
#include "invoicing/ui/frmInvoice.h"
#include "stays/modDataPools.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
std::function<void(frmInvoice&)>& billRunner()
{
    // A function-local static, so the test hook is shared by every list window; empty means the
    // bill window runs with exec().
    static std::function<void(frmInvoice&)> runner;
    return runner;
}

std::unique_ptr<KeyedList> billList()
{
    // A plain column is read by its own field name; amount columns differ only in selecting a cast
    // expression.
    const auto col = [](const char* field, bool text) { return KeyedList::Column{QString::fromLatin1(field), {}, {}, text}; };
    // The amounts are read as amounts also where a bill without lines or payments gives a whole 0.
    const auto amount = [](const char* field) {
        const QString f = QString::fromLatin1(field);
        return KeyedList::Column{f, u"CAST("_s + f + u" AS DOUBLE PRECISION)"_s, {}, false};
    };
    // The rows as the bill window reckons them, also where the database keeps an older view.
    return std::make_unique<KeyedList>(Database::Main(), u"("_s + Bills::ListSql() + u") qryAllInvoices"_s, u"InvoiceID"_s,
                                       QList<KeyedList::Column>{col("InvoiceID", false), col("InvoiceNbr", false), col("IDate", false),
                                                                col("IFactNo", false), col("IFactDate", false), col("Naam", true),
                                                                col("Adres", true), col("PostCode", true), col("Stad", true),
                                                                col("BTW", true), amount("Totaal"), amount("Payment"), amount("Saldo")});
}
}

void frmInvoiceList::SetBillRunner(std::function<void(frmInvoice&)> runner) { billRunner() = std::move(runner); }

frmInvoiceList::frmInvoiceList(QWidget* parent)
    : frmFilterList(u"frmInvoiceList"_s, u"Rekeningen - Nota's"_s, billList(),
                    {{u"Naam"_s, u"Naam"_s, {u"Naam"_s}}, {u"BTW"_s, u"BTW"_s, {u"BTW"_s}}, {u"Adres"_s, u"Adres"_s, {u"Adres"_s}},
                     {u"Nr"_s, u"Nr"_s, {}}},
                    parent)
{
    SetEditMode(true);
    SetKeepsPlace(true);
    // The fourth search field is the "Nr" filter, which has no columns of its own; FilterBase
    // reads its text.
    txtZoek[3]->setToolTip(u"Factuur (F) of Nota (N)"_s);
    txtZoek[3]->setMaximumWidth(110);
    cmdNew = new QPushButton(u"Nieuw"_s, this);
    cmdNew->setObjectName(u"cmdNew"_s);
    cmdEdit = new QPushButton(u"Bewerken"_s, this);
    cmdEdit->setObjectName(u"cmdEdit"_s);
    cmdOK = new QPushButton(u"Overnemen"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    for (QPushButton* b : {cmdNew, cmdEdit, cmdOK})
        bottomButtons->addWidget(b);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    FormatGrid({u"InvoiceID"_s});
    // "BTW" here is the address's VAT number, a text: no rate format, and empty when none.
    Model()->SetFormat(List().ColumnIndex(u"BTW"_s), QString());
}

void frmInvoiceList::Form_Load()
{
    RefreshList();
}

bool frmInvoiceList::FilterBase(bool clearing)
{
    // Clearing removes the base condition and reports no number filter.
    if (clearing) {
        List().SetBaseCondition(QString());
        return false;
    }
    const Bills::NrFilter f = Bills::NrCondition(txtZoek[3]->text());
    // The condition is set even when NrCondition also reports an error; the return value tells the
    // base class whether a number filter is active, that is whether the SQL is not empty.
    List().SetBaseCondition(f.sql, f.params);
    if (!f.error.isEmpty())
        Msg::Box(f.error, u"Rekeningen - Nota's"_s, Msg::Ok, Msg::Information);
    return !f.sql.isEmpty();
}

void frmInvoiceList::openBill(qint64 invoiceId, qint64 newNumber)
{
    m_busy = true;
    {
        // The bill lives in its own scope, so it is destroyed before the list refreshes; it is
        // parented to the main form when there is one, else to this list.
        frmInvoice bill(Global::GetMainForm() ? Global::GetMainForm() : this);
        bill.Init(invoiceId, newNumber);
        if (billRunner())
            billRunner()(bill);
        else
            bill.exec();
        // A bill made in the window reports its id in m_InvoiceID, which then replaces invoiceId
        // (0 for a new bill).
        if (bill.m_InvoiceID != 0)
            invoiceId = bill.m_InvoiceID;
    }
    SkipNextActivation();
    // The waiting key is set only for this RefreshList and is cleared to 0 afterwards.
    SetWaitingKey(invoiceId);
    RefreshList();
    SetWaitingKey(0);
    m_busy = false;
}

void frmInvoiceList::cmdNew_Click()
{
    try {
        // The number is drawn before the window opens so the new bill gets it; if drawing fails,
        // the error is shown and nothing opens.
        m_INumber = modData::GetNextNumber(Database::Main(), QString::fromLatin1(modData::kPoolBill), RightCode::INVOICE);
    } catch (const DbError& e) {
        ShowError(u"cmdNew_Click"_s, e.number, e.description);
        return;
    }
    // Whether a bill was made is decided from the database afterwards, not from the window; a bill
    // found with the number becomes the current row.
    openBill(0, m_INumber);
    try {
        // No address was chosen, so no bill was made: the next bill takes the number again.
        if (Bills::BillOfNumber(Database::Main(), m_INumber) == 0)
            modData::ReturnNumber(Database::Main(), QString::fromLatin1(modData::kPoolBill), QString::number(m_INumber));
        else
            SetCurrentKey(Bills::BillOfNumber(Database::Main(), m_INumber));
    } catch (const DbError& e) {
        ShowError(u"cmdNew_Click"_s, e.number, e.description);
    }
}

void frmInvoiceList::cmdEdit_Click()
{
    const qint64 id = CurrentKey();
    // An empty list opens nothing.
    if (id == 0)
        return;
    openBill(id, 0);
}

void frmInvoiceList::cmdOK_Click()
{
    // SaveLayout runs before the window hides and accept ends its modal run.
    SaveLayout();
    hide();
    accept();
}

void frmInvoiceList::RowDoubleClicked(int row)
{
    // A negative row or a row whose key is 0 is ignored; otherwise the row is made current first,
    // because cmdEdit_Click opens CurrentKey().
    if (row >= 0 && List().Key(row) != 0) {
        SetCurrentRow(row);
        cmdEdit_Click();
    }
}
