/*
 * Provides the shared check-box list dialog. The constructor makes the two buttons. A subclass
 * fills Column() with its lists and then calls AddButtons, and callers show the dialog with Run.
 * Each item carries its id under Qt::UserRole, so Items can read back the ids of the ticked or
 * unticked items. A process-wide runner, when set, takes the place of exec() so that a driver can
 * work the dialog without a modal loop.
 */
#include "stays/ui/CheckList.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A function-local static, so the runner exists from first use and every dialog shares it.
CheckListDialog::Runner& runner()
{
    static CheckListDialog::Runner r;
    return r;
}
}

CheckListDialog::CheckListDialog(QWidget* parent) : QDialog(parent)
{
    cmdOK = new QPushButton(u"Doorvoeren"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdClose = new QPushButton(u"Annuleer"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void CheckListDialog::SetModalRunner(Runner r) { runner() = std::move(r); }

bool CheckListDialog::Run()
{
    if (runner()) {
        runner()(*this);
        // The runner returns nothing, so the answer comes from result(), which accept or reject
        // set while the runner drove the dialog.
        return result() == QDialog::Accepted;
    }
    return exec() == QDialog::Accepted;
}

void CheckListDialog::AddItem(QListWidget* list, const QString& text, qint64 data, bool ticked)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, data);
}

// Each item's state is compared with the wanted one, so false gives the complement. For example,
// with A ticked and B not, true gives A's data and false gives B's.
QList<qint64> CheckListDialog::Items(const QListWidget* list, bool ticked)
{
    QList<qint64> out;
    for (int i = 0; i < list->count(); ++i)
        if ((list->item(i)->checkState() == Qt::Checked) == ticked)
            out.append(list->item(i)->data(Qt::UserRole).toLongLong());
    return out;
}

QVBoxLayout* CheckListDialog::Column()
{
    // The column is made on the first call with the dialog as parent, so it becomes the dialog's
    // layout; later calls return the same one.
    if (!m_column)
        m_column = new QVBoxLayout(this);
    return m_column;
}

void CheckListDialog::AddButtons()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    Column()->addLayout(buttons);
    // The buttons were made before the lists and would take the first focus; the dialog opens on
    // its list instead, so an Enter typed on into it carries nothing out.
    if (auto* list = findChild<QListWidget*>())
        list->setFocus();
}
