#pragma once
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "stays/modCampReservations.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>
#include <QtTest>
#include <algorithm>

// A small channel hotel made from a seed: two channel rooms of one cage type each and a type no
// channel offers, active and passive cages, stays arriving and leaving at midnight or noon (some
// of one afternoon, some with a linked cage, one cage's stays in reservations of every state),
// out-of-order periods, closing days (with and without ALLOWCLOSED), a reserve and a cap. The
// answer it is checked against is the take-over's own: NoDoubleRent for a booking of the cage.
namespace GeneratedChannelHotelDetail {
using namespace Qt::StringLiterals;
class GeneratedChannelHotel {
public:
    struct Room {
        QString id;  // the channel room
        QString type;
        qint64 typeId = 0;
        QList<qint64> cages;  // active and passive
        int reserve = 0;
        QVariant cap;
    };

    GeneratedChannelHotel(Database& db, quint32 seed, const QDate& today, int days) : m_db(db), m_rand(seed), m_today(today), m_days(days)
    {
        const QStringList states{u"X"_s, u"O"_s, u"R"_s, u"I"_s, u"U"_s, u"C"_s, u"N"_s};
        for (const QString& s : states)
            m_reservations << db.Insert(u"tblReservations"_s, {{u"ResState"_s, s}});
        int code = 0;
        for (int t = 0; t < 3; ++t) {
            Room r;
            r.type = u"GEN%1"_s.arg(t);
            r.id = t < 2 ? u"R%1"_s.arg(t) : QString();
            r.reserve = int(m_rand.bounded(3));
            r.cap = m_rand.bounded(5) == 0 ? QVariant() : QVariant(int(m_rand.bounded(1, 7)));
            r.typeId = db.Insert(u"tblCageTypes"_s, {{u"Type"_s, r.type}, {u"Reserve"_s, r.reserve}, {u"MaxToWeb"_s, r.cap},
                                                     {u"Stardekk"_s, t < 2 ? u"S%1"_s.arg(t) : QString()}});
            if (t < 2)
                db.Insert(u"tblWEBRoomTypes"_s, {{u"Provider"_s, u"Stardekk"_s}, {u"RoomType"_s, u"S%1"_s.arg(t)}, {u"ProviderRoomID"_s, r.id}});
            const int cages = int(m_rand.bounded(3, 6));
            for (int c = 0; c < cages; ++c) {
                const bool active = c > 0 || m_rand.bounded(2) == 0;
                const qint64 id = db.Insert(u"tblCages"_s, {{u"Name"_s, r.type + u"-"_s + QString::number(c)},
                                                             {u"Code"_s, u"K%1"_s.arg(++code)},
                                                             {u"Desc"_s, r.type},
                                                             {u"ActiveID"_s, active ? 1 : 0},
                                                             {u"CageTypeID"_s, r.typeId}});
                db.Insert(u"tblCagesSequence"_s, {{u"ItemsID"_s, id}, {u"Sequence"_s, code}});
                r.cages << id;
                m_cages << id;
            }
            m_rooms << r;
        }
        for (qint64 cage : m_cages)
            addStays(cage);
        // Out of order: whole days, some just before, on or after the days asked.
        for (int i = 0, n = int(m_rand.bounded(1, 4)); i < n; ++i) {
            const int first = int(m_rand.bounded(-2, m_days + 1));
            db.Insert(u"tblOutOfOrder"_s, {{u"ItemID"_s, m_cages[int(m_rand.bounded(m_cages.size()))]},
                                            {u"From"_s, day(first)},
                                            {u"To"_s, day(first + int(m_rand.bounded(3)))}});
        }
        for (int i = 0, n = int(m_rand.bounded(3)); i < n; ++i) {
            const int first = int(m_rand.bounded(m_days));
            db.Insert(u"tblClosedDates"_s, {{u"From"_s, day(first)}, {u"To"_s, day(first + int(m_rand.bounded(2)))}});
        }
        MParams::SetParam(u"ALLOWCLOSED"_s, seed % 2 ? u"YES"_s : u"NO"_s);
    }

    // The data rows of a test over generated hotels: a column "seed" with seeds 1..count.
    static void SeedRows(quint32 count)
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= count; ++seed)
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
    }

    const QList<Room>& Rooms() const { return m_rooms; }
    const QList<qint64>& Cages() const { return m_cages; }
    QDateTime Day(int n) const { return day(n); }

    // The cages of type that the take-over accepts for a stay from..to: NoDoubleRent lets the
    // stay be written (a passive cage it refuses itself).
    QList<qint64> Accepted(const Room& r, const QDateTime& from, const QDateTime& to) const
    {
        QList<qint64> out;
        for (qint64 cage : r.cages) {
            QString name, why;
            if (modCamp::NoDoubleRent(m_db, 0, cage, 0, name, 0, 0, from, to, &why, true))
                out << cage;
        }
        return out;
    }
    // What the channel may sell of room r on day n by the take-over's answer: the cages it accepts
    // for one night less the reserve, within the cap (none without one), never below 0.
    int Expected(const Room& r, int n) const
    {
        const int free = int(Accepted(r, day(n), day(n + 1)).size()) - r.reserve;
        const int cap = r.cap.isNull() ? 0 : r.cap.toInt();
        return std::max(0, std::min(free, cap));
    }

private:
    QDateTime day(int n, int hour = 0) const { return QDateTime(m_today.addDays(n), QTime(hour, 0)); }

    // Stays one after the other on a cage from a few days before today to past the last day:
    // arrivals and departures at midnight or noon, some of one afternoon, some back to back on
    // the same half day, a few with a linked cage.
    void addStays(qint64 cage)
    {
        int half = -int(m_rand.bounded(2, 12));  // half days from today 00:00
        while (half < 2 * (m_days + 2)) {
            half += int(m_rand.bounded(0, 5));
            int length = int(m_rand.bounded(1, 9));
            if (m_rand.bounded(6) == 0)
                length = 1;  // one afternoon (or one morning)
            const QDateTime from = day(0).addSecs(qint64(half) * 12 * 3600);
            const QDateTime to = day(0).addSecs(qint64(half + length) * 12 * 3600);
            qint64 linked = 0;
            if (m_rand.bounded(8) == 0)
                linked = m_cages[int(m_rand.bounded(m_cages.size()))];
            if (linked == cage)
                linked = 0;
            m_db.Insert(u"tblRents"_s, {{u"ResID"_s, m_reservations[int(m_rand.bounded(m_reservations.size()))]},
                                         {u"ItemID"_s, cage},
                                         {u"LinkItemID"_s, linked},
                                         {u"DateFrom"_s, from},
                                         {u"DateTo"_s, to},
                                         {u"AnimalCount"_s, 1}});
            half += length;
        }
    }

    Database& m_db;
    QRandomGenerator m_rand;
    QDate m_today;
    int m_days;
    QList<qint64> m_reservations;
    QList<qint64> m_cages;
    QList<Room> m_rooms;
};
}  // namespace GeneratedChannelHotelDetail
using GeneratedChannelHotelDetail::GeneratedChannelHotel;
