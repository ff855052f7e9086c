/*
 * Turns the generic firm list into the invoice-address book. The constructor adds lookup buttons
 * to the postcode, city, country and country-code boxes, upper-cases what is typed, and places the
 * VAT format labels on the card. Choose runs the window modally in pick mode and returns the
 * card's key only when the dialog was accepted. Each row shown sets the inactive flag that gates
 * the take-over buttons, then loads the country's VAT pattern through useFormatOf, which recolours
 * the VAT box by way of CheckVat. Lookups share one chooser, whose answer comes back through
 * ReturnResult by its call subject.
 */
#include "invoicing/ui/frmFactuurList.h"

#include "core/app/CUser.h"
#include "core/ui/GlobalApp.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/frmGetDataValue.h"
#include "invoicing/InvoiceAddresses.h"
#include "relations/Customers.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The VAT box gets this background when its number fails the pattern. VatMarkedWrong compares the
// box's Base colour with this exact value, so both places must use this one constant.
const QColor kWrongVat(0xFF, 0xC0, 0xC0);
// These boxes get a trailing lookup button and answer F4. eventFilter checks this list before it
// calls Lookup.
const QStringList kLookupFields{u"PostCode"_s, u"Stad"_s, u"Land"_s, u"Code10"_s};

// A function-local static, so the runner exists on first use and every Choose call shares it. An
// empty function makes Choose fall back to exec().
std::function<void(frmFactuurList&)>& modalRunner()
{
    static std::function<void(frmFactuurList&)> runner;
    return runner;
}
}

void frmFactuurList::SetModalRunner(std::function<void(frmFactuurList&)> runner) { modalRunner() = std::move(runner); }

// Builds a pick-mode book on the stack and runs it. The key is read while the window still exists.
// Any result other than Accepted, such as closing the window, gives nullopt.
std::optional<qint64> frmFactuurList::Choose(qint64 factId)
{
    frmFactuurList w(Global::GetMainForm());
    w.Init(factId, false);
    if (modalRunner())
        modalRunner()(w);
    else
        w.exec();
    if (w.result() != QDialog::Accepted)
        return std::nullopt;
    return w.ChosenID();
}

frmFactuurList::frmFactuurList(QWidget* parent)
    : frmFirmList(u"frmFactuurList"_s, u"Facturatie"_s, InvoiceAddresses::Table(),
                  {{u"Naam"_s, u"Naam"_s}, {u"Contact"_s, u"Contact"_s}, {u"Adres"_s, u"Adres"_s}, {u"PostCode"_s, u"PostCode"_s},
                   {u"Stad"_s, u"Stad"_s}, {u"Code10"_s, u"Landcode"_s}, {u"Land"_s, u"Land"_s}, {u"Email"_s, u"E-Mail"_s},
                   {u"BTW"_s, u"BTW"_s}},
                  {u"Naam"_s, u"BTW"_s, u"Adres"_s}, u"Wissen facturatieadres"_s, parent)
{
    QPalette band = Picture1->palette();
    band.setColor(QPalette::Window, QColor(0xFF, 0xF0, 0xC0));
    Picture1->setPalette(band);
    cmdCancel->setToolTip(u"Annuleren wijzigingen"_s);
    // The country code is held to two characters, the same length Lookup passes as text.left(2)
    // when searching by code.
    Box(u"Code10"_s)->setMaxLength(2);
    Box(u"Code10"_s)->setMaximumWidth(60);
    Box(u"BTW"_s)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The lambda captures the field name by value, so each button looks up its own box.
    for (const QString& f : kLookupFields) {
        QLineEdit* box = Box(f);
        QAction* find = box->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        find->setToolTip(u"Opzoeken [F4]"_s);
        connect(find, &QAction::triggered, this, [this, f] { Lookup(f); });
    }
    // textEdited fires only on user typing, not on setText. Loaded rows and chooser answers
    // therefore keep their stored case, and the setText inside capitalise does not trigger it
    // again.
    for (QLineEdit* box : txtCard) {
        const QString f = box->property("field").toString();
        connect(box, &QLineEdit::textEdited, this, [this, f] { capitalise(f); });
    }
    lblFormat = new QLabel;
    lblFormat->setObjectName(u"lblFormat"_s);
    lblFormat->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblHelp = new QLabel(u"(9 staat voor een cijfer en & voor eender welke letter;\n"
                         u"de andere tekens (U, 0, 1, ...) moeten als dusdanig teruggenomen worden)"_s);
    lblHelp->setObjectName(u"lblHelp"_s);
    lblHelp->setTextFormat(Qt::PlainText);
    // The labels go under the first widget of the card's vertical layout. When that layout is not
    // a QVBoxLayout, the labels are created but not placed.
    if (auto* v = qobject_cast<QVBoxLayout*>(PicFiche->layout())) {
        v->insertWidget(1, lblFormat);
        v->insertWidget(2, lblHelp);
    }
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
}

// In edit mode only the start id is kept and the base Init runs. In pick mode the list's search
// text becomes the start address's name, so the list opens narrowed to it. A failed read leaves
// the search text as it was and reports under "Form_Load".
void frmFactuurList::Init(qint64 factId, bool edit)
{
    m_startId = factId;
    if (edit) {
        frmFirmList::Init();
        return;
    }
    SetEditMode(false);
    if (factId != 0) {
        try {
            SetSearchText(Firms::Read(Database::Main(), InvoiceAddresses::Table(), factId).value(u"Naam"_s).toString());
        } catch (const DbError& e) {
            ShowError(u"Form_Load"_s, e.number, e.description);
        }
    }
}

void frmFactuurList::Form_Load()
{
    // A start id given through Init wins. The dynamic property m_AddressID is read only when Init
    // left 0.
    if (m_startId == 0 && property("m_AddressID").isValid())
        m_startId = property("m_AddressID").toLongLong();
    frmFirmList::Form_Load();
    // After the base load, the card stands on the start address and its Fiche tab is shown.
    if (m_startId != 0) {
        SetCurrentKey(m_startId);
        SelectTab(u"Fiche"_s);
    }
}

void frmFactuurList::Activated()
{
    // The book comes back to its start address (the one the reservation or bill has).
    if (m_startId != 0)
        SetCurrentKey(m_startId);
    // Rights are applied again each time the window comes forward, after the key is reset.
    ApplyRights();
}

void frmFactuurList::ListRefreshed()
{
    frmFirmList::ListRefreshed();
    // Rights are applied after the base refresh, so the user's right decides the card's lock last.
    ApplyRights();
}

void frmFactuurList::ApplyRights() { enableChanges(gUser.HasRight(QLatin1String(RightCode::FACTUURADRES))); }

void frmFactuurList::RowShown()
{
    // An address counts as inactive only when a stored row is shown (key not 0) and "Actief" is
    // cleared. A new card with key 0 is never inactive. cmdOK[0] needs rows and an active address.
    // cmdOK[1] stays enabled in edit mode even on an inactive address. CanTakeOver reads the same
    // flag.
    m_inactive = CurrentKey() != 0 && !Check1->isChecked();
    cmdOK[0]->setEnabled(List().Count() > 0 && !m_inactive);
    cmdOK[1]->setEnabled(!m_inactive || EditMode());
    // If the country read fails, code stays empty and useFormatOf looks up the empty code.
    QString code;
    try {
        code = InvoiceAddresses::CountryCodeOf(Database::Main(), Box(u"Land"_s)->text());
    } catch (const DbError& e) {
        ShowError(u"Data1_Reposition"_s, e.number, e.description);
    }
    useFormatOf(code);
}

// Applies RowShown's rule for cmdOK[1] at once when "Actief" is clicked: always enabled in edit
// mode, otherwise only while checked.
void frmFactuurList::Check1_Click()
{
    if (EditMode())
        cmdOK[1]->setEnabled(true);
    else
        cmdOK[1]->setEnabled(Check1->isChecked());
}

void frmFactuurList::useFormatOf(const QString& code10)
{
    std::optional<InvoiceAddresses::VatFormat> f;
    try {
        f = InvoiceAddresses::FormatOf(Database::Main(), code10);
    } catch (const DbError& e) {
        ShowError(u"Data1_Reposition"_s, e.number, e.description);
    }
    // When there is no format for the code, or the read failed, the pattern and the label are
    // cleared. CheckVat then tests against an empty pattern.
    m_pattern = f ? f->pattern : QString();
    lblFormat->setText(f ? f->message : QString());
    CheckVat();
}

void frmFactuurList::CheckVat()
{
    QLineEdit* vat = Box(u"BTW"_s);
    // Unchanged keeps whatever colour the box has. Any other outcome sets either kWrongVat or the
    // window's own Base colour.
    const InvoiceAddresses::VatLook look = InvoiceAddresses::CheckVat(vat->text().trimmed(), m_pattern);
    if (look == InvoiceAddresses::VatLook::Unchanged)
        return;
    QPalette p = vat->palette();
    p.setColor(QPalette::Base, look == InvoiceAddresses::VatLook::Wrong ? kWrongVat : palette().color(QPalette::Base));
    vat->setPalette(p);
}

bool frmFactuurList::VatMarkedWrong() const { return Box(u"BTW"_s)->palette().color(QPalette::Base) == kWrongVat; }

void frmFactuurList::capitalise(const QString& field)
{
    // PostCode, Land and BTW are always upper-cased. Naam, Contact, Adres and Stad are upper-cased
    // only while gCapitals is set. Any other field is left as typed.
    const bool always = field == u"PostCode"_s || field == u"Land"_s || field == u"BTW"_s;
    const bool byParam = field == u"Naam"_s || field == u"Contact"_s || field == u"Adres"_s || field == u"Stad"_s;
    if (!always && !(byParam && gCapitals))
        return;
    QLineEdit* box = Box(field);
    const QString upper = box->text().toUpper();
    // A box already in upper case is not touched. Otherwise the cursor goes back to its old index,
    // so typing in the middle of the text carries on where it was.
    if (upper == box->text())
        return;
    const int pos = box->cursorPosition();
    box->setText(upper);
    box->setCursorPosition(pos);
}

void frmFactuurList::Lookup(const QString& field)
{
    QLineEdit* box = Box(field);
    // A locked (read-only) box opens no chooser.
    if (!box || box->isReadOnly())
        return;
    // The QPointer becomes null if the chooser is destroyed, so a new one is then created.
    // Otherwise one chooser, parented to this window, serves every lookup.
    if (!m_chooser)
        m_chooser = new frmGetDataValue(this);
    const QString text = box->text().trimmed();
    // The country is searched by code or by name, depending on the box. Empty text passes no
    // search column. A code search takes at most the first two characters. PostCode searches with
    // the text upper-cased, and Stad searches on "Gemeente" with a space put before the text.
    if (field == u"Land"_s || field == u"Code10"_s) {
        const bool byCode = field == u"Code10"_s;
        m_chooser->Init(this, u"COUNTRY"_s, Customers::CountriesChooserSql(), u"Code10,Name,Nat"_s, u"Code10,Name,"_s,
                        text.isEmpty() ? QString() : (byCode ? u"Code10"_s : u"Name"_s), byCode ? text.left(2) : text);
    } else if (field == u"PostCode"_s) {
        m_chooser->Init(this, u"PLACE"_s, Customers::PlacesChooserSql(true), u"Name,Postcode,"_s, u"Name"_s, u"Name"_s, text.toUpper());
    } else if (field == u"Stad"_s) {
        m_chooser->Init(this, u"PLACE"_s, Customers::PlacesChooserSql(false), u"Name,Postcode,"_s, u"Name"_s, u"Gemeente"_s,
                        u" "_s + text);
    }
}

void frmFactuurList::ReturnResult(const QString& callSubject, const QVariantMap& values)
{
    // A value missing from the answer becomes an empty string.
    const auto value = [&values](const char* name) { return Customers::ChosenValue(values, name).value_or(QString()); };
    if (callSubject == u"COUNTRY"_s) {
        Box(u"Code10"_s)->setText(value("Code10"));
        Box(u"Land"_s)->setText(value("Name"));
        // A chosen country reloads the VAT pattern and the format label for its code straight
        // away.
        useFormatOf(value("Code10"));
    } else if (callSubject == u"PLACE"_s) {
        const QString postcode = value("Postcode");
        Box(u"PostCode"_s)->setText(postcode);
        // The city box gets what CityOf builds from the chosen place name and postcode, not the
        // raw name.
        Box(u"Stad"_s)->setText(InvoiceAddresses::CityOf(value("Name"), postcode));
    }
}

void frmFactuurList::CountryLeft(const QString& field)
{
    QLineEdit* box = Box(field);
    const QString text = box->text().trimmed();
    // For an empty or locked box no country is read, but the VAT format is still reloaded from the
    // current code. A code or name that is not found leaves both boxes as typed.
    if (!text.isEmpty() && !box->isReadOnly()) {
        try {
            const std::optional<Customers::Country> c = field == u"Code10"_s ? Customers::CountryByCode(Database::Main(), text)
                                                                              : Customers::CountryByName(Database::Main(), text);
            if (c) {
                Box(u"Code10"_s)->setText(c->code10);
                Box(u"Land"_s)->setText(c->name);
            }
        } catch (const DbError& e) {
            ShowError(u"txtFact_LostFocus"_s, e.number, e.description);
        }
    }
    useFormatOf(Box(u"Code10"_s)->text());
}

bool frmFactuurList::CardAcceptable()
{
    // The book requires a name: an address whose name was emptied is not stored, the card keeps
    // what was typed and the name waits for one.
    QLineEdit* name = Box(u"Naam"_s);
    // The name is trimmed first, so a name of spaces alone is refused.
    if (!name->text().trimmed().isEmpty())
        return true;
    Msg::Box(u"Naam moet ingevuld zijn!!"_s, QString(), Msg::Ok, Msg::Critical);
    SelectTab(u"Fiche"_s);
    name->setFocus();
    return false;
}

bool frmFactuurList::eventFilter(QObject* watched, QEvent* e)
{
    // Only boxes that carry a "field" property are handled here. Every event except a consumed F4
    // goes on to the base filter.
    const QString field = watched->property("field").toString();
    if (!field.isEmpty()) {
        // F4 is consumed by returning true, so neither the base filter nor the box sees it.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4 && kLookupFields.contains(field)) {
            Lookup(field);
            return true;
        }
        // FocusOut is not consumed: the base filter still gets it after the country or VAT check
        // has run.
        if (e->type() == QEvent::FocusOut) {
            if (field == u"Land"_s || field == u"Code10"_s)
                CountryLeft(field);
            else if (field == u"BTW"_s)
                useFormatOf(Box(u"Code10"_s)->text());
        }
    }
    return frmFirmList::eventFilter(watched, e);
}
