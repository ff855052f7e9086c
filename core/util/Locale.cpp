#include "core/util/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace BeLocale {
const QLocale& Locale()
{
    static const QLocale loc(QLocale::Dutch, QLocale::Belgium);
    return loc;
}

QString GeneralDate(const QDateTime& dt) { return dt.toString(u"dd/MM/yyyy HH:mm:ss"_s); }

QString ShortDate(const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1000 || y > 9999)
        return d.toString(u"dd/MM/yyyy"_s);
    // Written by hand: grids write thousands of dates, and the general format costs most of a fill.
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    const auto two = [&p](int v) {
        *p++ = QLatin1Char(char('0' + v / 10));
        *p++ = QLatin1Char(char('0' + v % 10));
    };
    two(day);
    *p++ = QLatin1Char('/');
    two(m);
    *p++ = QLatin1Char('/');
    two(y / 100);
    two(y % 100);
    return out;
}

bool UseEverywhere()
{
    QLocale::setDefault(Locale());
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance())
        return loaded;
    // qtbase holds the texts of the widgets and dialogs; the translator lives as long as the
    // application object.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(Locale(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        loaded = true;
    } else {
        delete qt;
    }
    return loaded;
}
}
