/*
 * Edits tblCountries and tblLanguage side by side, each through its own TableGrid with an
 * upper-casing transform and a TypedRows check that can refuse a row. Each show reloads both
 * grids, but only when neither has unsaved typing; closing saves both and stays open if either
 * save fails. The dialog filters focus events of both grids to clear the status text.
 */
#include "core/ui/frmData2.h"

#include "core/app/Global.h"
#include "core/ui/TableGrid.h"
#include "core/app/Rights.h"
#include "core/db/TypedRows.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {
// Language codes are upper case while they are typed, not only once they are stored.
class UpperCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line-edit editors get the hook; any other editor is returned untouched.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString& t) {
                const int cursor = line->cursorPosition();
                // setText moves the cursor to the end, so the typed position is restored
                // afterwards.
                line->setText(t.toUpper());
                line->setCursorPosition(cursor);
            });
        return editor;
    }
};
}

frmData2::frmData2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmData2"));
    setWindowTitle(QStringLiteral("Talen / Landen"));
    DBGrid1 = new QTableWidget(this);
    DBGrid2 = new QTableWidget(this);
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("LANDEN"), this), 0, 0);
    grid->addWidget(DBGrid1, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("TALEN"), this), 0, 1);
    grid->addWidget(DBGrid2, 1, 1);
    grid->addWidget(cmdClose, 2, 1, Qt::AlignRight);

    m_countries = new TableGrid(DBGrid1, QStringLiteral("tblCountries"),
                                {{QStringLiteral("ID"), QStringLiteral("ID"), false},
                                 {QStringLiteral("Code2"), QStringLiteral("Code2"), true},
                                 {QStringLiteral("Code3"), QStringLiteral("Code3"), true},
                                 {QStringLiteral("Code10"), QStringLiteral("Code"), true},
                                 {QStringLiteral("Name"), QStringLiteral("Naam"), true},
                                 {QStringLiteral("Nat"), QStringLiteral("Nationaliteit"), true}},
                                this);
    m_countries->windowName = QStringLiteral("frmData2");
    m_countries->right = RightCode::TRANSLATE;
    // Every country column is trimmed and upper-cased, names and nationality included: " belgië"
    // becomes "BELGIË".
    m_countries->transform = [](int, const QString& v) { return v.trimmed().toUpper(); };
    m_countries->check = [](Database& db, qint64 id, const QVariantMap& row) {
        return TypedRows::Refusal(db, QStringLiteral("tblCountries"), id, row, TypedRows::Country(), QStringLiteral("een land"));
    };
    m_languages = new TableGrid(DBGrid2, QStringLiteral("tblLanguage"),
                                {{QStringLiteral("ID"), QStringLiteral("ID"), false},
                                 {QStringLiteral("Code"), QStringLiteral("Code"), true},
                                 {QStringLiteral("Name"), QStringLiteral("Naam"), true}},
                                this);
    m_languages->windowName = QStringLiteral("frmData2");
    m_languages->right = RightCode::TRANSLATE;
    // Only the language code is trimmed and upper-cased; the name is kept as typed.
    m_languages->transform = [](int column, const QString& v) { return column == 1 ? v.trimmed().toUpper() : v; };
    m_languages->check = [](Database& db, qint64 id, const QVariantMap& row) {
        return TypedRows::Refusal(db, QStringLiteral("tblLanguage"), id, row, TypedRows::Language(), QStringLiteral("een taal"));
    };
    // Column 1 is the same code column the transform upper-cases, so what is typed already matches
    // what is stored.
    DBGrid2->setItemDelegateForColumn(1, new UpperCaseDelegate(DBGrid2));
    // Lets eventFilter see focus entering either grid.
    DBGrid1->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The countries have five columns to show, the languages two; the names take what is left.
    grid->setColumnStretch(0, 5);
    grid->setColumnStretch(1, 3);
    DBGrid1->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);  // the name
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    resize(1000, 560);
}

void frmData2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void frmData2::done(int result)
{
    // Both saves run before the check, so the languages are still saved when the countries fail,
    // and the reverse.
    const bool countries = m_countries->SaveAll();
    const bool languages = m_languages->SaveAll();
    if (!countries || !languages)
        return;
    QDialog::done(result);
}

void frmData2::Form_Activate()
{
    // Rows typed and not stored yet stay as they are on the screen.
    if (m_countries->HasTyping() || m_languages->HasTyping())
        return;
    // Restored after the try block, so a database error also gives the normal cursor back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_countries->Load(QStringLiteral("SELECT * FROM tblCountries ORDER BY Name"));
        m_languages->Load(QStringLiteral("SELECT * FROM tblLanguage ORDER BY Code"));
        // The keys and codes are short: their columns leave the room to the names.
        for (int c : {0, 1, 2, 3, 5})
            DBGrid1->resizeColumnToContents(c);
        for (int c : {0, 1})
            DBGrid2->resizeColumnToContents(c);
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmData2"), QStringLiteral("Form_Activate"), e.number, e.description);
    }
    QApplication::restoreOverrideCursor();
}

bool frmData2::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == DBGrid1 || watched == DBGrid2) && e->type() == QEvent::FocusIn)
        Global::SetStatusText(QString(), QString());
    return QDialog::eventFilter(watched, e);
}
