#include "core/db/Database.h"
#include "core/db/TextCheck.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageInWrite.h"
#include "core/app/MessageService.h"
#include "core/db/Schema.h"

#include <QAtomicInt>
#include <QMutex>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <ctime>
#include <unordered_map>

namespace {

Database::LockHandler& lockHandler()
{
    static Database::LockHandler handler;
    return handler;
}

Database::ConnectionHandler& connectionHandler()
{
    static Database::ConnectionHandler handler;
    return handler;
}

Database::CommitProbe& commitProbe()
{
    static Database::CommitProbe probe;
    return probe;
}

void tellConnection(bool lost, const QString& text, const QString& where);

void tellLost(const QString& where)
{
    tellConnection(true,
                   QStringLiteral("De verbinding met de databaseserver (%1) is verbroken. Bij de volgende bewerking wordt ze "
                                  "hersteld; wat op dat ogenblik bewaard werd, is niet bewaard en moet opnieuw gebeuren.")
                       .arg(where),
                   where);
}

void tellConnection(bool lost, const QString& text, const QString& where)
{
    if (connectionHandler()) {
        connectionHandler()(lost, text);
        return;
    }
    Global::HandleError(DbErr::ConnectionLost, text, QStringLiteral("Database"), QStringLiteral("Database: Connection"), where, Global::ModeLog);
    Msg::Box(text, QStringLiteral("TavoDierenHotel"), Msg::Ok, lost ? Msg::Warning : Msg::Information);
}


QVariant bindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(DbDateText(v.toDateTime()));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(DbDateText(v.toDate()));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        if (IsInvalidText(v.toString()))
            throw DbError(DbErr::InvalidText, QStringLiteral("Een tekst bevat een ongeldig teken (een NUL-teken of een onvolledig teken) "
                                                             "en wordt niet bewaard. Verwijder het teken en probeer opnieuw."));
        return v;
    default:
        return v;
    }
}

// What one index entry holds on either engine, with room to spare (PostgreSQL's limit is near
// 2700 bytes; SQLite has none, so the same limit is kept there).
constexpr qsizetype kMaxIndexedBytes = 2000;

bool isIndexed(const SchemaTable& t, const QString& field)
{
    if (t.primaryKey.contains(field, Qt::CaseInsensitive))
        return true;
    for (const SchemaIndex& ix : t.indexes)
        if (ix.fields.contains(field, Qt::CaseInsensitive))
            return true;
    return false;
}

// A field of a declared table, checked before its value is bound: it must exist, and a text for a
// field that has an index must fit in an index entry.
void checkField(const SchemaTable& t, const QString& field, const QVariant& value)
{
    if (!t.HasField(field))
        throw DbError(DbErr::FieldNotFound, QStringLiteral("Het veld '%1' bestaat niet in '%2'.").arg(field, t.name));
    if (value.typeId() != QMetaType::QString || !isIndexed(t, field))
        return;
    const qsizetype bytes = value.toString().toUtf8().size();
    if (bytes > kMaxIndexedBytes)
        throw DbError(DbErr::TooLong, QStringLiteral("De waarde voor het veld '%1' is te lang (%2 bytes): een veld waarop gezocht wordt, "
                                                     "houdt ten hoogste %3 bytes. Maak de tekst korter.")
                                          .arg(field)
                                          .arg(bytes)
                                          .arg(kMaxIndexedBytes));
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("tavo_%1").arg(counter.fetchAndAddRelaxed(1));
}

// Tells a statement that returns rows from one that does not, for the savepoint wrapper.

// A second handle on the same statement and its result (copies share them).
QSqlQuery share(const QSqlQuery& query)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QSqlQuery copy(query);
    QT_WARNING_POP
    return copy;
}

// The prepared statements a connection keeps, by their text, with the names bound on their first
// run (a later run that leaves one out binds it to Null, as a fresh statement would have it). A
// server parses and plans a statement once, and each prepare or drop would cost a round trip; the
// file engine would parse the editor's and the board's statements anew at every open. A kept
// statement of the file engine is reset after each run (every row read, or its failure), so it
// holds no lock between runs.
struct KeptStatements {
    struct Entry {
        QSqlQuery query;
        QStringList names;
        quint64 used = 0;
        // The file's schema when a statement that reads every column was prepared (the file
        // engine only; empty for the others).
        QString schema;
    };
    // Enough for every statement of a working day; texts made anew each time (lists of ids of
    // varying length) push the least used out.
    static constexpr size_t kMax = 256;
    std::unordered_map<QString, Entry> entries;
    quint64 clock = 0;
    // The engine refused a kept statement whose tables changed shape: run it once more, prepared anew.
    bool replan = false;
    // The savepoint of the last statement in the open transaction is still there: the next
    // statement releases it in the round trip that makes its own, and the end of the transaction
    // (or of the level it was made in) takes it along.
    bool statementSavepoint = false;
    // A statement that may have changed something ran after that savepoint was made: going back
    // to it would undo more than the next statement, so the next one needs a savepoint of its own.
    bool savepointPassed = false;
    QString stale;
    // The file engine's schema versions (of the file, of the temporary tables) and the file's as
    // this connection last knew it.
    QSqlQuery schemaQuery[2];
    bool schemaPrepared = false;
    QString fileSchema;

    Entry& Add(const QString& text, const QSqlQuery& query)
    {
        if (entries.size() >= kMax) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->second.used < oldest->second.used)
                    oldest = it;
            entries.erase(oldest);
        }
        Entry& e = entries[text];
        e.query = share(query);
        e.used = ++clock;
        return e;
    }

    // The schema of the file and of its temporary tables as one text, empty when unknown. The
    // file engine prepares a statement on the tables as this connection last read them, though
    // another desk may have added a column since, and the driver sizes a row by the columns the
    // statement had before it ran: a table that gained a column elsewhere is read again here
    // first.
    QString SchemaOf(const QSqlDatabase& handle)
    {
        if (!schemaPrepared) {
            schemaPrepared = true;
            for (int i = 0; i < 2; ++i) {
                schemaQuery[i] = QSqlQuery(handle);
                schemaQuery[i].setForwardOnly(true);
                if (!schemaQuery[i].prepare(i == 0 ? QStringLiteral("PRAGMA main.schema_version") : QStringLiteral("PRAGMA temp.schema_version")))
                    schemaQuery[i] = QSqlQuery();
            }
        }
        QString versions[2];
        for (int i = 0; i < 2; ++i) {
            QSqlQuery& q = schemaQuery[i];
            if (q.lastQuery().isEmpty() || !q.exec() || !q.next())
                return {};
            versions[i] = q.value(0).toString();
            q.finish();
        }
        if (versions[0] != fileSchema) {
            QSqlQuery reread(handle);
            if (!reread.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE 0")))
                return {};
            fileSchema = versions[0];
        }
        return versions[0] + QLatin1Char('.') + versions[1];
    }
};

// Whether a statement reads every column of a table ("*", "T.*"): the number of columns it answers
// then follows the table.
bool readsEveryColumn(const QString& sql)
{
    static const QRegularExpression star(QStringLiteral("(?:\\bSELECT|,)\\s*(?:[\"\\[]?[A-Za-z_][A-Za-z0-9_]*[\"\\]]?\\.)?\\*"),
                                         QRegularExpression::CaseInsensitiveOption);
    return sql.contains(QLatin1Char('*')) && star.match(sql).hasMatch();
}

// Per connection; dropped when it closes or is made again. Connections of other threads (a
// second workstation in a test) find theirs under a lock; each uses its own alone.
struct KeptByConnection {
    QMutex lock;
    std::unordered_map<const Database*, KeptStatements> all;
};

KeptByConnection& keptByConnection()
{
    // Never destroyed: a connection still open at exit keeps its statements until the process ends.
    static auto* kept = new KeptByConnection;
    return *kept;
}

KeptStatements& keptStatements(const Database* db)
{
    KeptByConnection& k = keptByConnection();
    QMutexLocker locker(&k.lock);
    return k.all[db];
}

// A plain read: going back to a savepoint made before it undoes nothing else (no row locks,
// advisory locks, counters, settings or tables made by it).
bool readsOnly(const QString& sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression effects(
        QStringLiteral("\\bFOR\\s+(UPDATE|SHARE|NO\\s+KEY|KEY)\\b|\\bINTO\\b|advisory|nextval|setval|set_config|tavo_|;"),
        QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !effects.match(sql).hasMatch();
}

// An insert, update or delete of a table the workstations share; the connection's own temporary
// tables are no other workstation's business.
bool writesSharedRows(const QString& sql)
{
    static const QRegularExpression write(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+([A-Za-z_][\\w.]*|\\[\\w+\\])"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    if (!m.hasMatch())
        return false;
    const SchemaTable* t = Schema::Find(m.captured(1));
    return t && !t->temporary && !t->ownRows;
}

// Where the main connection was writing and no longer is, the messages kept meanwhile are shown.
void writeMayHaveEnded(const Database& db, bool wasWriting)
{
    if (wasWriting && !db.HoldsWriteLock() && gDB == &db)
        Msg::ShowKept();
}

void releaseStatementSavepoint(const Database& db)
{
    bool& held = keptStatements(&db).statementSavepoint;
    if (!held)
        return;
    held = false;
    QSqlQuery q(db.Handle());
    q.exec(QStringLiteral("RELEASE SAVEPOINT tavo_stmt"));
}

void dropKeptStatements(const Database* db)
{
    KeptByConnection& k = keptByConnection();
    std::unordered_map<const Database*, KeptStatements>::node_type gone;
    {
        QMutexLocker locker(&k.lock);
        gone = k.all.extract(db);
    }
}
}  // namespace

namespace DbErr {
bool IsLockConflict(int number)
{
    return number == CouldNotUpdate || number == RecordLocked || number == CouldNotLock || number == CouldNotLockTable;
}
}

QString StripInvalidText(const QString& text)
{
    if (!IsInvalidText(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull() || c.isLowSurrogate())
            continue;
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            }
            continue;
        }
        out += c;
    }
    return out;
}

bool IsInvalidText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull() || c.isLowSurrogate())
            return true;
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return true;
            ++i;
        }
    }
    return false;
}

DbError::DbError(int n, const QString& d, const QString& s)
    : std::runtime_error(QStringLiteral("%1: %2").arg(n).arg(d).toStdString()), number(n), description(d), sql(s)
{
}

// ---------------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset(QStringList names, std::vector<QVariantList> rows)
    : m_names(std::move(names)), m_rows(std::move(rows)), m_pos(0), m_open(true)
{
}

int Recordset::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::Value(int index) const
{
    if (IsEOF() || IsBOF() || index < 0 || index >= m_names.size())
        return {};
    return m_rows[static_cast<size_t>(m_pos)].value(index);
}

QVariant Recordset::Value(const QString& name) const { return Value(FieldIndex(name)); }

bool Recordset::IsNull(const QString& name) const { return Value(name).isNull(); }

QString Recordset::Text(const QString& name) const
{
    const QVariant v = Value(name);
    return v.isNull() ? QString() : v.toString();
}

qint64 Recordset::Long(const QString& name) const
{
    const QVariant v = Value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

double Recordset::Dbl(const QString& name) const
{
    const QVariant v = Value(name);
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok ? d : 0.0;
}

bool Recordset::Bool(const QString& name) const
{
    const QVariant v = Value(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d != 0.0;
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("t");
}

QDateTime Recordset::Date(const QString& name) const { return DbParseDate(Value(name)); }

bool Recordset::FindFirst(const std::function<bool(const Recordset&)>& test)
{
    const int keep = m_pos;
    for (m_pos = 0; m_pos < RecordCount(); ++m_pos) {
        if (test(*this)) {
            m_noMatch = false;
            return true;
        }
    }
    m_pos = keep;
    m_noMatch = true;
    return false;
}

bool Recordset::FindFirst(const QString& field, const QVariant& value)
{
    const int idx = FieldIndex(field);
    return FindFirst([&](const Recordset& rs) {
        const QVariant v = rs.Value(idx);
        if (v.isNull() || value.isNull())
            return v.isNull() && value.isNull();
        bool a = false, b = false;
        const double dv = v.toDouble(&a), dw = value.toDouble(&b);
        if (a && b)
            return dv == dw;
        return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Dates

QString DbDateText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DbDateText(const QDate& d)
{
    if (!d.isValid())
        return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

namespace {
// "yyyy-MM-dd HH:mm:ss" (or with a T), exactly; invalid for anything else.
QDateTime parseStoredForm(const QString& s)
{
    if (s.size() < 19)
        return {};
    const QChar* c = s.constData();
    int n[6] = {};
    static constexpr int kStart[6] = {0, 5, 8, 11, 14, 17};
    static constexpr int kLength[6] = {4, 2, 2, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        for (int i = kStart[f]; i < kStart[f] + kLength[f]; ++i) {
            const char16_t d = c[i].unicode();
            if (d < u'0' || d > u'9')
                return {};
            n[f] = n[f] * 10 + (d - u'0');
        }
    }
    if (c[4] != u'-' || c[7] != u'-' || (c[10] != u' ' && c[10] != u'T') || c[13] != u':' || c[16] != u':')
        return {};
    const QDate date(n[0], n[1], n[2]);
    const QTime time(n[3], n[4], n[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// Every date in local time goes through the C library, which without TZ looks at the zone file
// again for each one (a file status call per value: most of the time it takes to show a
// reservation's lines). Naming the same file once keeps the zone and drops those calls.
[[maybe_unused]] const bool kZoneNamed = [] {
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    return true;
}();
}  // namespace

QDateTime DbParseDate(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return QDateTime(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // The stored form is read digit by digit: the general parser is many times slower, which shows
    // wherever years of stays are listed. Anything else goes the general way.
    if (const QDateTime dt = parseStoredForm(s); dt.isValid())
        return dt;
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString LikePattern(const QString& userText, bool wildcards)
{
    QString out;
    out.reserve(userText.size() + 4);
    for (const QChar c : userText) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (wildcards && c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (wildcards && c == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Database

Database::~Database() { Close(); }

Database& Database::Main()
{
    if (!gDB)
        throw DbError(DbErr::CannotOpen, QStringLiteral("De database is niet geopend."));
    return *gDB;
}

std::unique_ptr<Database> Database::OpenSqlite(const QString& path)
{
    std::unique_ptr<Database> db(new Database);
    db->m_dialect = &SqlDialect::Sqlite();
    db->m_connection = nextConnectionName();
    db->m_path = path;
    const bool inMemory = path == QLatin1String(":memory:");
    if (!inMemory) {
        // A file that should hold a hotel but does not is reported and left as it is: opening it
        // would make it an empty database.
        const QString problem = db->m_dialect->FileProblem(path);
        if (!problem.isEmpty())
            throw DbError(DbErr::CannotOpen, QStringLiteral("Het databankbestand '%1' kan niet gebruikt worden: %2. Het bestand blijft "
                                                            "onaangeroerd; zet een backup terug of kies een andere datamap.")
                                                 .arg(QDir::toNativeSeparators(path), problem));
        if (!QFile::exists(path)) {
            QFile made(path);
            if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                made.setPermissions(kOwnerOnly);
        }
    }
    {
        QSqlDatabase q = QSqlDatabase::addDatabase(db->m_dialect->DriverName(), db->m_connection);
        q.setDatabaseName(path);
        q.setConnectOptions(db->m_dialect->ConnectOptions());
        if (!q.open()) {
            const QString msg = QStringLiteral("De database '%1' kan niet geopend worden: %2").arg(path, q.lastError().text());
            db->Close();
            throw DbError(DbErr::CannotOpen, msg, {});
        }
    }
    db->m_dialect->StartSession(*db);
    if (!inMemory)
        ProtectDatabaseFiles(path);
    return db;
}

std::unique_ptr<Database> Database::OpenSqliteToLook(const QString& path)
{
    std::unique_ptr<Database> db(new Database);
    db->m_dialect = &SqlDialect::Sqlite();
    db->m_connection = nextConnectionName();
    db->m_path = path;
    db->m_readOnly = true;
    const QString problem = db->m_dialect->FileProblem(path);
    if (!problem.isEmpty() || !QFile::exists(path))
        throw DbError(DbErr::CannotOpen, QStringLiteral("Het databankbestand '%1' kan niet gebruikt worden: %2. Het bestand blijft "
                                                        "onaangeroerd; zet een backup terug of kies een andere datamap.")
                                             .arg(QDir::toNativeSeparators(path), problem.isEmpty() ? QStringLiteral("het ontbreekt") : problem));
    {
        QSqlDatabase q = QSqlDatabase::addDatabase(db->m_dialect->DriverName(), db->m_connection);
        q.setDatabaseName(path);
        q.setConnectOptions(db->m_dialect->ConnectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
        if (!q.open()) {
            const QString msg = QStringLiteral("De database '%1' kan niet geopend worden: %2").arg(path, q.lastError().text());
            db->Close();
            throw DbError(DbErr::CannotOpen, msg, {});
        }
    }
    db->m_dialect->StartSession(*db);
    return db;
}

void ProtectDatabaseFiles(const QString& path)
{
    // The engine gives its journal files the mode of the database file.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile f(path + suffix);
        if (f.exists() && f.permissions() != kOwnerOnly)
            f.setPermissions(kOwnerOnly);
    }
}

std::unique_ptr<Database> Database::OpenPostgres(const PgConfig& c)
{
    std::unique_ptr<Database> db(new Database);
    db->m_dialect = &SqlDialect::Postgres();
    db->m_connection = nextConnectionName();
    db->m_path = QStringLiteral("postgresql://%1@%2:%3/%4").arg(c.user, c.host).arg(c.port).arg(c.database);
    db->m_schema = c.schema;
    {
        QSqlDatabase q = QSqlDatabase::addDatabase(db->m_dialect->DriverName(), db->m_connection);
        q.setHostName(c.host);
        q.setPort(c.port);
        q.setDatabaseName(c.database);
        q.setUserName(c.user);
        q.setPassword(c.password);
        q.setConnectOptions(db->m_dialect->ConnectOptions());
        if (!q.open()) {
            // The driver's text can hold the connection string but never the password we set.
            const QString msg = QStringLiteral("De databaseserver %1:%2 (database '%3') weigert de verbinding: %4")
                                    .arg(c.host)
                                    .arg(c.port)
                                    .arg(c.database, q.lastError().databaseText().trimmed());
            db->Close();
            throw DbError(DbErr::CannotOpen, msg, {});
        }
    }
    db->m_dialect->StartSession(*db);
    return db;
}

QSqlDatabase Database::Handle() const { return QSqlDatabase::database(m_connection, false); }

bool Database::IsOpen() const { return !m_connection.isEmpty() && Handle().isOpen(); }

void Database::Close()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase q = Handle();
        if (q.isOpen()) {
            while (m_transLevel > 0) {
                // Closing with open levels commits them, as the program always has on exit.
                try {
                    CommitTrans();
                } catch (const DbError& e) {
                    Global::LogDbError(e, QStringLiteral("Database: Close"));
                    const bool wasWriting = HoldsWriteLock();
                    m_transLevel = 0;
                    m_writeLockLevel = 0;
                    writeMayHaveEnded(*this, wasWriting);
                }
            }
            m_undo.clear();
            dropKeptStatements(this);
            q.close();
        }
    }
    dropKeptStatements(this);
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    if (gDB == this)
        gTransLevel = 0;
}

void Database::SetLockHandler(LockHandler handler) { lockHandler() = std::move(handler); }

void Database::SetConnectionHandler(ConnectionHandler handler) { connectionHandler() = std::move(handler); }

void Database::SetCommitProbe(CommitProbe probe) { commitProbe() = std::move(probe); }

void Database::OnRollback(std::function<void()> undo)
{
    if (m_transLevel > 0 && undo)
        m_undo.emplace_back(m_transLevel, std::move(undo));
}

bool Database::MadeOnConnection(const QString& name)
{
    EnsureConnected(QString());
    return m_madeOnConnection.contains(name);
}

void Database::NoteMadeOnConnection(const QString& name)
{
    m_madeOnConnection.insert(name);
    OnRollback([this, name] { m_madeOnConnection.remove(name); });
}

void Database::UndoFrom(int level)
{
    std::vector<std::function<void()>> run;
    while (!m_undo.empty() && m_undo.back().first >= level) {
        run.push_back(std::move(m_undo.back().second));
        m_undo.pop_back();
    }
    for (const auto& undo : run)
        undo();
}

void Database::EnsureConnected(const QString& sql)
{
    if (m_connection.isEmpty() || (!m_lost && m_dialect->HasFile() && !Handle().isOpen()))
        throw DbError(DbErr::CannotOpen, QStringLiteral("De database is niet geopend."), sql);
    if (!m_lost && !Handle().isOpen()) {
        // The driver closes a server connection that broke; no statement of ours saw it break.
        m_lost = true;
        tellLost(m_path);
    }
    if (!m_lost)
        return;
    if (m_transLevel > 0)
        throw DbError(DbErr::ConnectionLost,
                      QStringLiteral("De verbinding met de databaseserver is verbroken: de lopende bewerking is teruggedraaid en niet bewaard."),
                      sql);
    // Outside a transaction nothing is pending: a new connection with the session's settings. The
    // kept statements went with the old one.
    dropKeptStatements(this);
    QSqlDatabase h = Handle();
    h.close();
    if (!h.open())
        throw DbError(DbErr::ConnectionLost,
                      QStringLiteral("De verbinding met de databaseserver is verbroken en kan nog niet hersteld worden: %1")
                          .arg(h.lastError().databaseText().trimmed()),
                      sql);
    m_lost = false;
    // The work tables went with the old connection; each is made again when next used.
    m_madeOnConnection.clear();
    m_dialect->StartSession(*this);
    tellConnection(false, QStringLiteral("De verbinding met de databaseserver (%1) is hersteld.").arg(m_path), m_path);
}

void Database::ConnectionBroke(const QString& sql)
{
    const bool inTransaction = m_transLevel > 0;
    if (!m_lost) {
        m_lost = true;
        tellLost(m_path);
    }
    throw DbError(DbErr::ConnectionLost,
                  inTransaction ? QStringLiteral("De verbinding met de databaseserver is verbroken: de lopende bewerking is teruggedraaid en niet bewaard.")
                                : QStringLiteral("De verbinding met de databaseserver is verbroken: de bewerking is niet uitgevoerd."),
                  sql);
}

QString Database::QuoteIdentifier(const QString& name) const
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    n = m_dialect->FoldIdentifier(n);
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString Database::PrepareSql(const QString& sql) const
{
    QString out;
    out.reserve(sql.size() + 8);
    bool inString = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (inString) {
            out += c;
            if (c == QLatin1Char('\''))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inString = true;
            out += c;
        } else if (c == QLatin1Char('[')) {
            const int end = sql.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                out += c;
                continue;
            }
            out += QuoteIdentifier(sql.mid(i + 1, end - i - 1));
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
// The error a failed statement (or a read that failed part way) is reported with.
DbError failedStatement(const QSqlError& e, const SqlDialect& dialect, bool connectionOpen, const QString& sql)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    int number = dialect.MapError(e);
    // The driver closes a server connection once it saw it break; later statements then fail
    // without a server error of their own.
    if (number == DbErr::Generic && !dialect.HasFile() && !connectionOpen)
        number = DbErr::ConnectionLost;
    if (number == DbErr::TooLong)
        text = QStringLiteral("Een waarde is te lang voor een veld waarop gezocht wordt. Maak de tekst korter. (%1)").arg(text);
    else if (const QString told = dialect.LockConflictText(e); !told.isEmpty())
        text = QStringLiteral("%1 (%2)").arg(told, text);
    return DbError(number, text, sql);
}
}  // namespace

void Database::PrepareAndRun(QSqlQuery& q, const QString& sql, const Params& params, bool forward)
{
    const QString prepared = PrepareSql(sql);
    KeptStatements::Entry* kept = nullptr;
    bool ok = true;
    q.setForwardOnly(forward);
    // A statement of the file engine that reads every column is prepared on the file's schema as
    // it is now, and kept with it.
    const bool everyColumn = m_dialect->HasFile() && readsEveryColumn(prepared);
    const QString schema = everyColumn ? keptStatements(this).SchemaOf(Handle()) : QString();
    if (params.isEmpty()) {
        ok = q.exec(prepared);
    } else {
        // The connection keeps the statement: q then shares the kept one.
        KeptStatements& statements = keptStatements(this);
        // Without the schema, such a statement is prepared for this run alone.
        const bool keep = !everyColumn || !schema.isEmpty();
        auto found = statements.entries.find(prepared);
        if (found != statements.entries.end() && found->second.schema != schema) {
            statements.entries.erase(found);
            found = statements.entries.end();
        }
        if (!keep) {
            ok = q.prepare(prepared);
        } else if (found != statements.entries.end()) {
            kept = &found->second;
            kept->used = ++statements.clock;
            q = share(kept->query);
        } else if ((ok = q.prepare(prepared))) {
            kept = &statements.Add(prepared, q);
            kept->schema = schema;
            for (const auto& [name, value] : params)
                kept->names << (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name);
        }
        if (ok) {
            QSet<QString> bound;
            bound.reserve(params.size());
            for (const auto& [name, value] : params) {
                const QString mark = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
                q.bindValue(mark, bindable(value));
                bound.insert(mark);
            }
            if (kept)
                for (const QString& mark : kept->names)
                    if (!bound.contains(mark))
                        q.bindValue(mark, QVariant());
            ok = q.exec();
        }
    }
    if (!ok) {
        const DbError failure = failedStatement(q.lastError(), *m_dialect, Handle().isOpen(), sql);
        // A kept statement of the file engine goes back to its start: stopped halfway, it would
        // hold the file's read lock until its next run.
        if (kept && m_dialect->HasFile())
            q.finish();
        // A kept statement whose tables changed shape is refused once: it is prepared anew.
        if (kept && failure.description.contains(QLatin1String("cached plan must not change result type"))) {
            KeptStatements& statements = keptStatements(this);
            statements.replan = true;
            statements.stale = prepared;
        }
        throw failure;
    }
}

namespace {
// While a statement waits for another workstation's lock, the status bar says so; the text that
// was there comes back when the wait ends, either way.
class LockWaitNotice {
public:
    ~LockWaitNotice()
    {
        if (m_on)
            Global::SetStatusText(m_before);
    }
    void Show()
    {
        if (m_on)
            return;
        m_on = true;
        m_before = Global::LastStatusText();
        Global::SetStatusText(QString::fromUtf8(Database::kWaitingForLock), QStringLiteral("Wachten"));
    }

private:
    bool m_on = false;
    QString m_before;
};
}  // namespace

namespace {
// A wait for another workstation's lock that ran out is told in the program's words on either
// engine ("database is locked", "canceling statement due to lock timeout" reach no one).
DbError lockWaitOver(const DbError& e)
{
    if (e.number != DbErr::RecordLocked)
        return e;
    return DbError(e.number, QString::fromUtf8(Database::kLockWaitOver), e.sql);
}
}  // namespace

template <class F>
auto Database::RetryOnLock(const QString& sql, F&& body) -> decltype(body())
{
    LockWaitNotice notice;
    for (int attempt = 1;; ++attempt) {
        try {
            return body();
        } catch (const DbError& e) {
            if (!DbErr::IsLockConflict(e.number))
                throw;
            if (attempt > kMaxLockRetries)
                throw lockWaitOver(e);
            notice.Show();
            // Inside a transaction the lock is held by another workstation's transaction; waiting
            // here with ours open is what the retry is for.
            const bool retry = lockHandler() ? lockHandler()(e, attempt)
                                             : Global::LockConflictWait(e.number, e.description, sql, attempt);
            if (!retry)
                throw lockWaitOver(e);
        }
    }
}

template <class F>
auto Database::WithRetry(const QString& sql, F&& body) -> decltype(body(std::declval<QSqlQuery&>()))
{
    // A write on its own is a write transaction of its own: it waits for the write lock as the
    // SQLite file makes it wait, so it never lands between another workstation's check and commit.
    // The first write inside a read transaction takes the lock for the rest of it, as the file's
    // lock is taken at a read transaction's first write; after a read there it is refused.
    if (m_writeLockLevel == 0 && writesSharedRows(sql)) {
        if (m_transLevel > 0) {
            HoldWriteLock();
        } else if (!m_dialect->WriteLockSql().isEmpty()) {
            TransGuard trans(*this, true);
            auto answer = WithRetry(sql, std::forward<F>(body));
            trans.Commit();
            return answer;
        }
    }
    if (m_transLevel > 0 && m_writeLockLevel == 0)
        m_readWithoutLock = true;
    EnsureConnected(sql);
    return RetryOnLock(sql, [&] {
        // Where a failed statement spoils the whole transaction, a savepoint around each statement
        // keeps the transaction usable after an error the caller chooses to ignore.
        // Only a statement after one that may have changed something needs a new savepoint: after
        // reads alone the last one still marks the same state.
        const bool guard = m_dialect->FailureSpoilsTransaction() && m_transLevel > 0;
        const bool reads = guard && readsOnly(sql);
        for (int run = 1;; ++run) {
            QSqlQuery sp(Handle());
            if (guard) {
                KeptStatements& statements = keptStatements(this);
                if (!statements.statementSavepoint)
                    sp.exec(QStringLiteral("SAVEPOINT tavo_stmt"));
                else if (statements.savepointPassed)
                    sp.exec(QStringLiteral("RELEASE SAVEPOINT tavo_stmt; SAVEPOINT tavo_stmt"));
                statements.statementSavepoint = true;
                statements.savepointPassed = !reads;
            }
            QSqlQuery q(Handle());
            if (!m_dialect->HasFile())
                keptStatements(this).replan = false;
            try {
                return body(q);
            } catch (const DbError& e) {
                // The rollback first: the engine refuses to drop the prepared statement while the
                // transaction is spoilt, and the statement would stay behind for the connection's life.
                if (guard) {
                    sp.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tavo_stmt"));
                    keptStatements(this).savepointPassed = false;
                }
                q = QSqlQuery();
                if (e.number == DbErr::ConnectionLost)
                    ConnectionBroke(sql);
                bool replan = false;
                if (!m_dialect->HasFile()) {
                    KeptStatements& statements = keptStatements(this);
                    replan = statements.replan;
                    if (replan)
                        statements.entries.erase(statements.stale);
                }
                if (replan && run == 1)
                    continue;
                throw;
            }
        }
    });
}

int Database::Execute(const QString& sql, const Params& params)
{
    return WithRetry(sql, [&](QSqlQuery& q) {
        PrepareAndRun(q, sql, params, true);
        const int affected = q.numRowsAffected();
        q.finish();
        return affected;
    });
}

Recordset Database::Open(const QString& sql, const Params& params)
{
    return WithRetry(sql, [&](QSqlQuery& q) {
        // Every row is read at once, so a server's result comes in one piece: row by row, the
        // driver builds a result of its own for each row, and a failure after the first rows
        // would only show once they were read.
        PrepareAndRun(q, sql, params, m_dialect->HasFile());
        const QSqlRecord rec = q.record();
        QStringList names;
        names.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        std::vector<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            rows.push_back(std::move(row));
        }
        // A failure while the rows came in ends them early: the read fails, never half answered.
        if (q.lastError().type() != QSqlError::NoError) {
            const DbError failure = failedStatement(q.lastError(), *m_dialect, Handle().isOpen(), sql);
            q.finish();
            throw failure;
        }
        q.finish();
        return Recordset(std::move(names), std::move(rows));
    });
}

QVariant Database::Scalar(const QString& sql, const Params& params)
{
    Recordset rs = Open(sql, params);
    if (rs.IsEOF())
        return {};
    return rs.Value(0);
}

qint64 Database::LastInsertId()
{
    const QVariant v = Scalar(m_dialect->LastInsertIdSql());
    return v.toLongLong();
}

qint64 Database::Insert(const QString& table, const Params& values)
{
    const SchemaTable* t = Schema::Find(table);
    if (!t)
        throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' is niet gekend.").arg(table));
    QStringList cols, marks;
    Params bound;
    int i = 0;
    for (const auto& [field, value] : values) {
        checkField(*t, field, value);
        cols << QuoteIdentifier(field);
        const QString mark = QStringLiteral(":v%1").arg(i++);
        marks << mark;
        bound.append({mark, value});
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t->name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (cols.isEmpty())
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t->name);
    const QString key = t->AutoKey();
    bool explicitKey = false;
    for (const auto& [field, value] : values)
        explicitKey = explicitKey || (!key.isEmpty() && field.compare(key, Qt::CaseInsensitive) == 0);
    return m_dialect->InsertRow(*this, sql, bound, *t, explicitKey);
}

int Database::Update(const QString& table, const QString& keyField, const QVariant& keyValue, const Params& values)
{
    const SchemaTable* t = Schema::Find(table);
    if (!t)
        throw DbError(DbErr::NotDeclared, QStringLiteral("De tabel '%1' is niet gekend.").arg(table));
    if (values.isEmpty())
        return 0;
    QStringList sets;
    Params bound;
    int i = 0;
    for (const auto& [field, value] : values) {
        checkField(*t, field, value);
        const QString mark = QStringLiteral(":v%1").arg(i++);
        sets << QuoteIdentifier(field) + QStringLiteral(" = ") + mark;
        bound.append({mark, value});
    }
    if (!t->HasField(keyField))
        throw DbError(DbErr::FieldNotFound, QStringLiteral("Het veld '%1' bestaat niet in '%2'.").arg(keyField, table));
    bound.append({QStringLiteral(":key"), keyValue});
    return Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key").arg(t->name, sets.join(QStringLiteral(", ")), QuoteIdentifier(keyField)),
                   bound);
}

void Database::BeginTrans(bool write)
{
    // Run directly: the per-statement savepoint of Execute would swallow a savepoint made inside it.
    QString sql;
    if (m_transLevel == 0)
        sql = m_dialect->BeginSql(write);
    else
        sql = QStringLiteral("SAVEPOINT tavo_level%1").arg(m_transLevel + 1);
    EnsureConnected(sql);
    const bool takesLock = write && m_writeLockLevel == 0;
    if (takesLock && m_transLevel > 0)
        RefuseAfterReading(sql);
    // The last statement's savepoint goes first: released later, it would take the new level along.
    if (m_transLevel > 0 && m_dialect->FailureSpoilsTransaction())
        releaseStatementSavepoint(*this);
    const QString lockSql = takesLock ? m_dialect->WriteLockSql() : QString();
    // A write transaction waits for the write lock like any locked statement.
    RetryOnLock(sql, [&] {
        QSqlQuery q(Handle());
        try {
            PrepareAndRun(q, sql, {}, true);
        } catch (const DbError& e) {
            if (e.number == DbErr::ConnectionLost)
                ConnectionBroke(sql);
            throw;
        }
        if (!lockSql.isEmpty()) {
            QSqlQuery lock(Handle());
            try {
                PrepareAndRun(lock, lockSql, {}, true);
                if (!m_dialect->CommitOutcomeSql().isEmpty() && lock.next())
                    m_txid = lock.value(1).toLongLong();
            } catch (const DbError& e) {
                if (e.number == DbErr::ConnectionLost)
                    ConnectionBroke(lockSql);
                // A failed statement spoils the level just begun: it goes, and a retry begins it anew.
                QSqlQuery undo(Handle());
                if (m_transLevel == 0) {
                    undo.exec(QStringLiteral("ROLLBACK"));
                } else {
                    undo.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tavo_level%1").arg(m_transLevel + 1));
                    undo.exec(QStringLiteral("RELEASE SAVEPOINT tavo_level%1").arg(m_transLevel + 1));
                }
                throw;
            }
        }
        return 0;
    });
    if (++m_transLevel == 1)
        m_readWithoutLock = false;
    // The file's BEGIN IMMEDIATE holds its lock; a write level inside a read transaction that has
    // read nothing yet takes it with its first write, before anything it reads is relied on.
    if (takesLock)
        m_writeLockLevel = m_transLevel;
    if (gDB == this)
        gTransLevel = m_transLevel;
}

void Database::RefuseAfterReading(const QString& sql) const
{
    if (m_readWithoutLock)
        throw DbError(DbErr::ReadOutsideLock, QString::fromUtf8(kReadOutsideLock), sql);
}

void Database::HoldWriteLock()
{
    if (m_transLevel == 0 || m_writeLockLevel > 0)
        return;
    const QString lockSql = m_dialect->WriteLockSql();
    RefuseAfterReading(lockSql);
    if (!lockSql.isEmpty()) {
        // The lock statement itself reads nothing the transaction relies on.
        try {
            Recordset rs = Open(lockSql);
            if (!m_dialect->CommitOutcomeSql().isEmpty() && !rs.IsEOF())
                m_txid = rs.Value(1).toLongLong();
        } catch (const DbError&) {
            m_readWithoutLock = false;
            throw;
        }
    }
    m_writeLockLevel = m_transLevel;
}

void Database::CommitTrans()
{
    if (m_transLevel <= 0)
        return;
    const int level = m_transLevel;
    EnsureConnected(QStringLiteral("COMMIT"));
    if (m_dialect->FailureSpoilsTransaction())
        keptStatements(this).statementSavepoint = false;  // ends with the level
    QSqlQuery q(Handle());
    bool ok = true;
    if (level == 1) {
        if (commitProbe())
            commitProbe()(*this, false);
        ok = q.exec(QStringLiteral("COMMIT"));
        if (ok && commitProbe() && commitProbe()(*this, true)) {
            CommitAnswerLost(QStringLiteral("COMMIT"));
            return;
        }
    } else {
        ok = q.exec(QStringLiteral("RELEASE SAVEPOINT tavo_level%1").arg(level));
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        if (m_dialect->MapError(e) == DbErr::ConnectionLost) {
            if (level == 1 && m_txid != 0) {
                CommitAnswerLost(QStringLiteral("COMMIT"));
                return;
            }
            ConnectionBroke(QStringLiteral("COMMIT"));
        }
        throw DbError(m_dialect->MapError(e), e.databaseText().trimmed(), QStringLiteral("COMMIT"));
    }
    if (level == 1) {
        m_txid = 0;
        m_undo.clear();
    } else {
        for (auto& [at, undo] : m_undo)
            at = std::min(at, level - 1);
    }
    const bool wasWriting = HoldsWriteLock();
    --m_transLevel;
    // A savepoint released hands its locks to the level around it.
    m_writeLockLevel = std::min(m_writeLockLevel, m_transLevel);
    if (gDB == this)
        gTransLevel = m_transLevel;
    writeMayHaveEnded(*this, wasWriting);
}

void Database::CommitAnswerLost(const QString& sql)
{
    if (!m_lost) {
        m_lost = true;
        tellConnection(true,
                       QStringLiteral("De verbinding met de databaseserver (%1) werd verbroken terwijl gegevens bewaard werden. Ze wordt "
                                      "hersteld en de server zegt of ze bewaard werden.")
                           .arg(m_path),
                       m_path);
    }
    // The transaction ended on the server either way: committed, or rolled back with the connection.
    const qint64 txid = std::exchange(m_txid, 0);
    const bool wasWriting = HoldsWriteLock();
    m_transLevel = 0;
    m_writeLockLevel = 0;
    if (gDB == this)
        gTransLevel = 0;
    writeMayHaveEnded(*this, wasWriting);
    QString outcome;
    try {
        EnsureConnected(sql);
        // The ended session may still be winding down: its transaction then shows as running.
        for (int i = 0; i < 100; ++i) {
            outcome = Scalar(m_dialect->CommitOutcomeSql(), {{QStringLiteral(":pTxid"), txid}}).toString();
            if (outcome != QLatin1String("in progress"))
                break;
            QThread::msleep(50);
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, QStringLiteral("Database: COMMIT"));
    }
    if (outcome == QLatin1String("committed")) {
        // Only the answer was lost: everything was stored.
        m_undo.clear();
        return;
    }
    UndoFrom(1);
    if (outcome == QLatin1String("aborted"))
        throw DbError(DbErr::ConnectionLost,
                      QStringLiteral("De verbinding met de databaseserver is verbroken: de lopende bewerking is teruggedraaid en niet bewaard."),
                      sql);
    throw DbError(DbErr::CommitUnknown,
                  QStringLiteral("De verbinding met de databaseserver werd verbroken terwijl de wijzigingen bewaard werden: ze zijn "
                                 "mogelijk toch bewaard. Lees het venster opnieuw in voor u opnieuw bewaart."),
                  sql);
}

void Database::Rollback()
{
    if (m_transLevel <= 0)
        return;
    const int level = m_transLevel;
    if (m_dialect->FailureSpoilsTransaction())
        keptStatements(this).statementSavepoint = false;  // ends with the level
    QSqlQuery q(Handle());
    if (m_lost) {
        // The server rolled the transaction back when the connection broke.
    } else if (level == 1) {
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tavo_level%1").arg(level));
        q.exec(QStringLiteral("RELEASE SAVEPOINT tavo_level%1").arg(level));
    }
    --m_transLevel;
    if (m_transLevel == 0)
        m_txid = 0;
    // Rolled back, the level gives up the locks it took.
    const bool wasWriting = HoldsWriteLock();
    if (m_writeLockLevel >= level)
        m_writeLockLevel = 0;
    if (gDB == this)
        gTransLevel = m_transLevel;
    // The window takes back what the level showed as stored.
    UndoFrom(level);
    writeMayHaveEnded(*this, wasWriting);
}

QString Database::CiLike(const QString& expr, const QString& param) const { return m_dialect->CiLike(expr, param); }
QString Database::CiPrefixLike(const QString& expr, const QString& param) const { return m_dialect->CiPrefixLike(expr, param); }
QString Database::CiPrefixKey(const QString& expr) const { return m_dialect->CiPrefixKey(expr); }
QString Database::CiSortKey(const QString& expr) const { return m_dialect->CiSortKey(expr); }
QString Database::CiText(const QString& expr) const { return m_dialect->CiText(expr); }

QString Database::CiEquals(const QString& expr, const QString& param) const
{
    return m_dialect->CiKey(expr) + QStringLiteral(" = ") + m_dialect->CiKey(param);
}

QString Database::YearOf(const QString& e) const { return QStringLiteral("CAST(SUBSTR(%1, 1, 4) AS INTEGER)").arg(e); }
QString Database::MonthOf(const QString& e) const { return QStringLiteral("CAST(SUBSTR(%1, 6, 2) AS INTEGER)").arg(e); }
QString Database::DayOf(const QString& e) const { return QStringLiteral("CAST(SUBSTR(%1, 9, 2) AS INTEGER)").arg(e); }
QString Database::DateOnly(const QString& e) const { return QStringLiteral("(SUBSTR(%1, 1, 10) || ' 00:00:00')").arg(e); }
QString Database::AddDays(const QString& e, const QString& days) const { return m_dialect->AddDays(e, days); }
QString Database::DaysBetween(const QString& from, const QString& to) const { return m_dialect->DaysBetween(from, to); }
QString Database::WeekdayOf(const QString& e) const { return m_dialect->WeekdayOf(e); }
QString Database::DayNumber(const QString& e) const { return m_dialect->DayNumber(e); }
QString Database::Concat(const QStringList& parts) const { return QLatin1Char('(') + parts.join(QStringLiteral(" || ")) + QLatin1Char(')'); }

bool Database::TableExists(const QString& name) { return m_dialect->TableExists(*this, name); }
QStringList Database::FieldNames(const QString& table) { return m_dialect->FieldNames(*this, table); }

// ---------------------------------------------------------------------------------------------

TransGuard::TransGuard(Database& db, bool write) : m_db(db) { m_db.BeginTrans(write); }

TransGuard::~TransGuard()
{
    if (!m_done) {
        m_db.Rollback();
    }
}

void TransGuard::Commit()
{
    m_db.CommitTrans();
    m_done = true;
}
