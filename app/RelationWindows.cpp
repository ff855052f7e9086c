/*
 * Supplies the relations windows to the rest of the program: they are registered by name with the
 * main views, and modal choosers for customer, agency, veterinarian and animal are installed into
 * Pickers and the reservation editor. Each chooser opens its dialog on the stack, parented to the
 * main form, and answers nullopt when the dialog is not accepted. OpenReservation is the shared
 * way into the editor from other windows' lists: it saves the editor's current reservation, moves
 * or refreshes the board, shows the editor view and hands it the reservation. The customer search
 * window's hooks lead back to this same function and to the editor.
 */
#include "app/RelationWindows.h"

#include "board/CDSchema.h"
#include "board/MainInterfaces.h"
#include "board/ui/frmMain.h"
#include "core/app/CPro.h"
#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "core/db/Database.h"
#include "relations/Pickers.h"
#include "relations/ui/frmAgencyList.h"
#include "relations/ui/frmAnimal.h"
#include "relations/ui/frmSearchAnimal.h"
#include "relations/ui/frmSearchCustomer.h"
#include "relations/ui/frmVeterinarianList.h"
#include "reservation/ui/frmRes.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace RelationWindows {
namespace {
frmMain* mainWindow() { return qobject_cast<frmMain*>(Global::GetMainForm()); }

// Null when there is no main window or it holds no editor.
IReservationEditor* editor()
{
    frmMain* m = mainWindow();
    return m ? m->Editor() : nullptr;
}

// Answers the search window's m_gID once accepted, even when that id is 0.
std::optional<qint64> chooseCustomer(const QString& lastName, qint64 custId)
{
    frmSearchCustomer w(Global::GetMainForm());
    w.Init(lastName, custId, false);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return w.m_gID;
}

std::optional<Pickers::Agency> chooseAgency(const QString& search)
{
    frmAgencyList w(Global::GetMainForm());
    w.SetSearchText(search);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return Pickers::Agency{w.ChosenName(), w.ChosenKorting()};
}

std::optional<Pickers::Veterinarian> chooseVeterinarian(const QString& search)
{
    frmVeterinarianList w(Global::GetMainForm());
    w.SetSearchText(search);
    if (w.exec() != QDialog::Accepted)
        return std::nullopt;
    return Pickers::Veterinarian{w.ChosenID(), w.ChosenName()};
}

// Unlike the customer chooser, an accepted dialog with no animal picked (id 0) counts as no
// choice.
std::optional<qint64> chooseAnimal(qint64 ownerId, const QList<qint64>& excluded)
{
    frmSearchAnimal w(Global::GetMainForm());
    w.Init(ownerId, excluded);
    if (w.exec() != QDialog::Accepted || w.m_gID == 0)
        return std::nullopt;
    return w.m_gID;
}

// The customer register's "Dieren": the customer's animals; the one taken over opens on its card.
void showAnimals(QWidget* owner, qint64 custId)
{
    // The search dialog sits in its own block, so it is destroyed before the animal card is built;
    // a cancel or an id of 0 ends without a card.
    qint64 chosen = 0;
    {
        frmSearchAnimal w(owner);
        w.Init(custId);
        if (w.exec() != QDialog::Accepted)
            return;
        chosen = w.m_gID;
    }
    if (chosen == 0)
        return;
    frmAnimal card(owner);
    card.SetMode(1);
    card.SetAnimalID(chosen);
}
}

void OpenReservation(qint64 resId, const QString& tabKey, bool freshBoard)
{
    try {
        frmMain* m = mainWindow();
        // Only an editor holding another reservation (non-zero id different from resId) must save
        // first; if SaveData fails the function stops, so what was typed there is never replaced.
        // The same reservation, or an editor without one, skips the save.
        if (IReservationEditor* ed = editor(); ed && ed->ResID() != 0 && ed->ResID() != resId && !ed->SaveData()) {
            // The editor keeps its own reservation and what was typed in it; one just written
            // elsewhere shows on the board all the same.
            if (freshBoard && m && m->m_Schema)
                m->SchemaShowMove(u"REFRESH"_s, u"m"_s, QDate());
            return;
        }
        // When DbParseDate gives an invalid date the board is left where it is.
        const QDateTime from = DbParseDate(Database::Main().Scalar(u"SELECT DateFrom FROM tblReservations WHERE ID = :pID"_s, {{u":pID"_s, resId}}));
        if (m && m->m_Schema && from.isValid()) {
            const QDate day = from.date();
            const QDate first = m->m_Schema->DateFrom();
            const QDate last = m->m_Schema->DateTo().date();
            // The board moves (CUSTOM) when it has no valid start or the arrival lies outside
            // DateFrom..DateTo: with a board of 1 to 14 March, an arrival on 20 March moves it to
            // 20 March, while one on 5 March leaves it, refreshed only when freshBoard is set.
            if (!first.isValid() || day < first || day > last)
                m->SchemaShowMove(u"CUSTOM"_s, u"m"_s, day);
            else if (freshBoard)
                m->SchemaShowMove(u"REFRESH"_s, u"m"_s, QDate());
        }
        // With gApp the reservation object is shown through it; otherwise the main window resizes
        // and shows the reservation view itself.
        if (gApp) {
            gApp->ShowObject(u"RESERVATION"_s);
        } else if (m) {
            m->MDIForm_Resize();
            m->ShowView(QString::fromLatin1(MainViews::kReservation), true);
        }
        // The editor is fetched after the view is shown, so an editor that ShowView brings up is
        // found too.
        if (IReservationEditor* ed = editor())
            ed->ShowReservation(resId, tabKey);
        // Runs last, once the editor holds the reservation.
        if (m && m->m_Schema)
            m->m_Schema->MakeResIDVisible();
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmSearchCustomer: DBGridHistoriek_DblClick"_s);
    }
}

void Register()
{
    MainViews::Register(u"frmSearchCustomer"_s, [](QWidget* parent) { return new frmSearchCustomer(parent); });
    MainViews::Register(u"frmAgencyList"_s, [](QWidget* parent) { return new frmAgencyList(parent); });
    MainViews::Register(u"frmVeterinarianList"_s, [](QWidget* parent) { return new frmVeterinarianList(parent); });
    Pickers::SetCustomerChooser(chooseCustomer);
    Pickers::SetAgencyChooser(chooseAgency);
    Pickers::SetVeterinarianChooser(chooseVeterinarian);
    Pickers::SetAnimalChooser(chooseAnimal);
    // The editor's header picks its agency and veterinarian here.
    frmRes::Chooser().agency = [](const QString& search, QString& name, QString& korting) {
        const std::optional<Pickers::Agency> a = Pickers::ChooseAgency(search);
        if (a) {
            name = a->name;
            korting = a->korting;
        }
        return a.has_value();
    };
    frmRes::Chooser().veterinarian = [](const QString& search, qint64& id, QString& name) {
        const std::optional<Pickers::Veterinarian> v = Pickers::ChooseVeterinarian(search);
        if (v) {
            id = v->id;
            name = v->name;
        }
        return v.has_value();
    };

    frmSearchCustomer::Hooks& h = frmSearchCustomer::Hook();
    h.openReservation = [](qint64 resId) { OpenReservation(resId); };
    h.animals = showAnimals;
    // Answers the editor's customer only while it holds a reservation with an id; otherwise 0.
    h.editorCustomer = [] {
        IReservationEditor* ed = editor();
        return ed && ed->ResID() != 0 ? ed->CustID() : qint64(0);
    };
    // Unloads the reservation view as it is, without setting the editor's skip-save flag.
    h.closeEditor = [] {
        if (frmMain* m = mainWindow())
            if (QWidget* view = m->FindView(QString::fromLatin1(MainViews::kReservation)))
                Global::UnloadForm(view);
    };
}
}
