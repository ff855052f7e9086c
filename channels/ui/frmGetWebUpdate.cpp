/*
 * A dialog that searches the update server for newer installers and downloads one of them. The
 * search fills List1 with entries and m_files with the matching files, row for row. Selecting an
 * entry sets m_chosen, and Download hands m_chosen and m_desktop to ProgramUpdate::Download. Both
 * long calls report progress through step, which moves the bar, lets queued events run and returns
 * false once Close has set m_cancel.
 */
#include "channels/ui/frmGetWebUpdate.h"

#include "channels/FetchSupport.h"
#include "channels/ProgramUpdate.h"
#include "core/app/Globals.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

frmGetWebUpdate::frmGetWebUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetWebUpdate"));
    setWindowTitle(QStringLiteral("Updates zoeken op het web"));
    // Read once, then passed to each search as the version to compare against.
    m_ownVersion = ProgramUpdate::OwnVersion();
    m_desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Zoek op de updateserver naar een nieuwere versie van het programma."), this);
    Label1->setWordWrap(true);
    outer->addWidget(Label1);
    lblComment = new QLabel(QStringLiteral("< geen file >"), this);
    lblComment->setObjectName(QStringLiteral("lblComment"));
    lblComment->setAlignment(Qt::AlignCenter);
    lblComment->setWordWrap(true);
    lblComment->setMinimumHeight(70);
    outer->addWidget(lblComment);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    outer->addWidget(List1, 1);
    PgrBar = new QProgressBar(this);
    PgrBar->setObjectName(QStringLiteral("PgrBar"));
    PgrBar->setTextVisible(false);
    PgrBar->hide();
    outer->addWidget(PgrBar);
    auto* row = new QHBoxLayout;
    cmdSearchUpdate = new QPushButton(QStringLiteral("Search for updates"), this);
    cmdSearchUpdate->setObjectName(QStringLiteral("cmdSearchUpdate"));
    cmdDownload = new QPushButton(QStringLiteral("Update Downloaden"), this);
    cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
    cmdDownload->hide();
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    row->addWidget(cmdSearchUpdate);
    row->addWidget(cmdDownload);
    row->addStretch();
    row->addWidget(cmdClose);
    outer->addLayout(row);
    resize(420, 300);
    connect(cmdSearchUpdate, &QPushButton::clicked, this, [this] { cmdSearchUpdate_Click(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // A choice is a selected entry: the focus alone makes the first one current, not chosen.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = List1->selectedItems();
        if (!chosen.isEmpty())
            List1_Click(List1->row(chosen.first()));
    });
    // An empty folder path means none could be made, so searching is disabled and the message
    // names gBasePath.
    if (ProgramUpdate::UpdatesFolder().isEmpty()) {
        lblComment->setText(QStringLiteral("Unable to create directory in ") + gBasePath);
        cmdSearchUpdate->setEnabled(false);
    }
}

bool frmGetWebUpdate::step(qint64 done, qint64 total)
{
    // With a known total the bar runs 0..1000, so done*1000/total fits an int; for example, 512 of
    // 2048 gives 250. Without a total the bar creeps by one per call.
    if (total > 0) {
        PgrBar->setRange(0, 1000);
        PgrBar->setValue(int(done * 1000 / total));
    } else if (PgrBar->value() < PgrBar->maximum() - 2) {
        PgrBar->setValue(PgrBar->value() + 1);
    } else {
        // Near the end the maximum grows by half (30 to 45 to 67), so an unknown total never shows
        // a full bar.
        PgrBar->setMaximum(PgrBar->maximum() * 3 / 2);
    }
    // Events run here so that a click on Close can be handled while the search or download is in
    // progress.
    QCoreApplication::processEvents();
    return !m_cancel;
}

void frmGetWebUpdate::cmdSearchUpdate_Click()
{
    FetchSupport::BusyCursor busy;
    m_cancel = false;
    // A small range for the creeping steps of a search whose size is unknown.
    PgrBar->setRange(0, 30);
    PgrBar->setValue(0);
    PgrBar->show();
    lblComment->clear();
    const ProgramUpdate::Found f = ProgramUpdate::Search(ProgramUpdate::Current(), m_ownVersion, [this](qint64 d, qint64 t) { return step(d, t); });
    PgrBar->setValue(PgrBar->maximum());
    List1->blockSignals(true);
    List1->clear();
    List1->addItems(f.entries);
    List1->blockSignals(false);
    // Row i of List1 belongs to m_files[i]. List1_Click checks the row against m_files, so a row
    // without a file is ignored.
    m_files = f.files;
    // A choice from an earlier search does not carry over to this one.
    m_chosen.clear();
    lblComment->setText(f.comment);
    // For a newer version the user must pick an entry first, so Download stays disabled until a
    // selection calls List1_Click.
    if (f.newer) {
        cmdSearchUpdate->hide();
        cmdDownload->show();
        cmdDownload->setEnabled(false);
        List1->show();
        List1->setFocus();
    } else if (f.current) {
        List1->setCurrentRow(0);
        List1->hide();
        cmdSearchUpdate->hide();
        cmdDownload->show();
        cmdDownload->setEnabled(true);
        cmdClose->setFocus();
    }
}

void frmGetWebUpdate::List1_Click(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    m_chosen = m_files[row];
    cmdDownload->setEnabled(true);
}

void frmGetWebUpdate::cmdDownload_Click()
{
    // The bar is reset and shown even when nothing was chosen.
    PgrBar->setRange(0, 100);
    PgrBar->setValue(0);
    PgrBar->show();
    if (m_chosen.isEmpty()) {
        cmdClose->setFocus();
        return;
    }
    FetchSupport::BusyCursor busy;
    m_cancel = false;
    lblComment->clear();
    List1->hide();
    const ProgramUpdate::Fetched r = ProgramUpdate::Download(ProgramUpdate::Current(), m_chosen, m_desktop, [this](qint64 d, qint64 t) { return step(d, t); });
    PgrBar->setValue(PgrBar->maximum());
    lblComment->setText(r.comment);
    // After a success Download is disabled, so the same file is not fetched twice. After a failure
    // it stays enabled for another try.
    if (r.ok)
        cmdDownload->setEnabled(false);
    cmdClose->setFocus();
}

void frmGetWebUpdate::cmdClose_Click()
{
    // While events run, a second click on the disabled button is ignored. m_cancel makes a step in
    // progress return false.
    cmdClose->setEnabled(false);
    m_cancel = true;
    QCoreApplication::processEvents();
    cmdClose->setEnabled(true);
    reject();
}
