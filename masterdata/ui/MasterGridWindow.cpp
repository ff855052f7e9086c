/*
 * Builds the common dialog for the master-data grid windows and sends closing and adding through
 * the subclass hooks save, closed and addField. The constructor creates the frame, the grid view
 * and the buttons, sets read-only from the user's PRICES right, and creates gr_Types without
 * attaching it to the view; load only fills it. "&Sluiten" saves first and closes only on success.
 * done runs closed once, however the dialog ends.
 */
#include "masterdata/ui/MasterGridWindow.h"

#include "core/app/CUser.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/db/Database.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MasterGridWindow::MasterGridWindow(const char* name, const QString& caption, const QString& frameCaption, bool withState, bool withSync,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    // Read before the buttons and grid are made, so each of them takes the same read-only state.
    m_ReadOnly = !gUser.HasRight(QLatin1String(RightCode::PRICES));

    Frame1 = new QGroupBox(frameCaption, this);
    HFGridTypes = new QTableView(Frame1);
    HFGridTypes->setObjectName(u"HFGridTypes"_s);
    // Rows are one font line plus 8 pixels high.
    HFGridTypes->verticalHeader()->setDefaultSectionSize(HFGridTypes->fontMetrics().height() + 8);
    cmdAddType = new QPushButton(u"+"_s, Frame1);
    cmdDeleteType = new QPushButton(u"-"_s, Frame1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdAddType);
    buttons->addWidget(cmdDeleteType);
    if (withState) {
        // The optional buttons exist only when asked for; otherwise they stay nullptr, which the
        // enabling below checks.
        cmdState = new QPushButton(u"Aktief"_s, Frame1);
        cmdState->setToolTip(u"Activeer/desactiveer Type"_s);
        buttons->addWidget(cmdState);
    }
    buttons->addStretch();
    auto* frame = new QHBoxLayout(Frame1);
    frame->addWidget(HFGridTypes, 1);
    frame->addLayout(buttons);

    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    auto* bottom = new QHBoxLayout;
    if (withSync) {
        cmdSyncWithWeb = new QPushButton(u"Sychroniseren met Web"_s, this);
        bottom->addWidget(cmdSyncWithWeb);
    }
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1, 1);
    top->addLayout(bottom);
    resize(640, 420);

    gr_Types = new clsComboGrid(this);
    gr_Types->ReadOnly = m_ReadOnly;
    cmdAddType->setEnabled(!m_ReadOnly);
    cmdDeleteType->setEnabled(!m_ReadOnly);
    if (cmdState)
        cmdState->setEnabled(!m_ReadOnly);
    connect(cmdAddType, &QPushButton::clicked, this, [this] { cmdAddType_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void MasterGridWindow::load(const QString& sql, const QString& columns, const QString& keyField)
{
    gr_Types->ShowData(sql, columns, keyField);
}

void MasterGridWindow::cmdAddType_Click()
{
    if (m_ReadOnly)
        return;
    // The new row is named after the count it makes: with 4 rows it is "5".
    gr_Types->AddRow(QString::number(gr_Types->Rows() + 1));
    gr_Types->SetCurrent(gr_Types->Row(), gr_Types->ColIndex(addField()));
    // 32 opens the editor keeping the cell's text, as a Space key would.
    gr_Types->DoEdit(32);
}

void MasterGridWindow::cmdClose_Click()
{
    try {
        // A false save keeps the window open without a message from here.
        if (!save())
            return;
    } catch (const DbError& e) {
        // Nothing was stored: the window stays open with the edits for another try.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description));
        return;
    }
    // accept ends the dialog through done, which runs the clean-up.
    accept();
}

void MasterGridWindow::done(int result)
{
    // m_closed makes closed run only once, even when done is reached more than once.
    if (!m_closed) {
        m_closed = true;
        closed();
    }
    QDialog::done(result);
}

void MasterGridWindow::failed(const QString& handler, int number, const QString& description) const
{
    // The window's objectName stands as the source of the error.
    Global::HandlerError(objectName(), handler, number, description);
}
