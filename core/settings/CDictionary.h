#pragma once
#include <QHash>
#include <QSet>
#include <QString>

class Database;

// The translation dictionary: tblDictionary cached for look-ups by word code in the current
// language. A missing word is added for every language so that it can be translated later.
class CDictionary {
public:
    // The current language; setting it reloads the cache.
    QString LanguageCode() const { return m_language; }
    void SetLanguageCode(const QString& code);
    // The text of a word code in the current language: "*" gives "", a number gives itself; a
    // missing or blank word gives the default text (else the code in proper case) and is added.
    QString Text(const QString& wordCode, const QString& defaultText = QString());
    // Rereads the table (at the first look-up and when the language is set).
    void Load();

    // A word code as stored: blanks to "_", upper case.
    static QString NormaliseCode(const QString& wordCode);
    // The code back as words in proper case ("KOOI_1" gives "Kooi 1").
    static QString ProperCase(const QString& wordCode);

private:
    QString m_language;
    bool m_loaded = false;
    QHash<QString, QString> m_words;  // upper-case code -> text
    QSet<QString> m_added;            // words added since the last load
};

extern CDictionary* gDictionary;

namespace Global {
// Collects the names of cages, extras, payment types, bill lines and cage types as Dutch words
// and copies every Dutch word into the other languages. Single failures are passed over.
void CreateWords();
}
