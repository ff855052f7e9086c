/*
 * Shows a pick list for one query and hands the chosen row's fields back to the window that asked.
 * Init stores the call's arguments, and load fills a QStandardItemModel from the recordset, so
 * model rows and recordset positions stay in step. FormatGridColumns then shows the captioned
 * columns and sizes the grid, the frame and the dialog. The window is placed under the asking box
 * or by the main window, and findFirst moves to the first matching row. Enter or a double-click go
 * to Pick, which calls back by method name and hides; Esc or a lost activation hide without a
 * call.
 */
#include "core/ui/frmGetDataValue.h"

#include "core/app/Global.h"
#include "core/ui/CHFGrid.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/modCampColumns.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>

namespace {
QPointer<QWidget>& mainWindowRef()
{
    // A QPointer turns null when its widget is destroyed, so a main window that has gone is never
    // handed out.
    static QPointer<QWidget> w;
    return w;
}

QWidget* mainWindow()
{
    // A window set through SetMainWindow comes first; otherwise the first top-level QMainWindow
    // found is used, or none.
    if (mainWindowRef())
        return mainWindowRef();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

QString rowSignature(const Recordset& rs)
{
    QStringList parts;
    for (int i = 0; i < rs.FieldCount(); ++i)
        parts << rs.Value(i).toString();
    // Fields are joined with the unit-separator character so that their boundaries stay apart:
    // "a","bc" and "ab","c" give different signatures. Rows whose fields all show the same text
    // share one signature, and findFirst takes the first of them.
    return parts.join(QChar(0x1f));
}
}

void frmGetDataValue::SetMainWindow(QWidget* w) { mainWindowRef() = w; }

// A tool window with only a title bar: the frame has no close, minimise or maximise buttons, so
// the keys and deactivation are the ways to close it.
frmGetDataValue::frmGetDataValue(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmGetDataValue"));
    setWindowTitle(QString());
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0xC0, 0x00));
    Frame1->setPalette(pal);
    Frame1->move(4, 4);
    DBGrid1 = new QTableView(Frame1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->move(6, 22);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // rows are not resized
    DBGrid1->verticalHeader()->hide();
    // The filter lets the dialog take Enter and Esc before the grid handles them.
    DBGrid1->installEventFilter(this);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(6, 4);
    m_model = new QStandardItemModel(this);
    DBGrid1->setModel(m_model);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &frmGetDataValue::Pick);
    resize(300, 300);
}

void frmGetDataValue::Init(QObject* callObject, const QString& callSubject, const QString& sqlString,
                           const QString& returnFieldNames, const QString& formatGridString,
                           const QString& findField, const QString& findText, const Params& sqlParams)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_callObject = callObject;
    m_subject = callSubject;
    m_sql = sqlString;
    m_sqlParams = sqlParams;
    m_returnFields = returnFieldNames;
    m_formatGrid = formatGridString;
    m_findField = findField;
    m_findText = findText;
    // The box the user asked the list for holds the focus (the "..." buttons take none).
    QWidget* anchor = QApplication::focusWidget();
    if (anchor && (anchor == this || isAncestorOf(anchor)))
        anchor = nullptr;
    // Only a DbError is caught and shown here; the override cursor set above is restored on that
    // path as well.
    try {
        load();
        FormatGridColumns();
        QWidget* main = mainWindow();
        if (main && parentWidget() != main)
            setParent(main, windowFlags());
        show();
        raise();
        activateWindow();
        // Placed once shown, when the window frame is known: under its box, else at the main
        // window's right edge; always on the screen.
        QPoint at;
        if (anchor)
            at = anchor->mapToGlobal(QPoint(0, anchor->height()));
        else if (main)
            at = QPoint(main->frameGeometry().right() - frameGeometry().width(), main->frameGeometry().top());
        if (anchor || main) {
            if (const QScreen* screen = anchor ? anchor->screen() : main->screen()) {
                const QRect area = screen->availableGeometry();
                const QSize outer = frameGeometry().size();
                // When the list would run past the bottom of the screen, it opens above the box
                // instead, with its bottom edge at the box's top.
                if (anchor && at.y() + outer.height() > area.bottom())
                    at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - outer.height());
                // qMax keeps the upper bound from falling below the lower one when the window is
                // larger than the screen. Example: area 0..1919 and width 400 clamp x to 0..1519,
                // so 1700 becomes 1519.
                at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - outer.width())));
                at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - outer.height())));
            }
            move(at);
        }
        // Runs after placing and showing; with no match, the row chosen by load (the first) stays
        // current.
        findFirst();
        DBGrid1->setFocus();
    } catch (const DbError& e) {
        Msg::Box(QStringLiteral("%1: %2").arg(e.number).arg(e.description), QStringLiteral("frmGetDataValue: Init"));
    }
    QApplication::restoreOverrideCursor();
}

void frmGetDataValue::load()
{
    // Both the recordset and the model are emptied first, so without a database the list is left
    // empty instead of showing the previous call's rows.
    m_rs = Recordset();
    m_model->clear();
    if (!gDB)
        return;
    m_rs = gDB->Open(m_sql, m_sqlParams);
    m_model->setColumnCount(m_rs.FieldCount());
    m_model->setHorizontalHeaderLabels(m_rs.FieldNames());
    m_model->setRowCount(m_rs.RecordCount());
    for (int r = 0; r < m_rs.RecordCount(); ++r) {
        m_rs.Move(r);
        for (int c = 0; c < m_rs.FieldCount(); ++c) {
            // Each value is converted to text once, with no format, so the grid shows text and
            // Pick reads the typed value from m_rs.
            auto* item = new QStandardItem(CHFGrid::FormatVariant(m_rs.Value(c), QString()));
            m_model->setItem(r, c, item);
        }
    }
    m_rs.MoveFirst();
    if (m_rs.RecordCount() > 0)
        SetCurrentRow(0);
}

void frmGetDataValue::findFirst()
{
    if (m_findField.isEmpty() || m_rs.RecordCount() == 0 || !gDB)
        return;
    // Only a field of the query itself may name the column searched.
    const int field = m_rs.FieldIndex(m_findField);
    if (field < 0)
        return;
    try {
        const QString column = QStringLiteral("q.") + gDB->QuoteIdentifier(m_rs.FieldName(field));
        Params params = m_sqlParams;
        // The parameter is added to a copy, so m_sqlParams stays as Init stored it. The trailing %
        // turns the search into a prefix match, and CiLike ignores case.
        params.append({QStringLiteral(":pFindText"), LikePattern(m_findText, false) + QLatin1Char('%')});
        // The original query is wrapped as subquery q and filtered, and its hits are then matched
        // back to the loaded rows by signature, so the first hit in the list's own order is
        // chosen.
        Recordset hits = gDB->Open(QStringLiteral("SELECT q.* FROM (%1) q WHERE %2")
                                       .arg(m_sql, gDB->CiLike(column, QStringLiteral(":pFindText"))),
                                   params);
        QSet<QString> matching;
        for (hits.MoveFirst(); !hits.IsEOF(); hits.MoveNext())
            matching.insert(rowSignature(hits));
        for (int r = 0; r < m_rs.RecordCount(); ++r) {
            m_rs.Move(r);
            if (matching.contains(rowSignature(m_rs))) {
                SetCurrentRow(r);
                return;
            }
        }
    } catch (const DbError& e) {
        // The error is logged, not shown, and the list stays open.
        Global::LogDbError(e, QStringLiteral("frmGetDataValue: FindFirst"));
        // The list opens on its first row.
    }
}

int frmGetDataValue::CurrentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void frmGetDataValue::SetCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int col = 0;
    // The current index goes to the first shown column. When every column is hidden the loop stops
    // at columnCount, and the min below takes the last column.
    while (col < m_model->columnCount() && DBGrid1->isColumnHidden(col))
        ++col;
    const QModelIndex idx = m_model->index(row, std::min(col, m_model->columnCount() - 1));
    DBGrid1->setCurrentIndex(idx);
    DBGrid1->scrollTo(idx);
}

void frmGetDataValue::FormatGridColumns()
{
    QList<int> shown;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString caption = m_model->headerData(c, Qt::Horizontal).toString();
        // A caption matches when it occurs anywhere in the format string, ignoring case. Label1
        // ends up with the caption of the last matching column.
        if (!caption.isEmpty() && m_formatGrid.contains(caption, Qt::CaseInsensitive)) {
            DBGrid1->setColumnHidden(c, false);
            Label1->setText(caption);
            shown << c;
        } else {
            DBGrid1->setColumnHidden(c, true);
        }
    }
    const QFontMetrics fm(DBGrid1->font());
    QList<int> widths(shown.size(), 0);
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int i = 0; i < shown.size(); ++i)
            widths[i] = std::max(widths[i], fm.horizontalAdvance(m_model->item(r, shown[i])->text() + QStringLiteral("WW")));
    int total = 0;
    for (int i = 0; i < shown.size(); ++i) {
        DBGrid1->setColumnWidth(shown[i], widths[i]);
        total += widths[i];
    }
    // 750 twips are converted to pixels, e.g. 50 px at 15 twips per pixel.
    const int extra = qRound(750 / modCamp::TwipsPerPixel(this));
    // Tall enough to read a dozen rows at once (fewer when the list is short).
    const int rowsShown = qBound(4, m_model->rowCount(), 14);
    const int height = DBGrid1->horizontalHeader()->sizeHint().height() + rowsShown * DBGrid1->verticalHeader()->defaultSectionSize()
                       + 2 * DBGrid1->frameWidth() + 2;
    DBGrid1->resize(qMax(total + extra, 200), height);
    Label1->resize(DBGrid1->width(), Label1->sizeHint().height());
    // The grid's left offset is repeated on its right and below it, and the dialog adds the
    // frame's offset on each side. Example: a grid at x 6 and 300 wide gives a frame 312 wide and
    // a dialog 320 wide.
    Frame1->resize(DBGrid1->x() * 2 + DBGrid1->width(), DBGrid1->y() + DBGrid1->height() + DBGrid1->x());
    resize(Frame1->x() * 2 + Frame1->width(), Frame1->y() * 2 + Frame1->height());
}

// The dialog only hides and keeps its rows until the next Init.
void frmGetDataValue::ReturnNothing() { hide(); }

void frmGetDataValue::Pick()
{
    if (m_rs.RecordCount() == 0) {
        ReturnNothing();
        return;
    }
    const int row = CurrentRow();
    // Without a current row the first row is returned.
    m_rs.Move(row >= 0 ? row : 0);
    QVariantMap fields;
    for (const QString& piece : m_returnFields.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        // Names are trimmed, and empty or unknown names are skipped, so the map holds only fields
        // the query has.
        if (!name.isEmpty() && m_rs.HasField(name))
            fields.insert(name, m_rs.Value(name));
    }
    // A synchronous call is made by name, before the list hides. When the asking object has been
    // destroyed, the QPointer is null and no call is made.
    if (m_callObject)
        QMetaObject::invokeMethod(m_callObject, "ReturnResult", Qt::DirectConnection, Q_ARG(QString, m_subject),
                                  Q_ARG(QVariantMap, fields));
    hide();
}

void frmGetDataValue::keyPressEvent(QKeyEvent* e)
{
    // Esc only hides, so QDialog's reject (which would close the dialog) is never reached.
    if (e->key() == Qt::Key_Escape) {
        ReturnNothing();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Pick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmGetDataValue::eventFilter(QObject* watched, QEvent* e)
{
    // The window sees Enter and Esc before its grid does.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            keyPressEvent(ke);
            // Returning true keeps the grid from acting on the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool frmGetDataValue::event(QEvent* e)
{
    // Clicking another window closes the list without an answer. The visibility check skips
    // deactivations that come while it is already hidden.
    if (e->type() == QEvent::WindowDeactivate && isVisible())
        ReturnNothing();
    return QDialog::event(e);
}
