#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

class Database;

// Parameters of the availability sync (tblParams).
namespace AvailabilityKeys {
inline constexpr char WEB_PARTNERDAYS[] = "WEB_PARTNERDAYS";
inline constexpr char WEB_NOSYNC[] = "WEB_NOSYNC";
inline constexpr char WEB_LAST_FULL_UPDATE[] = "WEB_LAST_FULL_UPDATE";
inline constexpr char WEB_LAST_PARTIAL_UPDATE[] = "WEB_LAST_PARTIAL_UPDATE";
inline constexpr char WEB_LAST_SYNC[] = "WEB_LAST_SYNC";
// How the sync times are written into their parameters.
inline constexpr char kTimeFormat[] = "dd/MM/yyyy hh:mm:ss";
}

// A progress bar as the computation and the send move it; the window mirrors it on its bar.
struct SyncProgress {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    std::function<void(const SyncProgress&)> changed;
    void Set(int min, int max, int val)
    {
        minimum = min;
        maximum = max;
        value = val;
        if (changed)
            changed(*this);
    }
};

// An error of the computation, passed on with its source.
struct WebUpdateError : std::runtime_error {
    WebUpdateError(int number, const QString& description, const QString& source);
    int number;
    QString description;
    QString source;
};

// How many cages of each channel room the channel manager may still sell per day, computed on the
// workstation's temporary tables (tblWEBUpdate per cage type, tblWEBFinalUpdate per channel room),
// and the documents that carry it: output.xml with ranges of equal days, and request chunks that
// each fit in one request address. Only the channel manager's rooms take part.
class clsWebUpdate {
public:
    explicit clsWebUpdate(Database& db);

    // The bar to move; null is ignored.
    void prgBar(SyncProgress* bar) { m_bar = bar; }

    // Computes the availability of every mapped cage type: over the next WEB_DAYS days (allDates)
    // or over the days marked since the last changes-only send. Writes output.xml and answers its
    // text; "" when there is nothing to send (no file then). Throws WebUpdateError.
    QString UpdateStardekk(bool allDates);
    // The next request chunk, "" when every row was sent. Call after UpdateStardekk. Throws DbError.
    QString GetXml();

    // The last day the computation covered (full: today + WEB_DAYS - 1); invalid before one ran.
    QDate LastDay() const { return m_lastDay; }

    // One row of the result: a channel room's day with the value it is offered at.
    struct Row {
        QString room;
        QDate date;
        int value = 0;
    };
    // The offered value of a row: what is left to sell, never above the type's cap (an empty cap
    // offers nothing) and never below 0.
    static int Offered(qint64 toSell, const QVariant& maxToWeb);
    // The whole document (ranges of equal values per room) and one chunk document; the password
    // only when withPassword (the copies kept on disk hold none).
    static QString WholeDocument(const QList<Row>& rows, bool withPassword);
    static QString ChunkDocument(const QList<Row>& rows, bool withPassword);
    // The channel manager takes a chunk in the query of its request address: the whole address,
    // with the chunk percent-encoded as it travels, stays within this many characters.
    static constexpr int kAddressLimit = 2048;
    // The address before the chunk ("https://host/.../set_allotments.asp?xml="), as sent; the
    // chunks are cut to fit beside it. Until it is told, room for an address of 233 characters.
    void SetAddressLength(int length) { m_addressLength = length; }

    // The files kept of the last computation and send, in the program folder.
    static QString OutputPath(int chunk = 0);

private:
    void fill(bool allDates);
    QList<Row> readRows();
    void step(int value);

    Database& m_db;
    SyncProgress* m_bar = nullptr;
    QList<Row> m_rows;
    bool m_opened = false;
    int m_next = 0;
    int m_chunks = 0;
    int m_addressLength = 233;
    QDate m_lastDay;
};
