/*
 * Implements the Rich Text filling with a tokenizer. Letter cuts the source into tokens that each
 * keep their place in it; layers() then splits the text outside hidden groups into one token per
 * character. It builds the shown text and the instruction text, whose characters map back to those
 * tokens. Replace searches both texts, gives the first matched token the escaped value and empties
 * the others. Written joins each token's own text or its source slice, so everything left
 * untouched comes out byte for byte. Letter keeps a reference to the source string, so it must not
 * outlive that string or see it change.
 */
#include "documents/RtfLetter.h"

#include "documents/PlaceholderMatch.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <vector>

using namespace Qt::StringLiterals;

namespace RtfLetter {
namespace {
// A piece of the source: its place in it; once replaced, its own text is kept beside.
struct Token {
    // Raw covers line ends, a backslash that is the last character, and the bytes after \bin; it
    // is copied out but never searched.
    enum Kind : quint8 { Text, Control, Open, Close, Raw } kind;
    // own is set once m_own holds this token's replacement; Written then writes that replacement
    // instead of the source slice.
    bool own = false;
    qsizetype at = 0, length = 0;
};

// Groups whose text the reader never sees.
const QSet<QString>& hiddenGroups()
{
    static const QSet<QString> s{u"fonttbl"_s, u"colortbl"_s, u"stylesheet"_s, u"info"_s, u"pict"_s, u"listtable"_s,
                                 u"listoverridetable"_s, u"rsidtbl"_s, u"generator"_s, u"themedata"_s,
                                 u"colorschememapping"_s, u"latentstyles"_s, u"datastore"_s, u"xmlnstbl"_s,
                                 u"filetbl"_s, u"revtbl"_s, u"object"_s, u"objdata"_s};
    return s;
}

const QSet<QString>& breaks()
{
    // Control words that end a paragraph, line, cell, row, section or page, or that put a tab; in
    // shown text each adds "\n" so that no match runs across them.
    static const QSet<QString> s{u"par"_s, u"line"_s, u"tab"_s, u"cell"_s, u"row"_s, u"sect"_s, u"page"_s};
    return s;
}

// The letter read once: its tokens, and the texts in which placeholders are looked for.
class Letter {
public:
    explicit Letter(const QString& rtf) : m_rtf(rtf) { tokenize(); }

    // The text the reader sees, and the text of the field instructions ({\*\fldinst ...}): one
    // character per text token, "\n" where a paragraph, line or cell end parts words.
    enum Layer { Shown, Instruction };
    const QString& Text(Layer l) const { return m_layers[l].text; }

    // Each match gives its first text token the escaped value and empties its other text tokens.
    // Control words and braces between those characters stay, so formatting inside a placeholder
    // is kept. Example: in "{\b Na}me" the placeholder "Name" becomes "{\b Jan}" with value "Jan":
    // "N" is written as "Jan", and "a", "m" and "e" as nothing.
    int Replace(const QString& placeholder, const QString& value, bool wholeWord)
    {
        if (placeholder.isEmpty())
            return 0;
        QString escaped;
        int count = 0;
        for (LayerText& layer : m_layers) {
            const QList<qsizetype> matches = PlaceholderMatch::FindAll(layer.text, placeholder, wholeWord);
            if (matches.isEmpty())
                continue;
            // The value is escaped once, and only when some layer has a match.
            if (escaped.isNull())
                escaped = Escape(value);
            for (qsizetype at : matches) {
                setOwn(layer.tokens[at], escaped);
                for (qsizetype k = at + 1; k < at + placeholder.size(); ++k)
                    setOwn(layer.tokens[k], QString());
                // A filled place is never found again, nor read as part of a word.
                for (qsizetype k = at; k < at + placeholder.size(); ++k)
                    layer.text[k] = QChar(0xFFFF);
            }
            count += int(matches.size());
        }
        return count;
    }

    // Joins every token in source order; the reserve assumes the result is about as long as the
    // source.
    QString Written() const
    {
        QString out;
        out.reserve(m_rtf.size());
        for (const Token& t : m_tokens)
            out += raw(t);
        return out;
    }

private:
    struct LayerText {
        QString text;
        QList<qsizetype> tokens;  // the token of each character; -1 for a word break
    };

    void setOwn(qsizetype token, const QString& text)
    {
        if (token < 0)
            return;
        m_tokens[size_t(token)].own = true;
        m_own.insert(token, text);
    }

    QStringView raw(const Token& t) const
    {
        // A token's index is its distance from the vector's start, which is the key setOwn stored
        // its text under.
        return t.own ? QStringView(*m_own.constFind(&t - m_tokens.data())) : QStringView(m_rtf).mid(t.at, t.length);
    }

    void add(Token::Kind kind, qsizetype at, qsizetype length) { m_tokens.push_back({kind, false, at, length}); }

    // A control word takes its letters, an optional "-" and digits, and one following blank.
    // Example: "\fs24 Hi" gives the control "\fs24 " (six characters) and the text "Hi".
    void tokenize()
    {
        const QString& rtf = m_rtf;
        const qsizetype n = rtf.size();
        m_tokens.reserve(size_t(n));
        for (qsizetype i = 0; i < n;) {
            const QChar c = rtf[i];
            if (c == u'{') {
                add(Token::Open, i++, 1);
            } else if (c == u'}') {
                add(Token::Close, i++, 1);
            } else if (c == u'\\' && i + 1 < n && rtf[i + 1].isLetter() && rtf[i + 1].unicode() < 128) {
                qsizetype j = i + 1;
                while (j < n && rtf[j].isLetter() && rtf[j].unicode() < 128)
                    ++j;
                const QStringView word = QStringView(rtf).mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && rtf[k] == u'-')
                    ++k;
                while (k < n && rtf[k].isDigit())
                    ++k;
                const QStringView param = QStringView(rtf).mid(j, k - j);
                if (k < n && rtf[k] == u' ')
                    ++k;
                add(Token::Control, i, k - i);
                i = k;
                // \bin's parameter counts the raw bytes that follow, bounded by what is left, so
                // binary data is never read as text or control words.
                if (word == u"bin") {
                    const qsizetype len = qBound<qsizetype>(0, param.toLongLong(), n - i);
                    add(Token::Raw, i, len);
                    i += len;
                }
            } else if (c == u'\\' && i + 1 < n) {
                // "\'hh" takes four characters and any other control symbol two, cut short at the
                // end of the source.
                const qsizetype len = qMin<qsizetype>(rtf[i + 1] == u'\'' ? 4 : 2, n - i);
                add(Token::Control, i, len);
                i += len;
            } else if (c == u'\r' || c == u'\n' || c == u'\\') {
                add(Token::Raw, i++, 1);
            } else if (!m_tokens.empty() && m_tokens.back().kind == Token::Text && m_tokens.back().at + m_tokens.back().length == i) {
                ++m_tokens.back().length;  // a run of text (a picture's data) is one piece
                ++i;
            } else {
                add(Token::Text, i++, 1);
            }
        }
        // layers() runs before the blank fix below, so the indices passed to setOwn are those of
        // the per-character tokens.
        layers();
        // A control word that ends without a blank gets one before text, so that a value beginning
        // with a digit or a letter never runs into it.
        for (size_t t = 0; t + 1 < m_tokens.size(); ++t) {
            const Token& a = m_tokens[t];
            // Example: "\b0" followed by "x" is written as "\b0 ", so a value "5" put in place of
            // "x" cannot become "\b05".
            if (a.kind != Token::Control || a.length <= 2 || !rtf[a.at + 1].isLetter() || rtf[a.at + a.length - 1] == u' ')
                continue;
            const Token& b = m_tokens[t + 1];
            if (b.kind == Token::Text && rtf[b.at].isLetterOrNumber())
                setOwn(qsizetype(t), rtf.mid(a.at, a.length) + u' ');
        }
    }

    // Sorts the text into the shown text and the field instructions, where each character becomes
    // a token of its own; the text of hidden groups stays in runs.
    void layers()
    {
        std::vector<Token> out;
        out.reserve(m_tokens.size());
        enum State { Seen, Hidden, Field };
        // One state per open group, with the top level Seen; a nested group inherits its parent's
        // state, and a "}" never pops the last entry.
        QList<State> state{Seen};
        bool groupStart = false, starred = false;
        for (qsizetype i = 0; i < qsizetype(m_tokens.size()); ++i) {
            const Token& t = m_tokens[size_t(i)];
            if (t.kind == Token::Text && state.last() != Hidden) {
                for (qsizetype k = 0; k < t.length; ++k) {
                    out.push_back({Token::Text, false, t.at + k, 1});
                    mark(state.last() == Seen ? Shown : Instruction, qsizetype(out.size()) - 1, m_rtf[t.at + k]);
                }
                groupStart = false;
                continue;
            }
            out.push_back(t);
            switch (t.kind) {
            case Token::Open:
                state.append(state.last());
                groupStart = true;
                starred = false;
                continue;
            case Token::Close:
                if (state.size() > 1) {
                    const State closed = state.takeLast();
                    // Closing a field instruction adds "\n" to the instruction text, so the
                    // instructions of two fields do not run together.
                    if (closed == Field && state.last() != Field)
                        mark(Instruction, -1, u'\n');
                }
                break;
            case Token::Control: {
                QString word = raw(t).mid(1).trimmed().toString();
                if (state.last() == Seen && breaks().contains(word))
                    mark(Shown, -1, u'\n');  // a paragraph, line or cell end parts words
                // groupStart holds from "{" until the first text or control token, so only the
                // group's first control word decides its kind; the digits and "-" of its parameter
                // are dropped first.
                if (groupStart) {
                    while (!word.isEmpty() && (word.back().isDigit() || word.back() == u'-'))
                        word.chop(1);
                    if (word == u"*") {
                        starred = true;
                        continue;  // the group's first control word is the next one
                    }
                    // fldinst turns only a shown group into a field; under a hidden group it stays
                    // hidden.
                    if (word == u"fldinst" && state.last() == Seen)
                        state.last() = Field;
                    else if (starred || hiddenGroups().contains(word))
                        state.last() = Hidden;
                    starred = false;
                }
                break;
            }
            case Token::Text:
            case Token::Raw:
                break;
            }
            // Line ends between "{" and the first control word do not end groupStart.
            if (t.kind != Token::Raw)
                groupStart = false;
        }
        m_tokens = std::move(out);
    }

    void mark(Layer l, qsizetype token, QChar c)
    {
        m_layers[l].tokens.append(token);
        m_layers[l].text += c;
    }

    // A reference to the caller's string: Letter copies nothing of the source.
    const QString& m_rtf;
    std::vector<Token> m_tokens;
    QHash<qsizetype, QString> m_own;  // the texts of the tokens replaced
    // Indexed by Layer: Shown, then Instruction.
    LayerText m_layers[2];
};
}

QString Escape(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            out += u"\\tab "_s;
        } else if (u == u'\r' || u == u'\n' || u == 11) {
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\\line "_s;
        } else if (u > 127) {
            out += u"\\u"_s + QString::number(qint16(u)) + u'?';
        } else if (u >= 32) {
            out += c;
        }
    }
    return out;
}

int Replace(QString& rtf, const QString& placeholder, const QString& value, bool wholeWord)
{
    // Replace is Fill with a single placeholder.
    return Fill(rtf, {{placeholder, value, wholeWord}});
}

int Fill(QString& rtf, const QList<Placeholder>& placeholders)
{
    int count = 0;
    QString written;
    {
        Letter letter(rtf);
        for (const Placeholder& p : placeholders)
            count += letter.Replace(p.name, p.value, p.wholeWord);
        // When no place was filled, rtf is left as it was and nothing is written out.
        if (count == 0)
            return 0;
        written = letter.Written();
    }
    rtf = written;
    return count;
}

QString VisibleText(const QString& rtf)
{
    Letter letter(rtf);
    return letter.Text(Letter::Shown);
}
}
