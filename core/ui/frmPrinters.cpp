/*
 * Edits, for each kind of printout, the printer, paper trays and a few options, and writes each
 * change straight to modPrint's settings sections. The constructor builds five tabs whose index k
 * maps to a section through Section. load then fills every tab, removed ones included, from the
 * printer catalogue and the stored settings while m_loading is set. While m_loading is set the
 * handlers store at most the device name, and never clear stored trays or duplex. After loading,
 * each control's handler writes its own value. The two offsets are saved when their fields lose
 * focus, which the event filter detects.
 */
#include "core/ui/frmPrinters.h"

#include "core/app/Global.h"
#include "core/print/CPrinter.h"
#include "core/print/PrinterCatalog.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Setting keys: kLade is the tray of the tray box, kLade1 the first-sheet tray.
const QString kDevice = QStringLiteral("DeviceName");
const QString kLade = QStringLiteral("lade");
const QString kLade1 = QStringLiteral("lade1");
const QString kDuplex = QStringLiteral("Duplex");
// The keys are stored as a TabKey property, so tabs can still be found after a removal has shifted
// their indices.
const char* const kTabKeys[5] = {"0_", "1_", "2_", "3_", "4_"};
const char* const kTabCaptions[5] = {"Reservatie / Annulatie", "Faktuur / Rekening", "PolitieFiche", "Rapporten", "Slip (BTW)"};
}

// Any k outside 0..4 gives an empty section name, e.g. Section(5) returns "".
QString frmPrinters::Section(int k)
{
    static const char* const sections[5] = {modPrint::kReservation, modPrint::kInvoice, modPrint::kPolice, modPrint::kReports, modPrint::kSlip};
    return k >= 0 && k < 5 ? QString::fromLatin1(sections[k]) : QString();
}

frmPrinters::frmPrinters(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinters"));
    setWindowTitle(QStringLiteral("Printers instellen"));
    auto* outer = new QVBoxLayout(this);
    lblNoPrinter = new QLabel(QStringLiteral("Er is geen printer geïnstalleerd: elke afdruk gaat naar een PDF-bestand dat u kiest."), this);
    lblNoPrinter->setObjectName(QStringLiteral("lblNoPrinter"));
    lblNoPrinter->setWordWrap(true);
    outer->addWidget(lblNoPrinter);
    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    outer->addWidget(TabStrip1);

    for (int k = 0; k < 5; ++k) {
        auto* frame = new QWidget(TabStrip1);
        frame->setObjectName(QStringLiteral("Frame%1").arg(k));
        frame->setProperty("TabKey", QString::fromLatin1(kTabKeys[k]));
        Frame[size_t(k)] = frame;
        auto* grid = new QGridLayout(frame);
        // The object name joins the name and the tab index, e.g. "cboTray1" on tab 2 gives
        // "cboTray12".
        const auto add = [&](QLabel*& label, QComboBox*& box, const QString& caption, const QString& name, int row) {
            label = new QLabel(caption, frame);
            box = new QComboBox(frame);
            box->setObjectName(QStringLiteral("%1%2").arg(name).arg(k));
            box->setMinimumContentsLength(30);
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
        };
        add(lblPrinter[size_t(k)], cboPrinter[size_t(k)], QStringLiteral("Printer"), QStringLiteral("cboPrinter"), 0);
        add(lblTray1[size_t(k)], cboTray1[size_t(k)], QStringLiteral("Lade 1° Blad"), QStringLiteral("cboTray1"), 1);
        add(lblTray2[size_t(k)], cboTray2[size_t(k)], QStringLiteral("Lade"), QStringLiteral("cboTray2"), 2);
        // activated is emitted only for a user's choice, not for setCurrentIndex from code, so
        // load calls cboPrinter_Click itself.
        connect(cboPrinter[size_t(k)], &QComboBox::activated, this, [this, k] { cboPrinter_Click(k); });
        connect(cboTray1[size_t(k)], &QComboBox::activated, this, [this, k] { cboTray1_Click(k); });
        connect(cboTray2[size_t(k)], &QComboBox::activated, this, [this, k] { cboTray2_Click(k); });
        if (k == 0) {
            lblDefaultPrinter = new QLabel(frame);
            lblDefaultPrinter->setObjectName(QStringLiteral("lblDefaultPrinter"));
            lblDefaultPrinter->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            grid->addWidget(lblDefaultPrinter, 3, 0, 1, 2);
        } else if (k == 1) {
            chkDuplex = new QCheckBox(QStringLiteral("Duplex"), frame);
            chkDuplex->setObjectName(QStringLiteral("chkDuplex"));
            grid->addWidget(chkDuplex, 3, 1);
            connect(chkDuplex, &QCheckBox::clicked, this, [this] { chkDuplex_Click(); });
        } else if (k == 2) {
            auto* box = new QGroupBox(QStringLiteral("Afdrukstand"), frame);
            auto* l = new QHBoxLayout(box);
            optOrientation[1] = new QRadioButton(QStringLiteral("Staand"), box);
            optOrientation[2] = new QRadioButton(QStringLiteral("Liggend"), box);
            // Index 0 of optOrientation stays empty, so the indices match the stored values "1"
            // and "2".
            for (int i : {1, 2}) {
                optOrientation[size_t(i)]->setObjectName(QStringLiteral("optOrientation%1").arg(i));
                l->addWidget(optOrientation[size_t(i)]);
                connect(optOrientation[size_t(i)], &QRadioButton::clicked, this, [this, i] { optOrientation_Click(i); });
            }
            grid->addWidget(box, 3, 0, 1, 2);
        } else if (k == 4) {
            txtOffset = new QLineEdit(frame);
            txtOffset->setObjectName(QStringLiteral("txtOffset"));
            txttebetalenoffset = new QLineEdit(frame);
            txttebetalenoffset->setObjectName(QStringLiteral("txttebetalenoffset"));
            chktebetalentekst = new QCheckBox(QStringLiteral(" 'te betalen'"), frame);
            chktebetalentekst->setObjectName(QStringLiteral("chktebetalentekst"));
            grid->addWidget(new QLabel(QStringLiteral("Offset globaal"), frame), 3, 0);
            grid->addWidget(txtOffset, 3, 1);
            grid->addWidget(new QLabel(QStringLiteral("Offset 'te betalen'"), frame), 4, 0);
            grid->addWidget(txttebetalenoffset, 4, 1);
            grid->addWidget(chktebetalentekst, 5, 1);
            // The event filter on this dialog catches Enter and focus-out in both offset fields.
            for (QLineEdit* e : {txtOffset, txttebetalenoffset}) {
                modForms::InstallNumericFilter(e, modForms::Decimal, true);
                e->installEventFilter(this);
            }
            connect(chktebetalentekst, &QCheckBox::clicked, this, [this] { chktebetalentekst_Click(); });
        }
        grid->setRowStretch(6, 1);
        TabStrip1->addTab(frame, QString::fromLatin1(kTabCaptions[k]));
    }

    // The reservation tab only names the default printer.
    for (QWidget* w : {static_cast<QWidget*>(cboPrinter[0]), static_cast<QWidget*>(cboTray1[0]), static_cast<QWidget*>(cboTray2[0]),
                       static_cast<QWidget*>(lblPrinter[0]), static_cast<QWidget*>(lblTray1[0]), static_cast<QWidget*>(lblTray2[0])}) {
        w->hide();
        w->setEnabled(false);
    }
    lblDefaultPrinter->setText(QStringLiteral("Standaardprinter\n\n") + modPrint::GetDefaultPrinterName());
    // Tabs 2 to 4 keep only the tray box; the first-sheet tray is shown only on the invoice tab,
    // and the slip tab shows no tray at all.
    for (int k : {2, 3, 4}) {
        cboTray1[size_t(k)]->hide();
        lblTray1[size_t(k)]->hide();
    }
    cboTray2[4]->hide();
    lblTray2[4]->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdClose = new QPushButton(QStringLiteral("Sluiten"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // load runs while all five tabs still exist, so the sections of tabs removed below are read,
    // and their device can be stored, too.
    load();

    // Police forms are never printed from here; the slip tab only serves a slip printer.
    const auto removeTab = [this](const char* key) {
        // The tab is searched by key, not by index: after "2_" is gone, the slip tab has moved
        // from index 4 to 3.
        for (int i = 0; i < TabStrip1->count(); ++i)
            if (TabStrip1->widget(i)->property("TabKey").toString() == QLatin1String(key)) {
                TabStrip1->removeTab(i);
                return;
            }
    };
    removeTab("2_");
    // Any value other than exactly "YES", an empty one included, removes the slip tab.
    if (MParams::GetParam(QStringLiteral("SLIP_PRINTER")) != QLatin1String("YES"))
        removeTab("4_");
    TabStrip1->setCurrentIndex(0);
}

void frmPrinters::load()
{
    m_loading = true;
    const QStringList names = PrintTargets::Catalog().Names();
    // With no printer in the catalogue the note is shown and every printer box stays empty.
    lblNoPrinter->setVisible(names.isEmpty());
    // A section with no stored device falls back to the device of the current printer.
    const QString current = Printer().DeviceName();
    for (int k = 0; k < 5; ++k) {
        QComboBox* box = cboPrinter[size_t(k)];
        box->clear();
        box->addItems(names);
        const QString wanted = modPrint::Setting(Section(k), kDevice, current);
        // The match is exact and case-sensitive; a stored name that is not installed gives -1, so
        // the box shows nothing and fillTrays clears both trays.
        const int at = box->findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        box->setCurrentIndex(at);
        // With m_loading set, cboPrinter_Click only stores the device, fills the trays and sets
        // duplex availability, leaving the stored trays alone.
        if (at >= 0)
            cboPrinter_Click(k);
        else
            fillTrays(k);
        // Trays are selected only after fillTrays, because selectBin looks the stored bin up among
        // the items just added.
        selectBin(cboTray2[size_t(k)], modPrint::Setting(Section(k), kLade));
        if (k == 1)
            selectBin(cboTray1[1], modPrint::Setting(Section(k), kLade1));
    }
    // Only a stored "2" means landscape; a missing value defaults to "1", portrait.
    const bool landscape = modPrint::Setting(Section(2), QStringLiteral("Orientation"), QStringLiteral("1")) == QLatin1String("2");
    optOrientation[landscape ? 2 : 1]->setChecked(true);
    // A stored "1" means no duplex; any other value, e.g. "2", ticks the box.
    chkDuplex->setChecked(modPrint::Setting(Section(1), kDuplex, QStringLiteral("1")) != QLatin1String("1"));
    txtOffset->setText(modPrint::Setting(Section(4), QStringLiteral("OffsetY"), QStringLiteral("7")));
    chktebetalentekst->setChecked(modPrint::Setting(Section(4), QStringLiteral("tebetalenmettekst"), QStringLiteral("0")) == QLatin1String("1"));
    txttebetalenoffset->setText(modPrint::Setting(Section(4), QStringLiteral("OffsetTeBetalen"), QStringLiteral("0")));
    // Cleared last, so that none of the settings set above was written back by a handler.
    m_loading = false;
}

void frmPrinters::fillTrays(int k)
{
    // The bins come from this device, so both boxes are rebuilt whenever the printer changes.
    const QString device = cboPrinter[size_t(k)]->currentText();
    for (QComboBox* box : {cboTray1[size_t(k)], cboTray2[size_t(k)]}) {
        box->clear();
        if (device.isEmpty())
            continue;
        for (const auto& bin : modPrint::PaperBins(device))
            box->addItem(bin.first, bin.second);
        // No tray starts selected, so an item is chosen only by selectBin or the user.
        box->setCurrentIndex(-1);
    }
}

void frmPrinters::selectBin(QComboBox* box, const QString& stored)
{
    bool ok = false;
    // A stored value that is not an integer, e.g. "", selects nothing; a number not among the bins
    // makes findData return -1, which selects nothing as well.
    const int bin = stored.toInt(&ok);
    box->setCurrentIndex(ok ? box->findData(bin) : -1);
}

void frmPrinters::cboPrinter_Click(int k)
{
    const QString section = Section(k);
    const QString device = cboPrinter[size_t(k)]->currentText();
    if (device.isEmpty())
        return;
    // The device is stored even while loading, so opening the window can write a section's device
    // name.
    modPrint::SaveSetting(section, kDevice, device);
    if (!m_loading) {
        // A user's new printer drops the stored trays, and on the invoice tab duplex, because bin
        // numbers come from the old device's paper bins.
        for (const QString& key : {kLade, kLade1})
            if (modPrint::HasSetting(section, key))
                modPrint::DeleteSetting(section, key);
        if (k == 1) {
            if (modPrint::HasSetting(section, kDuplex))
                modPrint::DeleteSetting(section, kDuplex);
            chkDuplex->setChecked(false);
        }
    }
    fillTrays(k);
    if (k == 1)
        chkDuplex->setEnabled(modPrint::PrinterHasDuplex(device));
}

void frmPrinters::cboTray2_Click(int k)
{
    if (m_loading)
        return;
    const QVariant bin = cboTray2[size_t(k)]->currentData();
    // An empty selection has invalid data, and a negative bin is not stored.
    if (!bin.isValid() || bin.toInt() < 0)
        return;
    modPrint::SaveSetting(Section(k), kLade, bin.toString());
    // On the invoice tab the first sheet takes the same tray until it has one of its own.
    if (k == 1 && cboTray1[1]->currentIndex() < 0) {
        cboTray1[1]->setCurrentIndex(cboTray1[1]->findData(bin));
        modPrint::SaveSetting(Section(k), kLade1, bin.toString());
    }
}

void frmPrinters::cboTray1_Click(int k)
{
    if (m_loading)
        return;
    const QVariant bin = cboTray1[size_t(k)]->currentData();
    if (!bin.isValid() || bin.toInt() < 0)
        return;
    modPrint::SaveSetting(Section(k), kLade1, bin.toString());
    // The same rule in the other direction: a first-sheet tray also fills the main tray while that
    // one is unset.
    if (k == 1 && cboTray2[1]->currentIndex() < 0) {
        cboTray2[1]->setCurrentIndex(cboTray2[1]->findData(bin));
        modPrint::SaveSetting(Section(k), kLade, bin.toString());
    }
}

void frmPrinters::chkDuplex_Click()
{
    if (m_loading)
        return;
    // A ticked but disabled box stores "1", the same as no duplex.
    modPrint::SaveSetting(Section(1), kDuplex, chkDuplex->isChecked() && chkDuplex->isEnabled() ? QStringLiteral("2") : QStringLiteral("1"));
}

void frmPrinters::optOrientation_Click(int index)
{
    if (m_loading)
        return;
    // Index 1 stores "1"; any other index stores "2".
    modPrint::SaveSetting(Section(2), QStringLiteral("Orientation"), index == 1 ? QStringLiteral("1") : QStringLiteral("2"));
}

// Stored as typed, without the m_loading check, since only focus-out from the event filter calls
// it.
void frmPrinters::txtOffset_LostFocus() { modPrint::SaveSetting(Section(4), QStringLiteral("OffsetY"), txtOffset->text()); }

void frmPrinters::txttebetalenoffset_LostFocus()
{
    modPrint::SaveSetting(Section(4), QStringLiteral("OffsetTeBetalen"), txttebetalenoffset->text());
}

void frmPrinters::chktebetalentekst_Click()
{
    if (m_loading)
        return;
    modPrint::SaveSetting(Section(4), QStringLiteral("tebetalenmettekst"), chktebetalentekst->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool frmPrinters::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtOffset || watched == txttebetalenoffset) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter in an offset field is swallowed, so it never reaches the dialog and its
            // buttons.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            if (watched == txtOffset)
                txtOffset_LostFocus();
            else
                txttebetalenoffset_LostFocus();
        }
    }
    // Focus-out events are saved above and still passed on, so the fields handle them as usual.
    return QDialog::eventFilter(watched, event);
}
