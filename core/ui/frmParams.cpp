/*
 * A parameter editor: a tree of categories and entries from tblHotelParams, with the values from
 * tblParams held in m_records. Clicking an entry points m_current at its record, re-reads its
 * stored value and shows one editor chosen by the type. Every editor writes into Text1, and typing
 * there sets m_dirty. SaveCurrent runs before any switch or close. It stores through StoreTyped,
 * which checks rights, normalises the value with CheckValue and writes only over the value read. A
 * refused write keeps the window on the held typing. The close button, closeEvent and done all go
 * through Finish, which reloads the parameter cache once.
 */
#include "core/ui/frmParams.h"

#include "core/app/CUser.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/app/Rights.h"
#include "core/app/MessageService.h"
#include "core/util/TypedNumber.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// HotelParamType codes that get an editor; any other type shows none.
constexpr int kYesNo = 1;
constexpr int kNumber = 3;
constexpr int kTime = 8;
constexpr int kText = 10;
// The stored strings of a yes/no value. The dependency check in ShowEditor compares against them
// too.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// Truncates toward zero: 2.9 gives "2" and -0.5 gives "0".
QString Num(double v)
{
    return QString::number(static_cast<qint64>(v));
}
}

// Entry ids that are hidden from users without the PRICES right and that need that right when
// written.
const QList<int>& frmParams::PriceEntries()
{
    static const QList<int> entries{80, 81, 82, 83, 120};
    return entries;
}

// Reads a leading number and ignores the rest: "12abc" gives 12, " -3.5x" gives -3.5, and "abc" or
// "" give 0.
double frmParams::Val(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d*\\.?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// Clamps the values of the named parameters; any other name keeps its text as typed. STAY_AIM "5"
// gives "1"; LEFT_MARGIN "3" gives "6" and "70" gives "50"; LAUNDRY_SKIP_DAYS "9" with refresh
// days "7" gives "6"; ADVANCE is only capped above, at 100.
QString frmParams::CheckValue(const QString& name, const QString& typed,
                              const std::function<QString(const QString&)>& valueOf)
{
    const double n = Val(typed);
    if (name == QLatin1String("STAY_AIM"))
        return (n == 1 || n == 2 || n == 3) ? Num(n) : QStringLiteral("1");
    if (name == QLatin1String("LAUNDRY_REFRESH_DAYS"))
        return Num(n < 1 ? 1 : n);
    if (name == QLatin1String("LAUNDRY_SKIP_DAYS")) {
        double v = n < 0 ? 0 : n;
        // valueOf reads the other parameter; in StoreTyped it returns the value in the database,
        // not the record.
        const double refresh = Val(valueOf(QStringLiteral("LAUNDRY_REFRESH_DAYS")));
        if (v > refresh - 1)
            v = refresh - 1;
        return Num(v);
    }
    if (name == QLatin1String("LEFT_MARGIN"))
        return Num(qBound(6.0, n, 50.0));
    if (name == QLatin1String("CADEAU_TIME") || name == QLatin1String("INVOICE_COUNT"))
        return Num(n < 1 ? 1 : n);
    if (name == QLatin1String("ADVANCE"))
        return Num(n > 100 ? 100 : n);
    return typed;
}

// Label1[0] shows the prompt, [1] the info text and the hidden [2] the type. The editors share one
// row, and ShowEditor shows one of them at a time. Tree items carry their key in UserRole: the
// category name for a heading, "_" plus the id for an entry.
frmParams::frmParams(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParams"));
    setWindowTitle(QStringLiteral("Parameters"));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    for (int i = 0; i < 3; ++i)
        Label1[i] = new QLabel(this);
    Label1[1]->setWordWrap(true);
    Label1[2]->hide();
    Text1 = new QLineEdit(this);
    Text1->setFont(QFont(QStringLiteral("Tahoma"), 9));
    Option1[0] = new QRadioButton(QStringLiteral("Neen"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Ja"), this);
    DTPicker1 = new QTimeEdit(this);
    DTPicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    Combo1 = new QComboBox(this);
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);

    auto* right = new QVBoxLayout;
    right->addWidget(Label1[0]);
    auto* editors = new QHBoxLayout;
    editors->addWidget(Text1);
    editors->addWidget(Option1[1]);
    editors->addWidget(Option1[0]);
    editors->addWidget(DTPicker1);
    editors->addWidget(Combo1);
    editors->addStretch();
    right->addLayout(editors);
    right->addWidget(Label1[1]);
    right->addWidget(Image1);
    right->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(TreeView1, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(cmdClose, 1, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    resize(860, 560);

    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { NodeClick(item->data(0, Qt::UserRole).toString()); });
    connect(Option1[0], &QRadioButton::clicked, this, [this] { Option1_Click(0); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(1); });
    connect(DTPicker1, &QTimeEdit::timeChanged, this, [this] { DTPicker1_Change(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    // m_showing is set while values are filled in by code, so only real edits mark the entry for
    // saving. The radio buttons, time picker and combo write into Text1 too, so they reach this
    // handler.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            m_dirty = true;
    });
    connect(cmdClose, &QPushButton::clicked, this, &frmParams::cmdClose_Click);
    Form_Load();
}

// m_hidden is filled before LoadRecords and before the tree is built, since both skip hidden ids.
// An entry whose category has no heading is placed at the top level.
void frmParams::Form_Load()
{
    if (!gUser.HasRight(QLatin1String(RightCode::PRICES)))
        m_hidden = PriceEntries();
    try {
        LoadRecords();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmParams"), QStringLiteral("Form_Load"), e.number, e.description);
    }
    try {
        Recordset cats = Database::Main().Open(QStringLiteral("SELECT Category FROM tblHotelParams GROUP BY Category ORDER BY Category"));
        QHash<QString, QTreeWidgetItem*> heads;
        for (cats.MoveFirst(); !cats.IsEOF(); cats.MoveNext()) {
            const QString cat = cats.Text(QStringLiteral("Category"));
            auto* node = new QTreeWidgetItem(TreeView1, {cat});
            node->setData(0, Qt::UserRole, cat);
            heads.insert(cat, node);
        }
        Recordset rs = Database::Main().Open(QStringLiteral("SELECT HotelParamsID, HotelParamPrompt, Category FROM tblHotelParams ORDER BY HotelParamsID"));
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const int id = static_cast<int>(rs.Long(QStringLiteral("HotelParamsID")));
            if (m_hidden.contains(id))
                continue;
            QTreeWidgetItem* head = heads.value(rs.Text(QStringLiteral("Category")));
            auto* node = head ? new QTreeWidgetItem(head, {rs.Text(QStringLiteral("HotelParamPrompt"))})
                              : new QTreeWidgetItem(TreeView1, {rs.Text(QStringLiteral("HotelParamPrompt"))});
            node->setData(0, Qt::UserRole, QStringLiteral("_") + QString::number(id));
        }
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmParams"), QStringLiteral("Form_Load"), e.number, e.description);
    }
    HideEditors();
    Label1[0]->hide();
    Label1[1]->hide();
}

// The inner join leaves out catalogue entries without a tblParams row; the tree still lists them,
// and NodeClick then finds no record.
void frmParams::LoadRecords()
{
    m_records.clear();
    Recordset rs = Database::Main().Open(QStringLiteral(
        "SELECT T2.HotelParamsID, T2.HotelParamPrompt, T2.HotelParamText, T1.paramValue, "
        "T2.HotelParamType, T2.HotelParamInfo, T2.HotelParamDependency "
        "FROM tblParams T1 INNER JOIN tblHotelParams T2 ON T1.paramName = T2.HotelParamText "
        "ORDER BY T2.HotelParamsID"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        Record r;
        r.id = static_cast<int>(rs.Long(QStringLiteral("HotelParamsID")));
        if (m_hidden.contains(r.id))
            continue;
        r.prompt = rs.Text(QStringLiteral("HotelParamPrompt"));
        r.name = rs.Text(QStringLiteral("HotelParamText"));
        r.value = rs.Text(QStringLiteral("paramValue"));
        r.type = static_cast<int>(rs.Long(QStringLiteral("HotelParamType")));
        r.info = rs.Text(QStringLiteral("HotelParamInfo"));
        r.dependency = static_cast<int>(rs.Long(QStringLiteral("HotelParamDependency")));
        m_records.append(r);
    }
}

// Null while no entry is selected (m_current -1).
const frmParams::Record* frmParams::Current() const
{
    return m_current >= 0 && m_current < m_records.size() ? &m_records[m_current] : nullptr;
}

int frmParams::IndexOf(int id) const
{
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records[i].id == id)
            return i;
    return -1;
}

int frmParams::IndexOfName(const QString& name) const
{
    for (int i = 0; i < m_records.size(); ++i)
        if (m_records[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// findItems without a recursive flag looks only at top-level items, so only the category heading
// "Algemeen" is selected, and its key shows the picture with no editor.
void frmParams::Form_Activate()
{
    const auto found = TreeView1->findItems(QStringLiteral("Algemeen"), Qt::MatchExactly);
    if (!found.isEmpty()) {
        TreeView1->setCurrentItem(found.first());
        found.first()->setExpanded(true);
        NodeClick(QStringLiteral("Algemeen"));
    }
}

void frmParams::HideEditors()
{
    Text1->hide();
    Option1[0]->hide();
    Option1[1]->hide();
    DTPicker1->hide();
    Combo1->hide();
}

// Only called after SaveCurrent returned false, which needs a valid m_current. The tree's signals
// are blocked so that reselecting runs no handler.
void frmParams::keepCurrent()
{
    // The tree goes back to the parameter whose typing was held back.
    const QString key = QStringLiteral("_%1").arg(m_records[m_current].id);
    const QSignalBlocker block(TreeView1);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            TreeView1->setCurrentItem(*it);
}

// Entry keys look like "_81", giving id 81; a heading key such as "Algemeen" fails the number
// test. Either way the current typing is saved first, and a held save keeps the selection on that
// entry.
void frmParams::NodeClick(const QString& key)
{
    bool isNumber = false;
    const int id = key.mid(1).toInt(&isNumber);
    if (key.startsWith(QLatin1Char('_')) && isNumber) {
        if (!SaveCurrent())
            return keepCurrent();
        const int index = IndexOf(id);
        if (index < 0)
            return;  // a catalogue entry without a value row: nothing to edit
        m_current = index;
        // The editor shows the value as stored now: what its save compares with.
        try {
            // The record takes the value stored now; it is what SaveCurrent hands to StoreTyped as
            // the value read. A DbError leaves the loaded value.
            m_records[index].value = storedValue(m_records[index].name);
        } catch (const DbError& e) {
            Global::HandlerError(QStringLiteral("frmParams"), QStringLiteral("NodeClick"), e.number, e.description);
        }
        Label1[0]->show();
        Label1[1]->show();
        QString heading;
        // The caption shows the entry's category, taken from its parent item.
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key && (*it)->parent())
                heading = (*it)->parent()->text(0);
        setWindowTitle(QStringLiteral("Parameters: ") + heading);
        Image1->hide();
        ShowEditor();
        return;
    }
    if (!SaveCurrent())
        return keepCurrent();
    m_current = -1;
    HideEditors();
    Label1[0]->hide();
    Label1[1]->hide();
    setWindowTitle(QStringLiteral("Parameters"));
    Image1->show();
}

// Text1 is always filled with the value, even when another editor is shown, because it carries the
// value that is saved. The validator is reset each time so that a number filter does not stay on a
// text entry.
void frmParams::ShowEditor()
{
    const Record* r = Current();
    if (!r || m_closing)
        return;
    m_showing = true;
    Label1[0]->setText(r->prompt);
    Label1[1]->setText(r->info);
    Label1[2]->setText(QString::number(r->type));
    Text1->setText(r->value);
    Text1->setValidator(nullptr);
    HideEditors();
    switch (r->type) {
    case kYesNo:
        Option1[0]->show();
        Option1[1]->show();
        // Any value other than "YES" shows as No.
        Option1[1]->setChecked(r->value == kYes);
        Option1[0]->setChecked(r->value != kYes);
        break;
    case kTime: {
        // Stored as "14:30"; a value written elsewhere may carry seconds.
        QTime t = QTime::fromString(r->value.trimmed(), QStringLiteral("H:mm"));
        if (!t.isValid())
            t = QTime::fromString(r->value.trimmed(), QStringLiteral("H:mm:ss"));
        if (t.isValid())
            DTPicker1->setTime(t);
        DTPicker1->show();
        break;
    }
    case kText:
        Text1->setAlignment(Qt::AlignLeft);
        Text1->show();
        break;
    case kNumber:
        Text1->setAlignment(Qt::AlignRight);
        // Whole numbers only.
        Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Text1));
        Text1->show();
        break;
    default:
        break;
    }
    // A positive dependency needs that entry to be "YES", a negative one "NO": -12 enables the
    // editor only while entry 12 is "NO". A dependency entry not in m_records leaves it enabled.
    // The time picker and the combo are not switched.
    bool enabled = true;
    if (r->dependency != 0) {
        const int other = IndexOf(qAbs(r->dependency));
        if (other >= 0)
            enabled = m_records[other].value == (r->dependency > 0 ? kYes : kNo);
    }
    Option1[0]->setEnabled(enabled);
    Option1[1]->setEnabled(enabled);
    Text1->setEnabled(enabled);

    // The combo rows and m_languageCodes share indexes: the row data is the language ID, the list
    // holds the code. The row whose code matches the value (case ignored) is selected.
    if (r->name == QLatin1String("DEFAULT_CUSTOMER_LANGUAGE") || r->name == QLatin1String("DEFAULT_DOCUMENT_LANGUAGE")) {
        Combo1->clear();
        m_languageCodes.clear();
        try {
            Recordset rs = Database::Main().Open(QStringLiteral(
                "SELECT ID, Code, CASE WHEN COALESCE(Name, '') = '' THEN Code ELSE Name END AS Lang "
                "FROM tblLanguage ORDER BY Lang"));
            int width = 0;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                Combo1->addItem(rs.Text(QStringLiteral("Lang")), rs.Long(QStringLiteral("ID")));
                m_languageCodes << rs.Text(QStringLiteral("Code"));
                width = qMax(width, Combo1->fontMetrics().horizontalAdvance(rs.Text(QStringLiteral("Lang"))));
                if (rs.Text(QStringLiteral("Code")).compare(r->value, Qt::CaseInsensitive) == 0)
                    Combo1->setCurrentIndex(Combo1->count() - 1);
            }
            // Widest language name plus room for the drop-down arrow, derived from the combo's
            // height.
            Combo1->setMinimumWidth(width + 2 * Combo1->sizeHint().height() - Combo1->fontMetrics().height());
        } catch (const DbError& e) {
            Global::HandlerError(QStringLiteral("frmParams"), QStringLiteral("ShowEditor"), e.number, e.description);
        }
        Combo1->show();
    }
    // Setting the time above fires DTPicker1_Change, which does nothing under m_showing; the fill
    // therefore leaves the entry clean.
    m_dirty = false;
    m_showing = false;
}

// Writes "YES" or "NO" into Text1, which marks the entry dirty.
void frmParams::Option1_Click(int index)
{
    if (Current() && Current()->type == kYesNo)
        Text1->setText(index == 1 ? kYes : kNo);
}

void frmParams::DTPicker1_Change()
{
    if (!m_showing)
        Text1->setText(DTPicker1->time().toString(QStringLiteral("HH:mm")));
}

// The language code is written, not the shown name.
void frmParams::Combo1_Click()
{
    const int i = Combo1->currentIndex();
    if (i >= 0 && i < m_languageCodes.size())
        Text1->setText(m_languageCodes[i]);
}

QString frmParams::storedValue(const QString& name) const
{
    return Database::Main().Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), name}}).toString();
}

// Everything happens in one transaction: the rights check, the normalising and the write, which
// applies only over the value read. After a clean write of LAUNDRY_REFRESH_DAYS, skip days are
// lowered to refresh minus one: refresh "5" and skip "7" give skip "4". skipDays holds the stored
// skip value even when it is unchanged.
frmParams::Saved frmParams::StoreTyped(Database& db, const QString& name, const QString& typed, const QString& read)
{
    const auto stored = [&](const QString& other) {
        return db.Scalar(QStringLiteral("SELECT paramValue FROM tblParams WHERE paramName = :pName"), {{QStringLiteral(":pName"), other}}).toString();
    };
    const QString table = QStringLiteral("tblParams"), key = QStringLiteral("paramName"), field = QStringLiteral("paramValue");
    Saved s;
    TransGuard guard(db, true);
    // A price entry asks the right on prices too; the rights are read once.
    const QVariant entry = db.Scalar(QStringLiteral("SELECT HotelParamsID FROM tblHotelParams WHERE HotelParamText = :pName"),
                                     {{QStringLiteral(":pName"), name}});
    if (!entry.isNull() && PriceEntries().contains(entry.toInt()))
        WriteRight::Require(db, {RightCode::PARAMS, RightCode::PRICES});
    else
        WriteRight::Require(db, {RightCode::PARAMS});
    // The checks read other parameters inside the same transaction.
    s.value = CheckValue(name, typed, stored);
    s.outcome = RowMerge::UpdateKeyed(db, table, key, name, {{field, s.value}}, {{field, read}});
    if (s.outcome.Clean() && name == QLatin1String("LAUNDRY_REFRESH_DAYS")) {
        const QString skip = stored(QStringLiteral("LAUNDRY_SKIP_DAYS"));
        s.skipDays = skip;
        if (Val(skip) > Val(s.value) - 1) {
            s.skipDays = Num(Val(s.value) - 1);
            RowMerge::UpdateKeyed(db, table, key, QStringLiteral("LAUNDRY_SKIP_DAYS"), {{field, s.skipDays}}, {{field, skip}});
        }
    }
    guard.Commit();
    return s;
}

// Returns true when navigation may go on and false when it must stop on the typing. A refused
// number restores the old value and still returns true. A conflict returns false and keeps the
// typing.
bool frmParams::SaveCurrent()
{
    if (!Current() || !m_dirty)
        return true;
    try {
        Record& r = m_records[m_current];
        // A typed number is taken whole or refused: one that does not fit is never stored cut or
        // wrapped; the entry keeps its value.
        QString refusal;
        // An empty number box skips this test and is stored as typed.
        if (r.type == kNumber && !Text1->text().trimmed().isEmpty()
            && !TypedNumber::Whole(Text1->text(), {0, TypedNumber::kMaxWhole}, &refusal, r.prompt)) {
            m_dirty = false;
            m_showing = true;
            Text1->setText(r.value);
            m_showing = false;
            Msg::Box(refusal, QStringLiteral("Parameters"), Msg::Ok, Msg::Warning);
            return true;
        }
        const Saved saved = StoreTyped(Database::Main(), r.name, Text1->text(), r.value);
        if (!saved.outcome.conflicts.isEmpty()) {
            // The typing stays in the editor and counts as typed over what is stored now.
            r.value = saved.outcome.conflicts.first().stored.toString();
            Msg::Box(RowMerge::HeldMessage(QStringLiteral("de parameter \"%1\"").arg(r.prompt), saved.outcome.conflicts,
                                           [](const QString&) { return QStringLiteral("Waarde"); }),
                     QStringLiteral("Parameters"), Msg::Ok, Msg::Warning);
            return false;
        }
        m_dirty = false;
        r.value = saved.value;
        // Keeps the skip-days record in step with what StoreTyped wrote.
        const int skip = IndexOfName(QStringLiteral("LAUNDRY_SKIP_DAYS"));
        if (skip >= 0 && !saved.skipDays.isEmpty())
            m_records[skip].value = saved.skipDays;
        m_showing = true;
        Text1->setText(saved.value);
        m_showing = false;
    } catch (const DbError& e) {
        // Nothing was stored: the typing stays in the editor, still to be saved.
        Msg::Box(QStringLiteral("De parameter \"%1\" werd niet bewaard; wat u typte, staat nog op het scherm.\n%2: %3")
                     .arg(m_records[m_current].prompt)
                     .arg(e.number)
                     .arg(e.description),
                 QStringLiteral("frmParams: SaveCurrent"), Msg::Ok, Msg::Critical);
        return false;
    }
    return true;
}

void frmParams::cmdClose_Click()
{
    // Set during the save so that ShowEditor does nothing meanwhile. close() then runs closeEvent
    // and Finish, whose second SaveCurrent finds nothing dirty.
    m_closing = true;
    const bool saved = SaveCurrent();
    m_closing = false;
    if (saved)
        close();
}

// m_closed makes it run once, so the cache and company data are reloaded once even when both done
// and closeEvent come through here.
bool frmParams::Finish()
{
    if (m_closed)
        return true;
    // A save held back or failed keeps the window open on the typing, however it was closed.
    if (!SaveCurrent())
        return false;
    m_closed = true;
    MParams::LoadParams();
    // The hotel's own data reach the caption and the next document at once.
    Global::LoadCompanyInfo();
    return true;
}

void frmParams::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmParams::closeEvent(QCloseEvent* e)
{
    if (!Finish()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// accept, reject and Escape end through done without a closeEvent, so they get the same
// save-or-stay rule.
void frmParams::done(int result)
{
    if (Finish())
        QDialog::done(result);
}
