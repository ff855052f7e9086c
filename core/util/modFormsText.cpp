/*
 * Strips blanks and line breaks from both ends of a text and blanks beside its inner line breaks,
 * repeating every step until a whole pass changes nothing.
 */
#include "core/util/modFormsText.h"

namespace modForms {

QString TrimBlankLines(QString& text)
{
    // Line breaks are CR LF in stored texts and LF in the program's own edit fields.
    QString before;
    // Each pass removes only one leading and one trailing line break, so the loop handles several.
    // " \r\n a \r\n": pass one gives " a ", pass two "a", pass three changes nothing.
    do {
        before = text;
        while (text.startsWith(QLatin1Char(' ')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        if (text.startsWith(QLatin1String("\r\n")))
            text.remove(0, 2);
        else if (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // Both break forms are handled, since stored texts use CR LF.
        text.replace(QLatin1String("\n "), QLatin1String("\n"));
        text.replace(QLatin1String(" \r\n"), QLatin1String("\r\n"));
        text.replace(QLatin1String(" \n"), QLatin1String("\n"));
    } while (text != before);
    return text;
}

// Works on a copy, so the caller's text stays as it was.
QString TrimBlankLines(const QString& text)
{
    QString copy = text;
    return TrimBlankLines(copy);
}
}
