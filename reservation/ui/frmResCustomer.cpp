// The customer page of the editor: the customer's boxes with their pickers and look-ups, the
// customer choice and the identity card.
#include "board/CDSchema.h"
#include "board/ui/frmMain.h"
#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Rights.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/ui/Supercombo.h"
#include "core/ui/frmGetDataValue.h"
#include "core/util/modMath.h"
#include "relations/Customers.h"
#include "relations/EIdCard.h"
#include "relations/Pickers.h"
#include "relations/ui/frmReadEId.h"
#include "reservation/CustomerPage.h"
#include "reservation/ui/frmRes.h"
#include "stays/ReservationCodes.h"

#include <QApplication>
#include <algorithm>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// The window name used as the handler title in error reports and message titles.
const QString kWindowName = u"frmRes"_s;

// Keys of the customer boxes: Up and Down move between the controls, Enter moves on (but in the
// remarks), F4 opens the box's picker; a double-click on the e-mail box writes a mail.
class CustomerKeys : public QObject {
public:
    // The filter is parented to the editor, so it is deleted along with it. index is the box's key
    // in txtCust: 9 is the e-mail box and 20 the remarks line.
    CustomerKeys(frmRes* editor, int index) : QObject(editor), m_editor(editor), m_index(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // On the e-mail box a double-click is always consumed, and the mail is opened instead of
        // selecting a word.
        if (event->type() == QEvent::MouseButtonDblClick && m_index == 9) {
            m_editor->txtCust_DblClick(9);
            return true;
        }
        if (event->type() != QEvent::KeyPress || !w)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F4) {
            m_editor->txtCust_Picker(m_index);
            return true;
        }
        // Up and Down work in every box; Enter moves on in every box except 20. The loop walks the
        // focus chain, skipping hidden, disabled and unfocusable widgets, and stops if it comes
        // back to w.
        if (key == Qt::Key_Up || key == Qt::Key_Down || ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_index != 20)) {
            QWidget* next = key == Qt::Key_Up ? w->previousInFocusChain() : w->nextInFocusChain();
            while (next && next != w && (!next->isVisible() || !next->isEnabled() || next->focusPolicy() == Qt::NoFocus))
                next = key == Qt::Key_Up ? next->previousInFocusChain() : next->nextInFocusChain();
            if (next)
                next->setFocus(key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            // The key is consumed even when no next widget is found, so the line edit never sees
            // it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmRes* m_editor;
    int m_index;
};

// Choosers are parented to the main form when there is one, and to the given widget otherwise.
QWidget* owner(QWidget* fallback) { return Global::GetMainForm() ? Global::GetMainForm() : fallback; }
}

// Creates one line edit per CustomerPage::Boxes entry, stored in txtCust under its index, with its
// column name in the "Tag" property. customerFields and showCustomerFields map fields through that
// tag. The method then lays out the page, sets the tab order, wires the buttons and fills the
// language list.
void frmRes::buildCustomerBoxes()
{
    auto* group = new QGroupBox(picCust);
    group->setObjectName(u"fraCustomer"_s);
    auto* grid = new QGridLayout(group);
    auto make = [this, group](int index) {
        // BoxOf supplies the box's column name and maximum length.
        const auto b = CustomerPage::BoxOf(index);
        auto* e = new QLineEdit(group);
        e->setObjectName(u"txtCust_"_s + b->column);
        e->setMaxLength(b->maxLength);
        e->setProperty("Tag", b->column);
        txtCust[index] = e;
        e->installEventFilter(new CustomerKeys(this, index));
        // Country names always in capitals; names and addresses when CAPITALS asks for it.
        connect(e, &QLineEdit::textEdited, e, [e, index](const QString& t) {
            // Boxes 3 and 13 are always upper case. Every box other than 9 (e-mail) and 20
            // (remarks) is upper case when gCapitals is set. The cursor is put back because
            // setText would otherwise move it to the end.
            const bool up = index == 3 || index == 13 || (index != 9 && index != 20 && gCapitals);
            if (up && t.toUpper() != t) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
        connect(e, &QLineEdit::editingFinished, this, [this, index] { txtCust_LostFocus(index); });
        // The caption follows each change, but only while the customer page is the selected tab
        // and not while showCustomerFields is filling the boxes.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_presenting && m_ed.SelectedTabKey() == QLatin1String(ResPage::Cust))
                RefreshResCaption();
        });
        return e;
    };
    auto pick = [this, group](int index, const QString& tip = QString()) {
        auto* b = new QToolButton(group);
        b->setObjectName(u"img1_%1"_s.arg(index));
        b->setText(u"..."_s);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        // img1 is keyed by box index, like txtCust. A click goes to the same picker as F4.
        img1[index] = b;
        connect(b, &QToolButton::clicked, this, [this, index] { txtCust_Picker(index); });
        return b;
    };
    for (const auto& b : CustomerPage::Boxes())
        make(b.index);
    txtCust[9]->setStyleSheet(u"color: blue;"_s);
    txtCust[9]->setToolTip(u"Tweemaal klikken aan open nieuwe e-mail !"_s);
    txtCust[18]->setToolTip(u"Identiteitskaart nummer"_s);
    txtCust[18]->setPlaceholderText(u"Identiteitskaart nummer"_s);
    txtCust[20]->setToolTip(u"Opmerkingen"_s);
    // Hidden boxes still exist and still carry their fields into customerFields.
    txtCust[4]->hide();
    // The national register number is kept for finding the card's holder again, never shown.
    txtCust[18]->hide();
    // The remarks are edited in this multi-line box and mirrored into the hidden txtCust[20],
    // which is what customerFields reads.
    txtCustRemarks = new QPlainTextEdit(group);
    txtCustRemarks->setObjectName(u"txtCustRemarks"_s);
    txtCustRemarks->setToolTip(u"Opmerkingen"_s);
    txtCustRemarks->setPlaceholderText(u"Opmerkingen"_s);
    txtCustRemarks->setTabChangesFocus(true);
    txtCustRemarks->setMinimumHeight(txtCustRemarks->fontMetrics().lineSpacing() * 3 + 12);
    txtCust[20]->hide();
    connect(txtCustRemarks, &QPlainTextEdit::textChanged, this, [this] {
        QString t = txtCustRemarks->toPlainText();
        // Text longer than box 20's maximum length is cut. For example, with a maximum of 255,
        // pasting 300 characters keeps the first 255. Signals are blocked so the cut does not
        // re-enter this handler, and the cursor goes to the end.
        if (t.size() > txtCust[20]->maxLength()) {
            t.truncate(txtCust[20]->maxLength());
            const QSignalBlocker quiet(txtCustRemarks);
            txtCustRemarks->setPlainText(t);
            txtCustRemarks->moveCursor(QTextCursor::End);
        }
        if (txtCust[20]->text() != t)
            txtCust[20]->setText(t);
    });
    // This is the reverse direction: when box 20 is set, for example by showCustomerFields, the
    // plain-text box follows. Comparing after replacing "\r\n" with "\n" avoids rewriting when
    // only the line endings differ.
    connect(txtCust[20], &QLineEdit::textChanged, this, [this](const QString& t) {
        if (txtCustRemarks->toPlainText() != QString(t).replace(u"\r\n"_s, u"\n"_s)) {
            const QSignalBlocker quiet(txtCustRemarks);
            txtCustRemarks->setPlainText(t);
        }
    });

    img10 = new QToolButton(group);
    img10->setObjectName(u"img10"_s);
    img10->setText(u"..."_s);
    img10->setToolTip(u"Zoek Klant"_s);
    img10->setFocusPolicy(Qt::NoFocus);
    cmdSearchCustomer = new QPushButton(u"Zoek klant"_s, group);
    cmdSearchCustomer->setObjectName(u"cmdSearchCustomer"_s);
    cmdReadeID = new QPushButton(u"&e-ID"_s, group);
    cmdReadeID->setObjectName(u"cmdReadeID"_s);
    scboLang = new Supercombo(group);
    scboLang->setObjectName(u"scboLang"_s);
    scboLang->setProperty("Tag", CustomerPage::kLang);

    // r counts grid rows: names, the address and contact frames, the nationality line, then the
    // remarks.
    int r = 0;
    auto label = [group](const QString& text) { return new QLabel(text, group); };
    grid->addWidget(label(u"Naam"_s), r, 0);
    grid->addWidget(txtCust[0], r, 1, 1, 3);
    grid->addWidget(img10, r, 4);
    grid->addWidget(cmdSearchCustomer, r, 5);
    grid->addWidget(cmdReadeID, r, 6);
    ++r;
    grid->addWidget(label(u"Voornamen"_s), r, 0);
    grid->addWidget(txtCust[1], r, 1, 1, 3);
    grid->addWidget(label(u"Taal"_s), r, 5);
    grid->addWidget(scboLang, r, 6);
    ++r;
    auto* address = new QGroupBox(u"Adres"_s, group);
    auto* a = new QGridLayout(address);
    a->addWidget(new QLabel(u"Straat"_s, address), 0, 0);
    a->addWidget(txtCust[7], 0, 1, 1, 4);
    a->addWidget(new QLabel(u"Plaats"_s, address), 1, 0);
    a->addWidget(txtCust[5], 1, 1, 1, 3);
    a->addWidget(pick(5), 1, 4);
    a->addWidget(new QLabel(u"Land"_s, address), 2, 0);
    txtCust[12]->setMaximumWidth(60);
    a->addWidget(txtCust[12], 2, 1);
    a->addWidget(pick(12), 2, 2);
    a->addWidget(txtCust[13], 2, 3);
    a->addWidget(pick(13), 2, 4);
    grid->addWidget(address, r, 0, 1, 4);
    auto* contact = new QGroupBox(u"Contact"_s, group);
    auto* c = new QFormLayout(contact);
    c->addRow(u"Tel"_s, txtCust[10]);
    c->addRow(u"GSM"_s, txtCust[19]);
    c->addRow(u"eMail"_s, txtCust[9]);
    // The contact frame beside the address frame, both of three lines; the nationality and the
    // card number share the line under them, so the page stays low enough to fit under the board.
    grid->addWidget(contact, r, 4, 1, 3);
    ++r;
    auto* nat = new QHBoxLayout;
    txtCust[2]->setMaximumWidth(60);
    nat->addWidget(txtCust[2]);
    nat->addWidget(pick(2));
    nat->addWidget(txtCust[3], 1);
    nat->addWidget(pick(3));
    nat->addWidget(txtCust[4]);
    grid->addWidget(label(u"Nationaliteit"_s), r, 0);
    grid->addLayout(nat, r, 1, 1, 3);
    grid->addWidget(txtCust[18], r, 4, 1, 3);
    ++r;
    // The remarks take what height the page has to spare.
    grid->addWidget(txtCustRemarks, r, 0, 1, 7);
    grid->setRowStretch(r, 1);

    // The customer group goes at the top of the page's layout with stretch 3, against stretch 1
    // for what follows. This happens only when that layout is a box layout.
    if (auto* page = qobject_cast<QBoxLayout*>(picCust->layout())) {
        page->insertWidget(0, group, 3);
        page->setStretch(1, 1);
    }
    // Tab follows the boxes as they stand: name, address, language, contact, then the line of
    // the nationality and the card number, and the remarks.
    const QList<QWidget*> order = {txtCust[0], txtCust[1], txtCust[7], txtCust[5], txtCust[12], txtCust[13], scboLang->Combo1,
                                   txtCust[10], txtCust[19], txtCust[9], txtCust[2], txtCust[3], txtCust[18], txtCustRemarks};
    // Each widget is chained to the next, so Tab moves through the list in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(img10, &QToolButton::clicked, this, [this] { img10_Click(); });
    connect(cmdSearchCustomer, &QPushButton::clicked, this, [this] { img10_Click(); });
    connect(cmdReadeID, &QPushButton::clicked, this, [this] { cmdReadeID_Click(); });
    // Enter in the language moves on, as it does in the boxes around it.
    connect(scboLang, &Supercombo::KeyPress, this, [this](int& ascii) {
        if (ascii == 13) {
            ascii = 0;
            focusNextChild();
        }
    });
    // A language typed that is not in the list is refused by setting add to false, and focus goes
    // back to the combo.
    connect(scboLang, &Supercombo::NotInList, this, [this](const QString&, bool& add) {
        add = false;
        Msg::Box(u"Taal staat niet in lijst!"_s, QString(), Msg::Ok, Msg::Information);
        scboLang->setFocus();
    });
    FillLanguageCombo();
}

// The code serves as both key and text, sorted by code. A read error leaves the combo empty after
// Clear.
void frmRes::FillLanguageCombo()
{
    scboLang->Clear();
    try {
        for (Recordset rs = gDB->Open(u"SELECT tblLanguage.ID, tblLanguage.Code FROM tblLanguage ORDER BY tblLanguage.Code"_s); !rs.IsEOF();
             rs.MoveNext())
            scboLang->AddItem(rs.Text(u"Code"_s), rs.Text(u"Code"_s));
    } catch (const DbError& e) {
        Global::HandlerError(kWindowName, u"FillLanguageCombo"_s, e.number, e.description);
    }
}

// Reloads the language list from the table.
void frmRes::ResyncScboLang() { FillLanguageCombo(); }

// Maps each box's column tag to its text, hidden boxes included, and adds the combo's language
// under kLang.
CustomerPage::Fields frmRes::customerFields() const
{
    CustomerPage::Fields f;
    for (const auto& [index, e] : txtCust)
        f[e->property("Tag").toString()] = e->text();
    f[CustomerPage::kLang] = scboLang->Text();
    return f;
}

// Keys that are missing become empty boxes. m_presenting keeps the caption handler quiet, and its
// earlier value is restored, so calls can nest. When the key does not select the language, the
// text is set directly, so a value not in the list still shows.
void frmRes::showCustomerFields(const CustomerPage::Fields& f)
{
    const bool was = m_presenting;
    m_presenting = true;
    for (const auto& [index, e] : txtCust)
        e->setText(f.value(e->property("Tag").toString()));
    scboLang->SetKey(f.value(CustomerPage::kLang));
    if (scboLang->Text() != f.value(CustomerPage::kLang))
        scboLang->SetText(f.value(CustomerPage::kLang));
    m_presenting = was;
}

// m_loadedCustomer is the snapshot later used to tell what the user typed and to merge a save. It
// is cleared before the load, so a failed read leaves no snapshot.
void frmRes::ShowCustomer()
{
    try {
        m_loadedCustomer.reset();
        // The ID is noted even when no row is found, so customerTyped compares against the right
        // customer.
        m_loadedCustomerId = m_ed.m_CustID;
        if (const auto f = CustomerPage::Load(*gDB, m_ed.m_CustID)) {
            GetAnimalCountForPolice(m_ed.m_ResID);
            ShowHideDateControls();
            showCustomerFields(*f);
            m_loadedCustomer = *f;
            m_loadedCustomerId = m_ed.m_CustID;
            m_sCustomerName = f->value(u"LastName"_s) + u' ' + f->value(u"FirstName"_s);
        } else {
            // No row (yet): an empty page, which the next save adds as a new customer.
            showCustomerFields({});
            m_sCustomerName.clear();
        }
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: ShowCustomer"_s, Msg::Ok, Msg::Critical);
    }
    // Focus goes to the last-name box only while the customer page is the selected tab.
    if (m_ed.SelectedTabKey() == QLatin1String(ResPage::Cust))
        txtCust[0]->setFocus();
    // The placeholder's name is selected, so typing replaces it.
    if (txtCust[0]->text().trimmed().compare(QLatin1String(kPlaceholderCustomer), Qt::CaseInsensitive) == 0)
        txtCust[0]->selectAll();
    RefreshResCaption();
}

// The page counts as typed when Typed finds any difference. The snapshot is passed only when it
// belongs to the current m_CustID; otherwise Typed receives a null snapshot.
bool frmRes::customerTyped() const
{
    const bool read = m_loadedCustomer && m_loadedCustomerId == m_ed.m_CustID;
    return !CustomerPage::Typed(customerFields(), read ? &*m_loadedCustomer : nullptr).isEmpty();
}

// Always returns true. For a saved customer whose departure is not after arrival, it warns, sets
// the departure to one day after arrival and redraws. For example, arrival on the 10th and
// departure on the 10th gives a departure on the 11th.
bool frmRes::checkCustomer()
{
    collect();
    const ResHeader& h = m_ed.header();
    if (m_ed.m_CustID != 0 && h.dateFrom.isValid() && h.dateTo.isValid() && h.dateFrom >= h.dateTo) {
        Msg::Box(u"Vertrekdatum moet groter zijn dan de aankomstdatum !"_s, QString(), Msg::Ok, Msg::Critical);
        m_ed.header().dateTo = HalfDay::DaysLater(h.dateFrom, 1);
        present();
    }
    return true;
}

// Runs inside SaveCustomer's transaction. It fills m_customerConflicts, m_customerElsewhere,
// m_customerNotStored and m_storedCustomer, which customerSaved reads once the transaction has
// ended.
void frmRes::writeCustomer()
{
    const bool sameRow = m_loadedCustomer && m_loadedCustomerId == m_ed.m_CustID;
    m_customerConflicts.clear();
    m_customerElsewhere.reset();
    m_customerNotStored.clear();
    // What another desk did to the reservation's customer since it was read here stands: nothing
    // of this page is written over it.
    const CustomerPage::LinkCheck check =
        CustomerPage::CheckLink(*gDB, m_ed.m_ResID, m_ed.LinkedCustomer(), m_loadedCustomer ? m_loadedCustomerId : 0);
    // When the link changed elsewhere, the check and the values typed here are kept for the
    // message, and nothing is written.
    if (check.changed) {
        m_customerElsewhere = check;
        m_customerNotStored = CustomerPage::Typed(customerFields(), m_loadedCustomer ? &*m_loadedCustomer : nullptr);
        return;
    }
    // What was typed is stored only while whoever is at the desk still holds the right to book
    // (withdrawn at another desk, or the user deleted there, nothing is written).
    if (!sameRow || !CustomerPage::Typed(customerFields(), &*m_loadedCustomer).isEmpty())
        WriteRight::Require(*gDB, {RightCode::RESERVATIONS});
    // Save returns the customer's ID, which is a new one for a page with no row yet. With the
    // same-row snapshot, changes are compared column by column, and columns lost to another desk
    // come back in m_customerConflicts.
    m_ed.m_CustID = CustomerPage::Save(*gDB, m_ed.m_CustID, m_ed.m_ResID, customerFields(),
                                       MParams::GetParam(QString::fromLatin1(ParamKey::DEFAULT_CUSTOMER_LANGUAGE)),
                                       sameRow ? &*m_loadedCustomer : nullptr, &m_customerConflicts);
    m_ed.header().custId = m_ed.m_CustID;
    // The stored row is read again inside the same transaction, so the merge that follows works on
    // the committed values.
    m_storedCustomer = CustomerPage::Load(*gDB, m_ed.m_CustID);
}

// Takes and clears all four members, so each save reports only once. It returns false only when
// the commit succeeded but the link had changed elsewhere.
bool frmRes::customerSaved(bool committed)
{
    std::optional<CustomerPage::Fields> stored = std::move(m_storedCustomer);
    m_storedCustomer.reset();
    const QList<ResHeaderDb::Conflict> conflicts = std::move(m_customerConflicts);
    m_customerConflicts.clear();
    const std::optional<CustomerPage::LinkCheck> elsewhere = std::exchange(m_customerElsewhere, std::nullopt);
    const QList<QPair<QString, QString>> notStored = std::exchange(m_customerNotStored, {});
    if (committed && elsewhere) {
        customerLinkedElsewhere(*elsewhere, notStored);
        return false;
    }
    // After a rollback, or when nothing was stored, there is nothing to merge. The caller's own
    // error path decides the result.
    if (!committed || !stored)
        return true;
    m_ed.CustomerLinked(m_ed.m_CustID);
    // The page follows what is stored: its own changes, and what another desk changed in the
    // fields left alone here (or in a field both changed: the stored value stands).
    const CustomerPage::Fields shown = customerFields();
    CustomerPage::Fields merged = *stored;
    // The merge starts from the stored row. A page field the user changed since loading, and which
    // is not listed as a conflict, goes over it. For example, if the street was changed here and
    // the phone at another desk, the page shows the new street and the stored phone. If both
    // changed the street, the stored one stands.
    if (m_loadedCustomer && m_loadedCustomerId == m_ed.m_CustID) {
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            const bool lost = std::any_of(conflicts.begin(), conflicts.end(), [&](const auto& c) { return c.column == it.key(); });
            if (!lost && it.value() != m_loadedCustomer->value(it.key()))
                merged[it.key()] = it.value();
        }
    } else {
        // Without a snapshot of the same row, the page is kept as it is shown.
        merged = shown;
    }
    // The stored row becomes the new snapshot for the next comparison.
    m_loadedCustomer = *stored;
    m_loadedCustomerId = m_ed.m_CustID;
    // The boxes are rewritten only when the merge changed something, so the cursor and focus stay
    // put otherwise.
    if (merged != shown)
        showCustomerFields(merged);
    if (!conflicts.isEmpty())
        Msg::Box(ResHeaderDb::ConflictMessage(conflicts), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    return true;
}

// The editor takes the customer now linked, the page and the board name are reloaded, and the
// message lists the values that were not stored.
void frmRes::customerLinkedElsewhere(const CustomerPage::LinkCheck& check, const QList<QPair<QString, QString>>& typed)
{
    m_ed.CustomerLinked(check.linked);
    ShowCustomer();
    boardCustomerName();
    EnableDisableReservationChangeAndPrintButtons();
    Msg::Box(CustomerPage::LinkedElsewhereMessage(check, m_sCustomerName, typed), u"Bewaren"_s, Msg::Ok, Msg::Warning);
}

bool frmRes::SaveCustomer()
{
    // Deleted at another desk, and the user was told: nothing to save.
    if (m_ed.IsDeletedElsewhere())
        return true;
    checkCustomer();
    try {
        // Commit is reached only if writeCustomer did not throw. Both catch branches call
        // customerSaved(false) so its state is cleared.
        TransGuard guard(*gDB, true);
        writeCustomer();
        guard.Commit();
    } catch (const ResHeaderDb::DeletedElsewhere& e) {
        customerSaved(false);
        m_ed.NoteDeletedElsewhere();
        Msg::Box(e.description, u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return false;
    } catch (const DbError& e) {
        customerSaved(false);
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"frmRes: SaveCustomer"_s, Msg::Ok, Msg::Critical);
        return false;
    }
    return customerSaved(true);
}

// Joins the last name and first name with a space and passes them, with the state label's text, to
// the board's cells when the board exists.
void frmRes::boardCustomerName()
{
    const QString name = txtCust[0]->text() + u' ' + txtCust[1]->text();
    if (frmMain* m = mainWindow(); m && m->m_Schema)
        m->m_Schema->CellsSetCustomerName(name, labResState->text());
    m_sCustomerName = name;
}

// Trims the box. The name boxes update the board only when the full name differs from
// m_sCustomerName. The other boxes run the look-up for that box, which may fill related fields,
// and the page is redrawn only when one changed.
void frmRes::txtCust_LostFocus(int index)
{
    QLineEdit* e = txtCust[index];
    if (e->text() != e->text().trimmed())
        e->setText(e->text().trimmed());
    if (index == 0 || index == 1) {
        if (txtCust[0]->text() + u' ' + txtCust[1]->text() != m_sCustomerName)
            boardCustomerName();
    } else {
        CustomerPage::Fields f = customerFields();
        try {
            bool changed = false;
            switch (index) {
            case 2: changed = CustomerPage::AfterNationalityCode(*gDB, f); break;
            case 3: changed = CustomerPage::AfterNationalityCountry(*gDB, f); break;
            case 4: changed = CustomerPage::AfterNationality(*gDB, f); break;
            case 5: changed = CustomerPage::AfterPlace(*gDB, f); break;
            case 12: changed = CustomerPage::AfterAddressCode(*gDB, f); break;
            case 13: changed = CustomerPage::AfterAddressCountry(*gDB, f); break;
            default: break;
            }
            if (changed)
                showCustomerFields(f);
        } catch (const DbError& err) {
            Global::HandlerError(kWindowName, u"txtCust_LostFocus"_s, err.number, err.description);
        }
    }
    // Runs after every box, since a change can alter which reservation buttons are allowed.
    EnableDisableReservationChangeAndPrintButtons();
}

// The name boxes open the customer search. The other boxes share one chooser across calls, created
// again if it has been deleted.
void frmRes::txtCust_Picker(int index)
{
    if (index == 0 || index == 1) {
        img10_Click();
        return;
    }
    static QPointer<frmGetDataValue> chooser;
    if (!chooser)
        chooser = new frmGetDataValue(owner(this));
    const QString text = txtCust[index]->text().trimmed();
    if (index == 4) {
        // With empty text, every country that has a nationality is listed. Otherwise a
        // case-insensitive match on the first two characters, passed through LikePattern and
        // followed by '%', is used; for example "Fra" searches from "Fr".
        const QString where = text.isEmpty() ? u"COALESCE(tblCountries.Nat, '') <> ''"_s : gDB->CiLike(u"tblCountries.Nat"_s, u":pNat"_s);
        Params p;
        if (!text.isEmpty())
            p.append({u":pNat"_s, LikePattern(text.left(2)) + u'%'});
        chooser->Init(this, u"NATIONALITY"_s, u"SELECT tblCountries.* FROM tblCountries WHERE "_s + where + u" ORDER BY tblCountries.Name"_s,
                      u"Code10,Name,Nat"_s, u"Nat,"_s, QString(), QString(), p);
        return;
    }
    // Other boxes take their chooser from Customers::ChooserOfBox; when it gives none, nothing
    // opens.
    if (const auto c = Customers::ChooserOfBox(index, text))
        chooser->Init(this, c->subject, c->sql, c->returned, c->shown, c->findField, c->findText);
}

// Receives the chooser's result and returns false for subjects this page does not handle. set
// leaves a box alone when its value is absent.
bool frmRes::customerReturnResult(const QString& subject, const QVariantMap& values)
{
    auto value = [&values](const char* name) { return Customers::ChosenValue(values, name); };
    auto set = [this](int box, const std::optional<QString>& v) {
        if (v)
            txtCust[box]->setText(*v);
    };
    if (subject == u"COUNTRY"_s || subject == u"NATIONALITY"_s) {
        set(2, value("Code10"));
        set(3, value("Name"));
        // An empty or missing nationality falls back to the country name.
        const auto nat = value("Nat");
        set(4, nat && !nat->isEmpty() ? nat : value("Name"));
    } else if (subject == u"ADRESCOUNTRY"_s) {
        set(12, value("Code10"));
        set(13, value("Name"));
    } else if (subject == u"PLACE"_s) {
        set(5, value("Name"));
    } else {
        return false;
    }
    return true;
}

// Only the e-mail box opens mail, and only for an address that IsEmailAddress accepts.
void frmRes::txtCust_DblClick(int index)
{
    if (index != 9)
        return;
    const QString address = txtCust[9]->text().trimmed();
    if (!modMath::IsEmailAddress(address)) {
        Msg::Box(u"E-Mail adres is niet correct !"_s, u"Informatie controle"_s, Msg::Ok, Msg::Warning);
        return;
    }
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(address);
    QDesktopServices::openUrl(url);
}

// The placeholder name opens the search with empty text and no current customer; otherwise the
// typed last name and current ID are used.
void frmRes::img10_Click()
{
    const QString last = txtCust[0]->text().trimmed();
    const bool placeholder = last.compare(kPlaceholderCustomer, Qt::CaseInsensitive) == 0;
    const std::optional<qint64> chosen = placeholder ? Pickers::ChooseCustomer(QString(), 0) : Pickers::ChooseCustomer(last, m_ed.m_CustID);
    // On cancel or an ID of 0, only the buttons are refreshed.
    if (!chosen || *chosen == 0) {
        EnableDisableReservationChangeAndPrintButtons();
        return;
    }
    try {
        // A refusal shows its text. A link changed elsewhere reloads the page and names the chosen
        // customer as not stored. Otherwise the editor links the chosen customer.
        const CustomerPage::LinkCheck check = CustomerPage::ChooseCustomer(*gDB, m_ed.m_ResID, m_ed.LinkedCustomer(), placeholder, *chosen);
        if (!check.refused.isEmpty()) {
            Msg::Box(check.refused, kWindowName + u": img10_Click"_s, Msg::Ok, Msg::Warning);
            EnableDisableReservationChangeAndPrintButtons();
            return;
        }
        if (check.changed) {
            const auto row = CustomerPage::Load(*gDB, *chosen);
            const QString name = row ? (row->value(u"LastName"_s) + u' ' + row->value(u"FirstName"_s)).trimmed() : QString();
            customerLinkedElsewhere(check, {{u"Gekozen klant"_s, name}});
            return;
        }
        m_ed.CustomerLinked(*chosen);
    } catch (const ResHeaderDb::DeletedElsewhere& e) {
        m_ed.NoteDeletedElsewhere();
        Msg::Box(e.description, kWindowName + u": img10_Click"_s, Msg::Ok, Msg::Warning);
        return;
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), kWindowName + u": img10_Click"_s, Msg::Ok, Msg::Critical);
        return;
    }
    ShowCustomer();
    boardCustomerName();
    EnableDisableReservationChangeAndPrintButtons();
}

void frmRes::cmdReadeID_Click()
{
    const QString title = u"Identiteitskaart lezen"_s;
    if (m_ed.m_CustID == 0) {
        // A customer record is needed before a card can be read. Up to five saves are tried, with
        // events processed between them, and an error is shown if the ID is still 0.
        for (int i = 0; i < 5 && m_ed.m_CustID == 0; ++i) {
            SaveCustomer();
            QCoreApplication::processEvents();
        }
        if (m_ed.m_CustID == 0) {
            Msg::Box(u"Fout bij aanmaken van Customer-Record!"_s, title, Msg::Ok, Msg::Critical);
            return;
        }
    }
    // The wait cursor is restored on both the error path and the success path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmReadEId reader(this);
    try {
        reader.ReadEId();
    } catch (const EIdError& e) {
        QApplication::restoreOverrideCursor();
        // The reader's own code goes below the message, for whoever helps the desk.
        QString text = u"De identiteitskaart kon niet gelezen worden.\n(%1: %2)"_s.arg(e.number).arg(e.description);
        // Two reader codes get a plainer message, with the code in brackets; any other code shows
        // the general text.
        if (e.description == u"PCSC Error=0X80100009"_s)
            text = u"Geen kaartlezer gevonden.\nSluit een kaartlezer aan en probeer opnieuw.\n("_s + e.description + u")"_s;
        else if (e.description == u"PCSC Error=0X8010000C"_s)
            text = u"Geen id-kaart in de kaartlezer.\nSteek de kaart in de lezer en probeer opnieuw.\n("_s + e.description + u")"_s;
        Msg::Box(text, title, Msg::Ok, Msg::Critical);
        return;
    }
    QApplication::restoreOverrideCursor();
    try {
        // The card is applied only after a successful read. The board name and the buttons are
        // refreshed even when applying fails.
        applyCard(reader);
    } catch (const ResHeaderDb::DeletedElsewhere& e) {
        m_ed.NoteDeletedElsewhere();
        Msg::Box(e.description, title, Msg::Ok, Msg::Warning);
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), title, Msg::Ok, Msg::Critical);
    }
    boardCustomerName();
    EnableDisableReservationChangeAndPrintButtons();
}

// Counts the current customer's reservations (n), finds the card's holder (0 for none) and lets
// Decide choose the action from these facts and the typed names.
void frmRes::applyCard(const clsEIdCard& card)
{
    using CustomerPage::CardAction;
    const QString summary = CustomerPage::CardSummary(card);
    const qint64 n = gDB->Scalar(u"SELECT COUNT(ID) FROM tblReservations WHERE CustID = :pCustID"_s, {{u":pCustID"_s, m_ed.m_CustID}}).toLongLong();
    const qint64 holder = CustomerPage::CardHolder(*gDB, card);
    const auto facts = CustomerPage::Facts(txtCust[0]->text().trimmed(), txtCust[1]->text().trimmed(), card, holder != 0, n);
    CardAction action = CustomerPage::Decide(facts);
    // Writes the card into the page's fields, honouring gCapitals, shows them and saves them
    // through SaveCustomer.
    auto takeOver = [this, &card] {
        CustomerPage::Fields f = customerFields();
        CustomerPage::TakeOverCard(*gDB, card, gCapitals, f);
        showCustomerFields(f);
        m_sCustomerName = f.value(u"LastName"_s) + u' ' + f.value(u"FirstName"_s);
        SaveCustomer();
    };
    auto useHolder = [this, holder] {
        m_ed.m_CustID = holder;
        m_ed.header().custId = holder;
        ShowCustomer();
    };
    // Yes switches to the holder, or reloads the current customer when there is no holder, then
    // takes over the card. No starts a new customer (ID 0, remarks cleared) filled from the card.
    // Cancel changes nothing.
    if (action == CardAction::AskAdjust || action == CardAction::AskOverwrite) {
        const auto answer = Msg::Box(CustomerPage::CardQuestion(summary, action, n), u"Lezen Identiteitskaart"_s,
                                     Msg::Yes | Msg::No | Msg::Cancel, Msg::Question, Msg::No);
        if (answer == Msg::Yes) {
            if (holder != 0)
                useHolder();
            else
                ShowCustomer();
            takeOver();
        } else if (answer == Msg::No) {
            m_ed.m_CustID = 0;
            txtCust[20]->clear();
            takeOver();
        }
        return;
    }
    if (action == CardAction::ReplaceByHolder) {
        // Nothing is replaced when the holder is already the page's customer.
        if (holder != m_ed.m_CustID) {
            // Nothing typed for the page's customer is lost: what the holder's record lacks is
            // taken over, and where both differ the user settles it before anything is written.
            // The customer linked as the question finds it is the one replaced.
            const qint64 linked = m_ed.LinkedCustomer();
            CustomerPage::HolderTakeOver t = CustomerPage::CompareWithHolder(*gDB, holder, customerFields());
            if (!t.differences.isEmpty()) {
                const auto answer = Msg::Box(CustomerPage::HolderQuestion(t), u"Lezen Identiteitskaart"_s, Msg::Yes | Msg::No | Msg::Cancel,
                                             Msg::Question, Msg::No);
                // Cancel leaves everything as it was, before anything is written.
                if (answer == Msg::Cancel)
                    return;
                if (answer == Msg::Yes)
                    CustomerPage::TakePageValues(t);
            }
            // A link changed elsewhere reloads the page and stops; otherwise the editor links the
            // holder.
            const CustomerPage::LinkCheck check = CustomerPage::ReplaceByHolder(*gDB, m_ed.m_ResID, linked, holder, t);
            if (check.changed) {
                customerLinkedElsewhere(check, {});
                return;
            }
            m_ed.CustomerLinked(holder);
        }
        useHolder();
    } else if (action == CardAction::UseHolder) {
        useHolder();
    }
    // ReplaceByHolder, UseHolder and any other action all end by taking the card over onto the
    // current or holder customer and saving.
    takeOver();
}
