/*
 * Connects the channel import window, the refusal letter's room table and the editor's
 * booking-number dialog to the main window, the reservation editor and the board, by filling the
 * hooks and choosers these offer. Each hook looks the main window up again when it runs, so it
 * copes with a main window or editor that is absent at that moment, and then does nothing or
 * answers empty or false. The rooms for the refusal letter are gathered from every open import
 * window at the moment the letter asks for them.
 */
#include "app/ChannelImportWindows.h"

#include "app/RelationWindows.h"
#include "board/MainInterfaces.h"
#include "board/ui/frmMain.h"
#include "channels/ui/frmWebReservationNumber.h"
#include "channels/ui/frmWebReservations.h"
#include "core/ui/GlobalApp.h"
#include "core/ui/MainViews.h"
#include "documents/LetterTables.h"
#include "reservation/ui/frmRes.h"

#include <QApplication>

namespace ChannelImportWindows {
namespace {
// Null when the main form is absent or is not a frmMain (qobject_cast), so every caller below
// checks it.
frmMain* mainWindow() { return qobject_cast<frmMain*>(Global::GetMainForm()); }

// Null without a main window or when FindView finds no view under MainViews::kReservation.
QWidget* editorView()
{
    frmMain* m = mainWindow();
    return m ? m->FindView(QString::fromLatin1(MainViews::kReservation)) : nullptr;
}
}  // namespace

void Register()
{
    MainViews::Register(QStringLiteral("frmWebReservations"), [](QWidget* parent) { return new frmWebReservations(parent); });
    frmWebReservations::Hooks& h = frmWebReservations::Hook();
    // Answers an id only when both an editor and its view exist; otherwise nullopt, so the import
    // window sees no reservation in the editor.
    h.editorResId = []() -> std::optional<qint64> {
        frmMain* m = mainWindow();
        IReservationEditor* ed = m ? m->Editor() : nullptr;
        if (!ed || !editorView())
            return std::nullopt;
        return ed->ResID();
    };
    // The skip flag is set before the view is unloaded, because it governs the save on unload; set
    // afterwards, the editor could still write what was typed.
    h.closeEditorWithoutSave = [] {
        frmMain* m = mainWindow();
        if (IReservationEditor* ed = m ? m->Editor() : nullptr)
            ed->SetSkipSaveOnUnload(true);
        if (QWidget* view = editorView())
            Global::UnloadForm(view);
    };
    // The reservation was just written here: the board is read again even when it shows the arrival.
    h.openReservation = [](qint64 resId) { RelationWindows::OpenReservation(resId, QStringLiteral("picRes"), true); };
    // Nothing happens without a main window.
    h.repaintBoard = [] {
        if (frmMain* m = mainWindow())
            m->ShowSchema(0);
    };
    // The refusal letter's table: the rooms of the booking the import window shows.
    modHotel::SetChannelBookingRooms([] {
        // Walks every top-level window and skips those that are not import windows or hold no
        // booking. Each room of each booking adds one row with the booking's arrival and departure
        // dates, its TotalPersons(false) and the room's rate as a double. Two open import windows
        // give the rooms of both; none gives an empty list.
        QList<modHotel::ChannelBookingRoom> rooms;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<frmWebReservations*>(w);
            if (!f || !f->Booking())
                continue;
            const clsReservation& b = *f->Booking();
            for (const auto& [key, room] : b.Rooms())
                rooms << modHotel::ChannelBookingRoom{room->RoomType, b.TotalPersons(false), b.Arrivaldate.date(), b.Departuredate.date(),
                                                      double(room->Rate)};
        }
        return rooms;
    });
    // The editor's channel booking number: the dialog carries the change out; the editor then
    // writes the reservation method from the provider and number chosen.
    frmRes::Chooser().channelNumber = [](const QString& present, int& option, QString& number) {
        // Declines (false) without an editor or when its reservation has no id yet (ResID 0),
        // leaving option and number untouched.
        frmMain* m = mainWindow();
        IReservationEditor* ed = m ? m->Editor() : nullptr;
        if (!ed || ed->ResID() == 0)
            return false;
        // The modal dialog lives on the stack; Form_Load runs only after its fields are filled, so
        // it loads with the present number, the id and the reservation number.
        frmWebReservationNumber w(Global::GetMainForm());
        w.m_ReservationNumber = present;
        w.m_ResID = ed->ResID();
        w.m_ResNum = ed->ResNum();
        w.Form_Load();
        if (w.exec() != QDialog::Accepted)
            return false;
        // After acceptance the chosen option and the trimmed text of the number box go back
        // through the out-parameters; a cancel returns false and changes neither.
        option = w.ChosenOption();
        number = w.Text1->text().trimmed();
        return true;
    };
}
}  // namespace ChannelImportWindows
