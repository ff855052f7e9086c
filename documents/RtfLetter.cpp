#include "documents/RtfLetter.h"

#include "documents/PlaceholderMatch.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace RtfLetter {
namespace {
struct Token {
    enum Kind { Text, Control, Open, Close, Raw } kind;
    QString raw;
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
    static const QSet<QString> s{u"par"_s, u"line"_s, u"tab"_s, u"cell"_s, u"row"_s, u"sect"_s, u"page"_s};
    return s;
}

QList<Token> tokenize(const QString& rtf)
{
    QList<Token> out;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = rtf[i];
        if (c == u'{') {
            out.append({Token::Open, u"{"_s});
            ++i;
        } else if (c == u'}') {
            out.append({Token::Close, u"}"_s});
            ++i;
        } else if (c == u'\\' && i + 1 < n && rtf[i + 1].isLetter() && rtf[i + 1].unicode() < 128) {
            qsizetype j = i + 1;
            while (j < n && rtf[j].isLetter() && rtf[j].unicode() < 128)
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && rtf[k] == u'-')
                ++k;
            while (k < n && rtf[k].isDigit())
                ++k;
            const QString param = rtf.mid(j, k - j);
            if (k < n && rtf[k] == u' ')
                ++k;
            QString raw = rtf.mid(i, k - i);
            i = k;
            out.append({Token::Control, raw});
            if (word == u"bin") {
                const qsizetype len = qMax<qsizetype>(0, param.toLongLong());
                out.append({Token::Raw, rtf.mid(i, len)});
                i += len;
            }
        } else if (c == u'\\' && i + 1 < n) {
            const qsizetype len = rtf[i + 1] == u'\'' ? 4 : 2;
            out.append({Token::Control, rtf.mid(i, len)});
            i += len;
        } else if (c == u'\r' || c == u'\n' || c == u'\\') {
            out.append({Token::Raw, QString(c)});
            ++i;
        } else {
            out.append({Token::Text, QString(c)});
            ++i;
        }
    }
    // A control word that ends without a blank gets one before text, so that a value beginning
    // with a digit or a letter never runs into it.
    for (qsizetype t = 0; t + 1 < out.size(); ++t)
        if (out[t].kind == Token::Control && out[t].raw.size() > 2 && out[t].raw[1].isLetter() && !out[t].raw.endsWith(u' ')
            && out[t + 1].kind == Token::Text && out[t + 1].raw[0].isLetterOrNumber())
            out[t].raw += u' ';
    return out;
}

// The indexes of the visible text tokens, in order.
QList<qsizetype> visible(const QList<Token>& tokens)
{
    QList<qsizetype> shown;
    QList<bool> hidden{false};
    bool groupStart = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Token::Open:
            hidden.append(hidden.last());
            groupStart = true;
            continue;
        case Token::Close:
            if (hidden.size() > 1)
                hidden.removeLast();
            break;
        case Token::Control:
            if (!hidden.last() && breaks().contains(t.raw.mid(1).trimmed()))
                shown.append(-1);  // a paragraph, line or cell end parts words
            if (groupStart) {
                QString word = t.raw.mid(1).trimmed();
                while (!word.isEmpty() && (word.back().isDigit() || word.back() == u'-'))
                    word.chop(1);
                if (word == u"*" || hiddenGroups().contains(word))
                    hidden.last() = true;
            }
            break;
        case Token::Text:
            if (!hidden.last())
                shown.append(i);
            break;
        case Token::Raw:
            break;
        }
        if (t.kind != Token::Raw)
            groupStart = false;
    }
    return shown;
}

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
    if (placeholder.isEmpty())
        return 0;
    QList<Token> tokens = tokenize(rtf);
    const QList<qsizetype> shown = visible(tokens);
    QString text;
    for (qsizetype i : shown)
        text += i < 0 ? u"\n"_s : tokens[i].raw;
    const QList<qsizetype> matches = PlaceholderMatch::FindAll(text, placeholder, wholeWord);
    if (matches.isEmpty())
        return 0;
    const QString escaped = Escape(value);
    for (qsizetype at : matches) {
        tokens[shown[at]].raw = escaped;
        for (qsizetype k = at + 1; k < at + placeholder.size(); ++k)
            tokens[shown[k]].raw.clear();
    }
    rtf.clear();
    for (const Token& t : tokens)
        rtf += t.raw;
    return int(matches.size());
}

QString VisibleText(const QString& rtf)
{
    const QList<Token> tokens = tokenize(rtf);
    QString text;
    for (qsizetype i : visible(tokens))
        text += i < 0 ? u"\n"_s : tokens[i].raw;
    return text;
}
}
