/*
 * Lists the guest register in a grid that can be filtered on name, given names and an optional
 * date range, sorted by header click and exported to a workbook. The boxes are read into m_filter
 * only when Filter is pressed. m_filter, m_sortField and m_descending feed
 * GuestRegisterList::Query in refresh, which rebinds Data1 and then runs formatGrid for captions
 * and widths. Widths the user drags are kept in settings by caption. The window place is restored
 * on construction and saved in done, which also drops the filter, and a double-click hands the
 * row's reservation to a shared hook.
 */
#include "reports/ui/frmRegistrationOverview.h"

#include "core/app/CUser.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/Rights.h"
#include "core/ui/DateBox.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/modCampColumns.h"
#include "core/util/Clock.h"
#include "reports/ui/WaitPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr const char* kWindow = "frmRegistrationOverview";
// The settings group for column widths; keys read "frmRegistrationOverview_DBGrid1/col_<caption>".
const QString kGridSection = u"frmRegistrationOverview_DBGrid1"_s;
}  // namespace

frmRegistrationOverview::Hooks& frmRegistrationOverview::Hook()
{
    // One static Hooks is shared by every instance; an empty openReservation turns the
    // double-click into a no-op.
    static Hooks hooks;
    return hooks;
}

frmRegistrationOverview::frmRegistrationOverview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kWindow));
    setWindowTitle(u"Registratieoverzicht"_s);

    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    panel->setPalette(pal);
    auto* grid = new QGridLayout(panel);
    const char* searchLabels[] = {"Naam", "Voornaam"};
    const char* searchTags[] = {"Name", "GivenNames"};
    for (int i = 0; i < 2; ++i) {
        txtZoek[i] = new QLineEdit(panel);
        txtZoek[i]->setObjectName(u"txtZoek%1"_s.arg(i));
        // The Tag property names the filter field of each box.
        txtZoek[i]->setProperty("Tag", QString::fromLatin1(searchTags[i]));
        auto* label = new QLabel(QString::fromLatin1(searchLabels[i]), panel);
        label->setBuddy(txtZoek[i]);
        grid->addWidget(label, 0, i);
        grid->addWidget(txtZoek[i], 1, i);
        // Return in either box applies the filter, as the Filter button does.
        connect(txtZoek[i], &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(0); });
    }
    const char* dateLabels[] = {"Van", "Tot"};
    for (int i = 0; i < 2; ++i) {
        chkDate[i] = new QCheckBox(QString::fromLatin1(dateLabels[i]), panel);
        chkDate[i]->setObjectName(u"chkDate%1"_s.arg(i));
        DatePicker[i] = new DateBox(panel);
        DatePicker[i]->setObjectName(u"DatePicker%1"_s.arg(i));
        DatePicker[i]->setProperty("Tag", i == 0 ? u"DateFrom"_s : u"DateTo"_s);
        // Each date box starts on today and disabled; its check box enables it, and only checked
        // dates enter the filter.
        DatePicker[i]->setDate(Clock::Today());
        DatePicker[i]->setEnabled(false);
        connect(chkDate[i], &QCheckBox::toggled, DatePicker[i], &QWidget::setEnabled);
        grid->addWidget(chkDate[i], 0, 2 + i);
        grid->addWidget(DatePicker[i], 1, 2 + i);
    }
    cmdSearch[0] = new QPushButton(u"Filter"_s, panel);
    cmdSearch[1] = new QPushButton(u"Wis Filter "_s, panel);
    for (int i = 0; i < 2; ++i) {
        cmdSearch[i]->setObjectName(u"cmdSearch%1"_s.arg(i));
        grid->addWidget(cmdSearch[i], 1, 4 + i);
        connect(cmdSearch[i], &QPushButton::clicked, this, [this, i] { cmdSearch_Click(i); });
    }
    // Clear Filter stays disabled until a filter with conditions applies.
    cmdSearch[1]->setEnabled(false);
    grid->setColumnStretch(6, 1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    Data1 = new CDataControl(gDB, this);
    DBGrid1->setModel(Data1->Model());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1_DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1_HeadClick(c); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Column 0 is always hidden by formatGrid. formatGrid blocks header signals, so only
        // widths the user drags reach this point.
        if (section == 0 || DBGrid1->isColumnHidden(section))
            return;
        const QString caption = Data1->Model()->headerData(section, Qt::Horizontal).toString();
        // Stored in twips under the column caption, so the width follows the caption rather than
        // the position.
        QSettings().setValue(kGridSection + u"/col_"_s + caption, int(size * modCamp::TwipsPerPixel(this)));
    });

    cmdExport = new QPushButton(u"Export"_s, this);
    cmdExport->setObjectName(u"cmdExport"_s);
    cmdExport->setToolTip(u"Export naar excel"_s);
    cmdClose = new QPushButton(u"Sluiten"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdExport);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addWidget(panel);
    all->addWidget(DBGrid1, 1);
    all->addLayout(buttons);
    setMinimumHeight(int(6200 / 15));
    resize(900, 520);
    // Restore may replace the default size, and Form_Activate loads the list at once.
    WindowPlace::Restore(*this, QString::fromLatin1(kWindow), WindowPlace::All);
    Form_Activate();
}

GuestRegisterList::Filter frmRegistrationOverview::CurrentFilter() const
{
    GuestRegisterList::Filter f;
    f.name = txtZoek[0]->text();
    f.givenNames = txtZoek[1]->text();
    // Unchecked dates leave from and to unset, and empty boxes give empty names.
    if (chkDate[0]->isChecked())
        f.from = DatePicker[0]->date();
    if (chkDate[1]->isChecked())
        f.to = DatePicker[1]->date();
    return f;
}

void frmRegistrationOverview::Form_Activate()
{
    // The list comes back without filter and sort; the boxes keep what was typed.
    if (m_firstActivation) {
        m_sortField = u"SequenceNumber"_s;
        m_sortColumn = 1;
        m_descending = false;
        m_firstActivation = false;
    }
    refresh();
}

void frmRegistrationOverview::refresh()
{
    if (!gDB)
        return;
    // Records the first visible column so the horizontal scroll position returns after the model
    // is reset.
    const int firstVisible = DBGrid1->columnAt(0);
    const ReportQuery q = GuestRegisterList::Query(*gDB, m_filter, m_sortField, m_descending);
    Data1->RecordSource = q.sql;
    Data1->Parameters = q.params;
    Data1->FieldNames = q.columns;
    try {
        Data1->Refresh();
    } catch (const DbError& e) {
        // On failure the error goes out under the title "frmRegistrationOverview: Form_Load", and
        // the grid is not reformatted.
        Msg::Box(e.description, u"%1: Form_Load"_s.arg(QLatin1String(kWindow)));
        return;
    }
    formatGrid();
    if (firstVisible > 0)
        DBGrid1->horizontalScrollBar()->setValue(DBGrid1->columnViewportPosition(firstVisible));
    // The indicator is set after formatting, from the column and direction used for the query.
    DBGrid1->horizontalHeader()->setSortIndicator(m_sortColumn, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmRegistrationOverview::formatGrid()
{
    RecordsetModel* model = Data1->Model();
    const double twips = modCamp::TwipsPerPixel(this);
    QSettings settings;
    // Blocking header signals keeps the widths set here from being saved as the user's.
    const QSignalBlocker block(DBGrid1->horizontalHeader());
    for (int c = 0; c < model->columnCount(); ++c) {
        double width = -1;
        QString format;
        const QString caption = modCamp::GetColumnCaption(this, model->FieldName(c), width, format);
        model->setHeaderData(c, Qt::Horizontal, caption);
        model->SetColumnLook(c, Qt::AlignLeft | Qt::AlignVCenter, format);
        // Column 0 and columns with a catalogue width of 0 are hidden; a field the catalogue
        // leaves at -1 stays visible.
        const bool hidden = c == 0 || width == 0;
        DBGrid1->setColumnHidden(c, hidden);
        if (hidden)
            continue;
        double stored = settings.value(kGridSection + u"/col_"_s + caption, 0).toDouble();
        // Stored widths below 500 are raised to 500. Without a stored width the catalogue width
        // applies, or 1500 without one. Example: stored 300 becomes 500, and at 15 per pixel gives
        // int(33.3 + 0.5), so 33 pixels.
        if (stored > 0 && stored < 500)
            stored = 500;
        const double w = stored > 0 ? stored : (width > 0 ? width : 1500);
        DBGrid1->setColumnWidth(c, int(w / twips + 0.5));
    }
}

void frmRegistrationOverview::cmdSearch_Click(int index)
{
    // Clear Filter empties the boxes and unchecks the dates, which also disables the date boxes,
    // and drops the filter; Filter reads the boxes.
    if (index == 1) {
        for (QLineEdit* box : txtZoek)
            box->clear();
        for (QCheckBox* box : chkDate)
            box->setChecked(false);
        m_filter = {};
    } else {
        m_filter = CurrentFilter();
    }
    cmdSearch[1]->setEnabled(GuestRegisterList::HasConditions(m_filter));
    refresh();
}

void frmRegistrationOverview::DBGrid1_HeadClick(int column)
{
    if (column < 0 || column >= Data1->Model()->columnCount())
        return;
    const QString field = Data1->Model()->FieldName(column);
    // Clicking the sorted column again reverses the direction, and a new column starts ascending.
    m_descending = (column == m_sortColumn) ? !m_descending : false;
    m_sortColumn = column;
    // The query sorts on the model's field name, not on the caption.
    m_sortField = field;
    refresh();
}

void frmRegistrationOverview::SelectRow(int row)
{
    if (row < 0 || row >= Data1->Model()->rowCount())
        return;
    // Rows out of range are ignored. The current index goes to column 2 because column 0 is
    // hidden, and then the whole row is selected.
    DBGrid1->setCurrentIndex(Data1->Model()->index(row, 2));
    DBGrid1->selectRow(row);
}

void frmRegistrationOverview::DBGrid1_DblClick()
{
    if (!gUser.HasRight(QString::fromLatin1(RightCode::RESERVATIONS)))
        return;
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return;
    // A missing or unreadable ResID converts to 0, which ends the handler with no action.
    const qint64 resId = Data1->Model()->Value(i.row(), Rows().FieldIndex(u"ResID"_s)).toLongLong();
    if (resId == 0)
        return;
    if (Hook().openReservation)
        Hook().openReservation(resId, u"picAnimal"_s);
}

QString frmRegistrationOverview::ExportName() const
{
    // The timestamp runs down to the second, so exports made in different seconds get different
    // names.
    return u"Registratieoverzicht %1.xlsx"_s.arg(Clock::Now().toString(u"yyyy-MM-dd HHmmss"_s));
}

void frmRegistrationOverview::cmdExport_Click()
{
    if (!gDB)
        return;
    GuestRegisterList::Export data;
    {
        // The wait cursor covers only the build, so it is gone before any message box appears.
        WaitPointer wait;
        try {
            data = GuestRegisterList::BuildExport(*gDB, m_filter, [this](const QString& field, double& width, QString& format) {
                return modCamp::GetColumnCaption(this, field, width, format);
            });
        } catch (const DbError& e) {
            Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), u"%1: ExportToExcel"_s.arg(QLatin1String(kWindow)));
            return;
        }
    }
    // With no rows, an information box appears and no file is written.
    if (data.rows.isEmpty()) {
        Msg::Box(QString::fromUtf8(GuestRegisterList::kNoData), QString::fromLatin1(GuestRegisterList::kNoDataTitle), Msg::Ok,
                 Msg::Information);
        return;
    }
    // A new workbook opened with the user's spreadsheet program; without one, text on the clipboard.
    const QString folder = DesktopOpen::DocumentsFolder();
    QDir().mkpath(folder);
    QString path;
    // An empty result from WriteWorkbook counts as written; the export ends only when the file
    // also opens, and otherwise the data goes to the clipboard.
    if (GuestRegisterList::WriteWorkbook(data, folder, ExportName(), &path).isEmpty() && DesktopOpen::OpenFile(path))
        return;
    QApplication::clipboard()->setText(GuestRegisterList::ExportText(data));
    Msg::Box(QString::fromLatin1(GuestRegisterList::kOnClipboard), QString(), Msg::Ok, Msg::Information);
}

void frmRegistrationOverview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the keyboard focus on the list once the dialog shows.
    DBGrid1->setFocus();
}

void frmRegistrationOverview::done(int result)
{
    // Saves the place under the same key and scope that the constructor restores.
    WindowPlace::Save(*this, QString::fromLatin1(kWindow), WindowPlace::All);
    m_filter = {};
    QDialog::done(result);
}
