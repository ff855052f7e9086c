#pragma once
#include "channels/clsReservation.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QString>
#include <QStringList>

// Small pieces the channel fetches share.
namespace FetchSupport {

// What a channel sent as an id, fit for a log line: printable characters only, at most 40.
inline QString Shown(const QString& id)
{
    QString s;
    for (QChar c : id.left(40))
        s += c.isPrint() ? c : QLatin1Char('?');
    return s;
}

// The hourglass while a fetch runs (only where there is a screen).
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// What one fetch has to tell of the bookings of an answer, told once when the answer is done
// (after its transaction): one box in the window, none from the main window's timer, whose desk
// may be unattended, and a line in the error log. An answer of thousands of bookings is one box.
class Report {
public:
    explicit Report(QString procedure) : m_procedure(std::move(procedure)) {}
    const QString& Procedure() const { return m_procedure; }

    // A booking stored with what the reader noted of it (an element it does not know, ...).
    void Noted(const QString& booking, const QStringList& notes)
    {
        if (notes.isEmpty())
            return;
        const auto known = m_notedAt.constFind(booking);
        if (known != m_notedAt.constEnd()) {
            m_noted[*known] += QStringLiteral("; ") + notes.join(QStringLiteral("; "));
            return;
        }
        m_notedAt.insert(booking, m_noted.size());
        m_noted << booking + QStringLiteral(": ") + notes.join(QStringLiteral("; "));
    }
    // A booking not stored, and why (logged at once).
    void Refused(const QString& booking, const QString& why)
    {
        m_refused << booking + QStringLiteral(": ") + why;
        Global::LogStartupError(m_procedure + QStringLiteral(", niet overgenomen\t") + m_refused.last());
    }
    // The answer as a whole could not be read (logged at once).
    void Unreadable(const QString& why)
    {
        m_unreadable = why;
        Global::LogStartupError(m_procedure + QLatin1Char('\t') + why);
    }
    // A listed booking whose file is missing from the xml folder; the line says so and what is done.
    void Missing(const QString& line) { m_missing << line; }
    // What a fetch run inside this one (a missing file fetched again) has to tell: said in this
    // summary instead of a box of its own.
    void Told(const QString& text) { m_told << text; }
    bool IsEmpty() const { return m_unreadable.isEmpty() && m_refused.isEmpty() && m_noted.isEmpty() && m_missing.isEmpty() && m_told.isEmpty(); }

    // The summary in Dutch: the refused bookings, then the noted ones, at most kShown of each;
    // then the missing files and what the fetches of them told.
    QString Text() const
    {
        QStringList parts;
        if (!m_unreadable.isEmpty())
            parts << m_unreadable;
        if (!m_refused.isEmpty())
            parts << section(m_refused, QStringLiteral(" niet overgenomen:"));
        if (!m_noted.isEmpty())
            parts << section(m_noted, QStringLiteral(" met gegevens die het programma niet kent (zie het foutenlogboek):"));
        if (!m_missing.isEmpty())
            parts << lines(m_missing);
        if (!m_told.isEmpty())
            parts << lines(m_told);
        return parts.join(QStringLiteral("\n\n"));
    }

    // Tells the summary once: a box when the window fetched, and a line in the error log.
    void Tell(bool window, const QString& title) const
    {
        if (IsEmpty())
            return;
        QStringList counts;
        if (!m_unreadable.isEmpty())
            counts << QStringLiteral("antwoord onleesbaar");
        if (!m_refused.isEmpty())
            counts << bookings(m_refused.size()) + QStringLiteral(" niet overgenomen");
        if (!m_noted.isEmpty())
            counts << bookings(m_noted.size()) + QStringLiteral(" met onbekende gegevens");
        if (!m_missing.isEmpty())
            counts << QString::number(m_missing.size()) + (m_missing.size() == 1 ? QStringLiteral(" bestand ontbrak") : QStringLiteral(" bestanden ontbraken"));
        Global::LogStartupError(m_procedure + QLatin1Char('\t') + counts.join(QStringLiteral(", ")));
        if (window)
            Msg::Box(Text(), title, Msg::Ok, Msg::Warning);
    }

private:
    static constexpr int kShown = 10;
    static QString bookings(qsizetype n) { return QString::number(n) + (n == 1 ? QStringLiteral(" boeking") : QStringLiteral(" boekingen")); }
    static QString section(const QStringList& lines, const QString& heading)
    {
        QString s = bookings(lines.size()) + heading;
        for (qsizetype i = 0; i < lines.size() && i < kShown; ++i)
            s += QLatin1Char('\n') + lines[i];
        if (lines.size() > kShown)
            s += QStringLiteral("\n... en nog ") + QString::number(lines.size() - kShown);
        return s;
    }
    static QString lines(const QStringList& all)
    {
        QStringList shown = all.mid(0, kShown);
        if (all.size() > kShown)
            shown << QStringLiteral("... en nog ") + QString::number(all.size() - kShown);
        return shown.join(QLatin1Char('\n'));
    }

    QString m_procedure;
    QString m_unreadable;
    QStringList m_refused, m_noted, m_missing, m_told;
    QHash<QString, qsizetype> m_notedAt;  // a booking's line in m_noted
};

// A booking read once by a fetch before it is stored (check is set up for its channel): what
// the reader does not know goes into the summary, and a booking with numbers no booking can have
// is refused there (false: store nothing of it).
inline bool ReadOnce(clsReservation& check, XmlNodePtr booking, const QString& fileName, Report& report)
{
    QStringList notes;
    check.Check(booking, notes);
    if (!check.ImpossibleNumbers().isEmpty()) {
        report.Refused(fileName, check.ImpossibleNumbers().join(QStringLiteral("; ")));
        return false;
    }
    report.Noted(fileName, notes);
    return true;
}
}
