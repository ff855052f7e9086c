#pragma once
#include <QString>

// A phonetic code for a name, so that two spellings of a Dutch name that sound alike compare
// equal: Soundex with Dutch rewrite rules in front and without the cut to four characters.
// The codes are only ever compared with each other; nothing stores them.
class clsSoundex {
public:
    clsSoundex();
    // The code of a name: capitals, blanks removed, rewritten, then coded; "" for "".
    QString Soundex(const QString& iword) const;
    // The code of the text before the first blank ("" when the text begins with a blank).
    QString SoundexFirstWord(const QString& iword) const;

private:
    // Codes of the characters "0" .. "Z", indexed by character code minus 48.
    QString m_codes[43];
};
