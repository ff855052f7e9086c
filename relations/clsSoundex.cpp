/*
 * Computes a phonetic code for a name so that spellings which sound alike give the same text.
 * Soundex first makes the name upper case and removes blanks, then rewrite applies the
 * letter-group table until no entry matches, then beginning changes the first letters, and last
 * each later character is coded through the table the constructor builds. The code is not cut to a
 * fixed length.
 */
#include "relations/clsSoundex.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Bounds of the coded range: '0' (48) to 'Z' (90), which is the 43 entries of m_codes.
constexpr char16_t kFirst = u'0';
constexpr char16_t kLast = u'Z';

// Tried in this order on every pass; only the first one found is applied, at its first place.
const std::array<std::pair<QLatin1StringView, QLatin1StringView>, 9> kRewrites{{
    {"ITE"_L1, "IGHT"_L1},
    {"YTE"_L1, "IGHT"_L1},
    {"DG"_L1, "G"_L1},
    {"TIA"_L1, "SHA"_L1},
    {"CHM"_L1, "M"_L1},
    {"DT"_L1, "T"_L1},
    {"CKS"_L1, "X"_L1},
    {"CK"_L1, "C"_L1},
    {"IJ"_L1, "Y"_L1},
}};

// Each pass applies only the first table entry found, at its first place, and then starts again
// from the top of the table; it stops after a pass in which no entry matched.
void rewrite(QString& s)
{
    for (;;) {
        bool applied = false;
        for (const auto& [from, to] : kRewrites) {
            const qsizetype at = s.indexOf(from);
            if (at >= 0) {
                s.replace(at, from.size(), to);
                applied = true;
                break;
            }
        }
        if (!applied)
            return;
    }
}

// Only the first matching case applies, and it runs on the text as rewrite left it; "PHILIP"
// becomes "FILIP", and "KAREL" becomes "CAREL".
void beginning(QString& s)
{
    const QString two = s.left(2);
    if (two == "PH"_L1 || two == "PF"_L1)
        s.replace(0, 2, u"F"_s);
    else if (two == "WR"_L1)
        s.replace(0, 2, u"R"_s);
    else if (two == "KN"_L1 || two == "PN"_L1)
        s.replace(0, 2, u"N"_s);
    else if (s.startsWith(u'X'))
        s[0] = u'Z';
    else if (s.startsWith(u'K'))
        s[0] = u'C';
}
}

clsSoundex::clsSoundex()
{
    // Digits code as themselves; letters outside the groups (the vowels, H, W, Y) and the signs
    // between '9' and 'A' keep an empty code and so add nothing.
    for (char16_t c = u'0'; c <= u'9'; ++c)
        m_codes[c - kFirst] = QString(QChar(c));
    const std::array<std::pair<const char*, const char*>, 6> groups{{
        {"BFPV", "1"}, {"CGJKQSXZ", "2"}, {"DT", "3"}, {"L", "4"}, {"MN", "5"}, {"R", "6"}}};
    for (const auto& [letters, code] : groups)
        for (const char* p = letters; *p; ++p)
            m_codes[*p - kFirst] = QString::fromLatin1(code);
}

QString clsSoundex::Soundex(const QString& iword) const
{
    QString s = iword.toUpper();
    s.remove(u' ');
    if (s.isEmpty())
        return QString();
    rewrite(s);
    beginning(s);
    // The first character stays as a letter; only the later ones are coded. Example: "Jansen"
    // gives J, then N→5, S→2, N→5, which is "J525".
    QString code(s.at(0));
    for (qsizetype i = 1; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        // A character outside '0'..'Z' is skipped. So is one equal to the character before it in
        // the rewritten text (not the code before it), which means "LL" adds the 4 only once.
        if (c < kFirst || c > kLast || s.at(i) == s.at(i - 1))
            continue;
        code += m_codes[c - kFirst];
    }
    return code;
}

QString clsSoundex::SoundexFirstWord(const QString& iword) const
{
    if (iword.isEmpty())
        return QString();
    // section(' ', 0, 0) gives the text before the first blank, or "" when the text starts with
    // one, and Soundex then answers "".
    return Soundex(iword.section(u' ', 0, 0));
}
