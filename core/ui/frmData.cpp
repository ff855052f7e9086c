/*
 * Edits tblDictionary one language at a time: a combo box of tblLanguage picks the language, and a
 * TableGrid shows the rows whose Code starts with that language's code and "_". Form_Load fills
 * the combo box once. Each show runs Form_Activate, which switches to NL unless there is unsaved
 * typing. Changing the language, finding new words and closing all save the grid through SaveAll
 * first and stop when it fails. Deleting a row removes the same word code under every language in
 * one transaction.
 */
#include "core/ui/frmData.h"

#include "core/settings/CDictionary.h"
#include "core/db/Database.h"
#include "core/db/SqlDialect.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/ui/TableGrid.h"
#include "core/app/Rights.h"
#include "core/db/TypedRows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmData::frmData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmData"));
    setWindowTitle(QStringLiteral("Vertalingen"));
    Frame1 = new QGroupBox(this);
    Frame1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    DBCombo1 = new QComboBox(Frame1);
    cmdCreate = new QPushButton(QStringLiteral("&Zoek nieuwe woorden"), Frame1);
    DBGrid1 = new QTableWidget(Frame1);
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Taal"), Frame1));
    top->addWidget(DBCombo1);
    top->addStretch();
    top->addWidget(cmdCreate);
    auto* frameBox = new QVBoxLayout(Frame1);
    frameBox->addLayout(top);
    frameBox->addWidget(DBGrid1);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Frame1);
    box->addWidget(cmdClose, 0, Qt::AlignRight);
    // At 15 twips per pixel, 6500 twips / 15 ≈ 433 pixels.
    setMinimumHeight(433);  // 6500 twips
    resize(720, 520);

    m_grid = new TableGrid(DBGrid1, QStringLiteral("tblDictionary"),
                           {{QStringLiteral("ID"), QStringLiteral("ID"), false},
                            {QStringLiteral("Code"), QStringLiteral("Code"), true},
                            {QStringLiteral("Text"), QStringLiteral("Tekst"), true}},
                           this);
    m_grid->windowName = QStringLiteral("frmData");
    m_grid->right = RightCode::TRANSLATE;
    // Word codes are kept in upper case; a code needs its own row.
    m_grid->transform = [](int column, const QString& v) { return column == 1 ? v.toUpper() : v; };
    m_grid->check = [](Database& db, qint64 id, const QVariantMap& row) {
        return TypedRows::Refusal(db, QStringLiteral("tblDictionary"), id, row, TypedRows::Word(), QStringLiteral("een woord"));
    };
    // The code is read whole; the text takes what it leaves.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // activated is emitted only for user choices, so the setCurrentIndex calls in this class do
    // not come back here.
    connect(DBCombo1, &QComboBox::activated, this, [this] { DBCombo1_Click(CurrentLanguage()); });
    connect(cmdCreate, &QPushButton::clicked, this, &frmData::cmdCreate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    Form_Load();
}

void frmData::Form_Load()
{
    try {
        if (!gDB)
            return;
        // Codes with a blank cannot be looked up; they are cleared out each time.
        gDB->Execute(QStringLiteral("DELETE FROM tblDictionary WHERE Code LIKE '% %'"));
        Recordset rs = gDB->Open(QStringLiteral("SELECT Code, Name FROM tblLanguage ORDER BY Name"));
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const QString name = rs.Text(QStringLiteral("Name"));
            // The combo box shows the name, or the code when the name is empty, and always carries
            // the code as item data.
            DBCombo1->addItem(name.isEmpty() ? rs.Text(QStringLiteral("Code")) : name, rs.Text(QStringLiteral("Code")));
        }
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmData"), QStringLiteral("Form_Load"), e.number, e.description);
    }
}

QString frmData::CurrentLanguage() const
{
    return DBCombo1->currentData().toString();
}

void frmData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// Runs on every show and always resets the view to NL, whatever language was shown last time.
void frmData::Form_Activate()
{
    // Words typed and not stored yet stay as they are on the screen.
    if (m_grid->HasTyping())
        return;
    // MatchFixedString matches strings case-insensitively, so an item with data "nl" is found as
    // well. When there is no NL item, the combo box index stays where it was, but the grid is
    // still loaded for NL.
    const int nl = DBCombo1->findData(QStringLiteral("NL"), Qt::UserRole, Qt::MatchFixedString);
    if (nl >= 0)
        DBCombo1->setCurrentIndex(nl);
    RefreshGrid(QStringLiteral("NL"));
}

void frmData::RefreshGrid(const QString& langCode)
{
    // Set before the database check, so m_shown follows the requested language even when nothing
    // could be loaded.
    m_shown = langCode;
    try {
        if (!gDB)
            return;
        m_grid->Load(QStringLiteral("SELECT ID, Code, [Text] FROM tblDictionary WHERE ") + gDB->CiLike(QStringLiteral("Code"), QStringLiteral(":pCode"))
                         + QStringLiteral(" ORDER BY Code"),
                     {{QStringLiteral(":pCode"), LikePattern(langCode + QLatin1Char('_'), false) + QLatin1Char('%')}});
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmData"), QStringLiteral("RefreshGrid"), e.number, e.description);
    }
}

void frmData::DBCombo1_Click(const QString& langCode)
{
    // Another language is shown only once the words typed are stored.
    if (!m_grid->SaveAll()) {
        // The user has already moved the combo box, so it is put back on the language still shown
        // with unsaved rows.
        const int shown = DBCombo1->findData(m_shown, Qt::UserRole, Qt::MatchFixedString);
        if (shown >= 0)
            DBCombo1->setCurrentIndex(shown);
        return;
    }
    // Selecting by code also serves callers that pass a language without touching the combo box.
    const int i = DBCombo1->findData(langCode, Qt::UserRole, Qt::MatchFixedString);
    if (i >= 0)
        DBCombo1->setCurrentIndex(i);
    RefreshGrid(langCode);
}

void frmData::done(int result)
{
    // Esc and the close button both end up here, so the dialog stays open while rows cannot be
    // saved.
    if (!m_grid->SaveAll())
        return;
    QDialog::done(result);
}

void frmData::cmdCreate_Click()
{
    // The words typed are written first: the list is read again afterwards.
    if (!m_grid->SaveAll())
        return;
    Global::CreateWords();
    RefreshGrid(CurrentLanguage());
}

bool frmData::DeleteRow(int row)
{
    const QString code = m_grid->Text(row, 1);
    // A row with id 0 has never been stored, so there is nothing to delete and no question is
    // asked.
    if (m_grid->RowId(row) == 0)
        return false;
    if (Msg::Box(QStringLiteral("Weet u zeker dat dit mag gewist worden ?"), QString(), Msg::Ok | Msg::Cancel,
                 Msg::Question)
        != Msg::Ok)
        return false;
    // The word code is what follows the language code and its "_".
    const QString word = code.mid(code.indexOf(QLatin1Char('_')) + 1);
    try {
        // Both the grid's delete and the delete across all languages run in this guard, which is
        // committed only after both succeed.
        TransGuard guard(*gDB, true);
        if (!m_grid->DeleteRow(row)) {
            Msg::Box(QStringLiteral("Dit woord werd intussen op een andere werkpost gewijzigd of gewist; er werd niets gewist."), QString(),
                     Msg::Ok, Msg::Warning);
            return false;
        }
        // For each language code L, Code || '_' || word is compared to Code through CiKey. With
        // languages NL and FR and the word HELLO, NL_HELLO and FR_HELLO are deleted.
        gDB->Execute(QStringLiteral("DELETE FROM tblDictionary WHERE ") + gDB->Dialect().CiKey(QStringLiteral("Code"))
                         + QStringLiteral(" IN (SELECT ")
                         + gDB->Dialect().CiKey(gDB->Concat({QStringLiteral("Code"), QStringLiteral("'_'"), QStringLiteral(":pCode")}))
                         + QStringLiteral(" FROM tblLanguage)"),
                     {{QStringLiteral(":pCode"), word}});
        guard.Commit();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmData"), QStringLiteral("DBGrid1_AfterDelete"), e.number, e.description);
    }
    // Reloads even after a database error, so the grid shows what the table holds now.
    m_grid->Reload();
    return true;
}

void frmData::keyPressEvent(QKeyEvent* e)
{
    // Delete acts only when the grid has focus and a row is current; every other key goes to the
    // dialog.
    if (e->key() == Qt::Key_Delete && DBGrid1->hasFocus() && DBGrid1->currentRow() >= 0) {
        DeleteRow(DBGrid1->currentRow());
        return;
    }
    QDialog::keyPressEvent(e);
}
