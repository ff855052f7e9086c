/*
 * Edits which cages are linked to which. The chooser holds the board's cages; picking one lists
 * the other cages, ticked where a link exists, and each line keeps its tick as read in an extra
 * data role. Koppel sends only the lines whose tick differs from that read state, and once they
 * are stored it takes the new ticks as read. Alles wissen removes links after a confirmation. Both
 * buttons are enabled only with the PRICES right, and every database error goes to
 * Global::HandlerError.
 */
#include "masterdata/ui/frmCageLinks.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"
#include "masterdata/CageLinks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A data role beside Qt::UserRole, which holds the cage key on each line.
constexpr int kRead = Qt::UserRole + 1;  // a line's state as read
const QString kWindow = u"frmCageLinks"_s;
}

frmCageLinks::frmCageLinks(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Communicerende Kooien"_s);
    cboCages = new QComboBox(this);
    List1 = new QListWidget(this);
    cmdLink = new QPushButton(u"Koppel"_s, this);
    cmdClearAll = new QPushButton(u"Alles wissen"_s, this);
    cmdClose = new QPushButton(u"Sluiten"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdLink);
    buttons->addWidget(cmdClearAll);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(cboCages);
    top->addWidget(List1, 1);
    top->addLayout(buttons);
    // The handlers also check isEnabled, so without the PRICES right a call from code does nothing
    // either.
    const bool edit = gUser.HasRight(QLatin1String(RightCode::PRICES));
    cmdLink->setEnabled(edit);
    cmdClearAll->setEnabled(edit);

    try {
        for (const Choice& c : CageLinks::BoardCages(*gDB))
            cboCages->addItem(c.text, c.data);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"Form_Load"_s, e.number, e.description);
    }
    // No cage is chosen at first, so the list stays empty until the user picks one. The index
    // signal is connected only after this, so no handler runs while the dialog loads.
    cboCages->setCurrentIndex(-1);
    connect(cboCages, &QComboBox::currentIndexChanged, this, [this] { cboCages_Click(); });
    connect(cmdLink, &QPushButton::clicked, this, [this] { cmdLink_Click(); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { cmdClearAll_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmCageLinks::cboCages_Click()
{
    List1->clear();
    // With no selection, currentData is invalid and converts to 0. The index check returns before
    // that value is used, with the list already cleared.
    const qint64 cage = cboCages->currentData().toLongLong();
    if (cboCages->currentIndex() < 0)
        return;
    try {
        // BoardCages with the chosen cage gives the lines to show. A line is ticked when its key
        // is among those LinkedTo returns.
        const QList<qint64> linked = CageLinks::LinkedTo(*gDB, cage);
        for (const Choice& c : CageLinks::BoardCages(*gDB, cage)) {
            auto* item = new QListWidgetItem(c.text, List1);
            item->setData(Qt::UserRole, c.data);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(linked.contains(c.data.toLongLong()) ? Qt::Checked : Qt::Unchecked);
            item->setData(kRead, item->checkState() == Qt::Checked);  // as read: a line left so is not written
        }
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cboCages_Click"_s, e.number, e.description);
    }
}

void frmCageLinks::cmdLink_Click()
{
    // No chosen cage or no editing right means nothing is sent.
    if (cboCages->currentIndex() < 0 || !cmdLink->isEnabled())
        return;
    // Only the lines the user ticked or unticked: a link another desk made or removed meanwhile
    // on a line left as read stays as that desk left it.
    QList<QPair<qint64, bool>> lines;
    QList<QListWidgetItem*> changed;
    for (int i = 0; i < List1->count(); ++i) {
        QListWidgetItem* item = List1->item(i);
        const bool linked = item->checkState() == Qt::Checked;
        // Only a changed tick is sent. For example, a line read ticked, unticked and ticked again
        // equals its read state and is skipped.
        if (linked == item->data(kRead).toBool())
            continue;
        lines << qMakePair(item->data(Qt::UserRole).toLongLong(), linked);
        changed << item;
    }
    try {
        // The read states change only after SetLinks returns. On an error the lines still differ
        // from their read state, so the next Koppel sends them again.
        CageLinks::SetLinks(*gDB, cboCages->currentData().toLongLong(), lines);
        for (QListWidgetItem* item : changed)
            item->setData(kRead, item->checkState() == Qt::Checked);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdLink_Click"_s, e.number, e.description);
    }
}

void frmCageLinks::cmdClearAll_Click()
{
    if (!cmdClearAll->isEnabled()
        || Msg::Box(u"Ben je zeker dat je alles wil wissen?"_s, u"Communicerende kooien"_s, Msg::Ok | Msg::Cancel,
                    Msg::Question, Msg::Cancel)
               != Msg::Ok)
        return;
    try {
        // ClearAll takes no cage, and the ticks on screen are left as they were.
        CageLinks::ClearAll(*gDB);
    } catch (const DbError& e) {
        Global::HandlerError(kWindow, u"cmdClearAll_Click"_s, e.number, e.description);
    }
}
