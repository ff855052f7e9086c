/*
 * Caches tblDictionary in a hash keyed by upper-case code, and looks words up by the language
 * prefix plus the normalised code. A miss is answered with the default text or the code in proper
 * case, and is written once per load through mDbUpdate::AddWordToDictionary; m_added stops repeats
 * because the hash is not refreshed. CreateWords fills tblDictionary with NL_ words taken from
 * several tables, then copies every NL_ word to each other language, all inside one transaction.
 */
#include "core/settings/CDictionary.h"

#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/mDbUpdate.h"

#include <QGuiApplication>
#include <QRegularExpression>

CDictionary* gDictionary = nullptr;

namespace {
// A comma counts as a decimal point, so "1,5" is a number just as "1.5" is; surrounding blanks are
// ignored, and an all-blank text is not a number.
bool isNumeric(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}
}

void CDictionary::SetLanguageCode(const QString& code)
{
    m_language = code;
    Load();
}

void CDictionary::Load()
{
    // The cache is cleared first and marked loaded even without a database, so Text never retries
    // Load on every call.
    m_words.clear();
    m_added.clear();
    m_loaded = true;
    if (!gDB)
        return;
    try {
        const Recordset rs = gDB->Open(QStringLiteral("SELECT Code, [Text] FROM tblDictionary ORDER BY ID"));
        for (Recordset r = rs; !r.IsEOF(); r.MoveNext()) {
            const QString key = r.Text(QStringLiteral("Code")).toUpper();
            // Rows come in ID order and the first row of codes that match in upper case wins, so
            // an older row beats a later duplicate.
            if (!m_words.contains(key))
                m_words.insert(key, r.Text(QStringLiteral("Text")));
        }
    } catch (const DbError& e) {
        // A failing query leaves whatever words were read so far, possibly none, and later
        // look-ups then go through the miss path in Text.
        Global::LogDbError(e, QStringLiteral("CDictionary: Load"));
    }
}

QString CDictionary::NormaliseCode(const QString& wordCode)
{
    QString code = wordCode;
    // For example, "kooi 1" becomes "KOOI_1".
    code.replace(QLatin1Char(' '), QLatin1Char('_'));
    return code.toUpper();
}

QString CDictionary::ProperCase(const QString& wordCode)
{
    QString text = wordCode;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    text = text.toLower();
    // start is true at the beginning and after each white space, so only a letter right there is
    // raised: "KOOI_1" becomes "kooi 1" and then "Kooi 1", while a word that begins with a digit
    // stays in lower case.
    bool start = true;
    for (QChar& c : text) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return text;
}

QString CDictionary::Text(const QString& wordCode, const QString& defaultText)
{
    if (wordCode == QLatin1String("*"))
        return {};
    // A numeric code is returned trimmed and is never looked up or added.
    if (isNumeric(wordCode))
        return wordCode.trimmed();
    if (!m_loaded)
        Load();
    // For language NL and code "kooi 1", the key becomes "NL_KOOI_1".
    const QString code = NormaliseCode(wordCode);
    // Codes are kept in upper case, whatever case the language or the word was typed in.
    QString answer = m_words.value((m_language + QLatin1Char('_') + code).toUpper()).trimmed();
    if (answer.isEmpty()) {
        // A stored text holding only blanks is treated as a miss.
        answer = defaultText.isEmpty() ? ProperCase(code) : defaultText;
        // The cache is not reloaded, so remember what was added to write it once.
        if (gDB && !m_added.contains(code)) {
            // m_added holds the code without its language prefix, and Load clears it.
            m_added.insert(code);
            mDbUpdate::AddWordToDictionary(*gDB, code, answer);
        }
    }
    return answer.trimmed();
}

namespace Global {

void CreateWords()
{
    if (!gDB)
        return;
    Database& db = *gDB;
    // Every DbError is caught inside, so those paths all reach restoreOverrideCursor at the end.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto state = [](const QString& step) { SetStatusText(QStringLiteral("CreateWords"), step); };
    // A word is inserted only when no row matches its code; an error is logged and only that word
    // is skipped.
    auto addIfMissing = [&](const QString& code, const QString& text) {
        try {
            if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDictionary WHERE ") + db.CiEquals(QStringLiteral("Code"), QStringLiteral(":pCode")),
                          {{QStringLiteral(":pCode"), code}})
                    .toInt()
                == 0)
                db.Execute(QStringLiteral("INSERT INTO tblDictionary (Code, [Text]) VALUES (:pCode, :pText)"),
                           {{QStringLiteral(":pCode"), code}, {QStringLiteral(":pText"), text}});
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("Global: CreateWords"));
        }
    };
    struct Source {
        const char* step;
        const char* sql;
    };
    static const Source sources[] = {
        {"1", "SELECT Name AS W FROM tblCages WHERE ActiveID > 0"},
        {"1", "SELECT Name AS W FROM tblExtraItems WHERE ActiveID > 0"},
        {"2", "SELECT [Type] AS W FROM tblPayType"},
        {"3", "SELECT Name1 AS W FROM tblHires GROUP BY Name1 HAVING Name1 <> ''"},
        {"4", "SELECT [Type] AS W FROM tblCageTypes"},
    };
    try {
        // A word is looked up and added while no other desk adds it.
        TransGuard trans(db, true);
        for (const Source& s : sources) {
            state(QString::fromLatin1(s.step));
            try {
                Recordset rs = db.Open(QString::fromLatin1(s.sql));
                for (; !rs.IsEOF(); rs.MoveNext()) {
                    const QString name = rs.Text(QStringLiteral("W"));
                    // Numeric names are skipped because Text returns numbers without a look-up,
                    // and blank names give no word.
                    if (name.isEmpty() || isNumeric(name))
                        continue;
                    // The code is normalised but the text keeps the name's own case: "Kooi 1"
                    // gives code "NL_KOOI_1" with text "Kooi 1".
                    addIfMissing(QStringLiteral("NL_") + CDictionary::NormaliseCode(name), name);
                }
            } catch (const DbError& e) {
                Global::LogDbError(e, QStringLiteral("Global: CreateWords"));
            }
        }
        state(QStringLiteral("5"));
        try {
            Recordset langs = db.Open(QStringLiteral("SELECT Code FROM tblLanguage WHERE Code <> 'NL'"));
            // The Dutch rows are read once and rewound with MoveFirst for each language.
            Recordset dutch = db.Open(QStringLiteral("SELECT Code, [Text] FROM tblDictionary WHERE UPPER(SUBSTR(Code, 1, 3)) = 'NL_' ORDER BY ID"));
            for (; !langs.IsEOF(); langs.MoveNext()) {
                const QString lang = langs.Text(QStringLiteral("Code"));
                // mid(3) drops the three-character "NL_" prefix: for language EN, "NL_KOOI_1"
                // becomes "EN_KOOI_1" with the Dutch text.
                for (dutch.MoveFirst(); !dutch.IsEOF(); dutch.MoveNext())
                    addIfMissing(lang + QLatin1Char('_') + dutch.Text(QStringLiteral("Code")).mid(3), dutch.Text(QStringLiteral("Text")));
            }
        } catch (const DbError& e) {
            Global::LogDbError(e, QStringLiteral("Global: CreateWords"));
        }
        state(QStringLiteral("Done"));
        // Failures inside each step are logged without ending the run, so whatever the other steps
        // added is still committed.
        trans.Commit();
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("Global: CreateWords"));
    }
    QGuiApplication::restoreOverrideCursor();
}
}
