/*
 * Lists each stored stay of a reservation's stays grid as a tickable line and moves the ticked
 * stays to a new reservation. Load reads the grid, skips rows without an ID, pre-ticks the
 * selected rows and pads each line so its columns align. cmdOK_Click only accepts once the
 * selection passes modCamp's check. Run ties these together. It shows the dialog over the main
 * window, and after OK hands the ticked IDs, a repaint callback and Items(List1, false) to
 * modCamp::MoveRoomsToNewReservation. It then reports the outcome through its return value, the
 * refused flag and message boxes.
 */
#include "stays/ui/frmMoveRooms.h"

#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/ui/CHFGrid.h"
#include "core/util/modMath.h"
#include "stays/modCampNoShow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmMoveRooms::frmMoveRooms(QWidget* parent) : CheckListDialog(parent)
{
    setObjectName(u"frmMoveRooms"_s);
    setWindowTitle(u"Verplaats Kamers"_s);
    QVBoxLayout* l = Column();
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    l->addWidget(List1);
    AddButtons();
}

void frmMoveRooms::Load(const CHFGrid& rents)
{
    List1->clear();
    const CHFGridModel& m = rents.Grid();
    // A column the grid lacks reads as an empty text rather than failing, so such a row is treated
    // as having no ID.
    auto cell = [&](int row, const char* column) {
        const int col = rents.ColIndex(QString::fromLatin1(column));
        return col < 0 ? QString() : m.TextMatrix(row, col);
    };
    struct Line {
        QString name, count, from, to;
        qint64 id;
        bool ticked;
    };
    QList<Line> lines;
    // The selected rows of the grid start ticked (the view shows data row r as its row r - 1).
    QSet<int> selected;
    if (rents.View() && rents.View()->selectionModel())
        for (const QModelIndex& i : rents.View()->selectionModel()->selectedIndexes())
            selected.insert(i.row() + 1);
    // With no selection, only the grid's current row (m.Row()) starts ticked.
    if (selected.isEmpty())
        selected.insert(m.Row());
    // Rows start at 1, matching the view's offset of one above, so model row 0 is never listed.
    for (int r = 1; r < m.Rows(); ++r) {
        const qint64 id = modMath::NzLong(cell(r, "ID"));
        // Rows whose ID reads as zero are not listed and so can never be moved.
        if (id == 0)
            continue;
        lines.append({cell(r, "Name"), cell(r, "AnimalCount"), cell(r, "DateFrom"), cell(r, "DateTo"), id, selected.contains(r)});
    }
    // Blanks line the counts and the dates up in the list's font.
    const QFontMetrics fm(List1->font());
    // Gives the pixel width of the widest text that part() produces over all lines.
    auto widest = [&](auto part) {
        int w = 0;
        for (const Line& l : lines)
            w = qMax(w, fm.horizontalAdvance(part(l)));
        return w;
    };
    // Appends blanks until the text is at least width pixels wide, so columns line up to within
    // one blank's width.
    auto pad = [&](QString text, int width) {
        while (fm.horizontalAdvance(text) < width)
            text += u' ';
        return text;
    };
    const int nameWidth = widest([](const Line& l) { return l.name; });
    const int countWidth = widest([](const Line& l) { return u" : "_s + l.count + u"P"_s; });
    int textWidth = 0;
    for (const Line& l : lines) {
        // Each line reads name, " : <count>P", two blanks, then "from -to".
        const QString text = pad(l.name, nameWidth) + pad(u" : "_s + l.count + u"P"_s, countWidth) + u"  "_s + l.from + u" -"_s + l.to;
        AddItem(List1, text, l.id, l.ticked);
        textWidth = qMax(textWidth, fm.horizontalAdvance(text));
    }
    // The whole line shows: cage, animals and period, beside the tick box.
    List1->setMinimumWidth(textWidth + fm.height() * 3);
    adjustSize();
}

void frmMoveRooms::cmdOK_Click()
{
    // An empty answer means the selection may be moved; per the class comment, 0 of 4 or 4 of 4
    // ticked is refused.
    const QString refusal = modCamp::CheckMoveSelection(int(Ticked().size()), List1->count());
    if (!refusal.isEmpty()) {
        Msg::Box(refusal, QString(), Msg::Ok, Msg::Warning);
        return;
    }
    accept();
}

qint64 frmMoveRooms::Run(qint64 resId, const CHFGrid& rents, bool* refused)
{
    frmMoveRooms dlg(Global::GetMainForm());
    dlg.Load(rents);
    // Cancelling returns 0 without touching refused and without calling the move.
    if (!dlg.CheckListDialog::Run())
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Inside the write transaction the windows are painted, but no click, key or timer is
        // handled until it ended.
        const qint64 id = modCamp::MoveRoomsToNewReservation(
            *gDB, resId, dlg.Ticked(),
            [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible())
                        w->repaint();
            },
            Items(dlg.List1, false));
        QApplication::restoreOverrideCursor();
        // An answer of 0 means no reservation was made; the user is told, and refused stays
        // untouched.
        if (id == 0)
            Msg::Box(u"Kan geen reservatie aanmaken !"_s, u"Fout"_s, Msg::Ok, Msg::Information);
        return id;
    } catch (const AsShown::Refused& r) {
        QApplication::restoreOverrideCursor();
        // The flag is only written when the caller passed a pointer.
        if (refused)
            *refused = true;
        Msg::Box(r.message, u"Splitsen Reservatie"_s, Msg::Ok, Msg::Warning);
        return 0;
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        // Rolled back: both reservations are as they were.
        Global::HandlerError(dlg.objectName(), u"cmdOK_Click"_s, e.number, e.description);
        return 0;
    }
}
