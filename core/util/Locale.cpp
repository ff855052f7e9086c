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

QString ShortDate(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }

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
