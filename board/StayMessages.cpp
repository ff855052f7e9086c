/*
 * Reads and writes the messages of stays (tblMessages) and the sample texts (tblShortMessages),
 * and prints messages. Each write opens a BookingWrite or TransGuard transaction and holds the row
 * through RowMerge::Stored. RowMerge then compares the fields with the read map that fromRow took
 * (ReadFields), so only fields still stored as read are written. Afterwards Find reloads the row
 * for the caller. Within a stay a message is also found by its moment to the second: freeMoment
 * steps one second at a time to a free moment for Add and SaveChange. Printing lays out each
 * message with the heading, body and rule helpers, and bodyHeight measures whether the next
 * message still fits on the page.
 */
#include "board/StayMessages.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "stays/BookingWrite.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/PageFlow.h"
#include "core/print/clsPrinterProps.h"
#include "board/DayTexts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace StayMessages {

namespace {
// The parameters for kWhere: a stay's message found by reservation, stay and moment.
Params key(qint64 resId, qint64 rentId, const QDateTime& created)
{
    return {{u":pResID"_s, resId}, {u":pRentID"_s, rentId}, {u":pCreated"_s, created}};
}
const QString kWhere = u" WHERE ResID = :pResID AND RentID = :pRentID AND Created = :pCreated"_s;
// Exactly the columns fromRow reads; a column added to fromRow must be added here too.
const QString kColumns = u"ID, ResID, RentID, Created, CreatedBy, Message, Delivered, DeliveredBy, AtCheckout"_s;

// Stored moments carry no milliseconds: a message is found again by the second it was written.
QDateTime toSecond(const QDateTime& dt)
{
    // Copying and then setting only the time keeps the date and the time spec; 09:00:05.730
    // becomes 09:00:05.
    QDateTime s = dt;
    s.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    return s;
}

// The next second of the stay not taken by another message.
QDateTime freeMoment(Database& db, qint64 resId, qint64 rentId, QDateTime at)
{
    // One query per taken second: with 09:00:05 and 09:00:06 taken, 09:00:05 ends at 09:00:07; the
    // loop ends only at a free second.
    while (db.Scalar(u"SELECT COUNT(*) FROM tblMessages"_s + kWhere, key(resId, rentId, at)).toLongLong() > 0)
        at = at.addSecs(1);
    return at;
}

Message fromRow(const Recordset& rs)
{
    Message m;
    m.id = rs.Long(u"ID"_s);
    m.resId = rs.Long(u"ResID"_s);
    m.rentId = rs.Long(u"RentID"_s);
    m.created = rs.Date(u"Created"_s);
    m.createdBy = rs.Text(u"CreatedBy"_s);
    m.text = rs.Text(u"Message"_s);
    m.delivered = rs.Date(u"Delivered"_s);
    m.deliveredBy = rs.Text(u"DeliveredBy"_s);
    m.atCheckout = rs.Bool(u"AtCheckout"_s);
    // Taken from the same record as the fields above, so a later save compares with exactly what
    // was listed.
    m.read = RowMerge::ReadOf(rs, ReadFields());
    return m;
}

// The stored message, held until the transaction ends.
RowMerge::Stored hold(Database& db, qint64 id)
{
    // Built inside the caller's transaction, so callers open their BookingWrite before holding.
    return RowMerge::Stored(db, u"tblMessages"_s, u"ID = :pID"_s, {{u":pID"_s, id}});
}

// Only the text and the mark; Delivered and DeliveredBy are written by Deliver on their own.
Params typedFields(const Typed& t) { return {{u"Message"_s, t.text}, {u"AtCheckout"_s, t.atCheckout}}; }

// The text and mark typed, written as far as no other desk changed them meanwhile.
RowMerge::Outcome storeTyped(Database& db, RowMerge::Stored& stored, const Message& m, const Typed& typed)
{
    // m.read is the base: a field is written only while its read value is still stored, otherwise
    // it becomes a conflict.
    return RowMerge::Update(db, stored, m.id, typedFields(typed), m.read);
}
}  // namespace

// The four fields that fromRow snapshots into Message::read; they are also the fields
// ChangedElsewhere has labels for.
QStringList ReadFields() { return {u"Message"_s, u"AtCheckout"_s, u"Delivered"_s, u"DeliveredBy"_s}; }

QList<Message> List(Database& db, qint64 resId, qint64 rentId, bool includeDelivered)
{
    QString sql = u"SELECT "_s + kColumns + u" FROM tblMessages WHERE ResID = :pResID AND RentID = :pRentID"_s;
    if (!includeDelivered)
        sql += u" AND Delivered IS NULL"_s;
    // ID decides between messages of the same moment.
    sql += u" ORDER BY Created, ID"_s;
    Recordset rs = db.Open(sql, {{u":pResID"_s, resId}, {u":pRentID"_s, rentId}});
    QList<Message> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << fromRow(rs);
    return out;
}

std::optional<Message> Find(Database& db, qint64 id)
{
    Recordset rs = db.Open(u"SELECT "_s + kColumns + u" FROM tblMessages WHERE ID = :pID"_s, {{u":pID"_s, id}});
    // No row with that ID: the message is gone.
    if (rs.IsEOF())
        return std::nullopt;
    return fromRow(rs);
}

qint64 Add(Database& db, qint64 resId, qint64 rentId, const QString& user, const QDateTime& now)
{
    // The stay hold and the insert share this one transaction.
    BookingWrite trans(db);
    // The stay is held while the message is written: a stay deleted meanwhile gets none.
    RowMerge::Stored stay(db, u"tblRents"_s, u"ID = :pRentID AND ResID = :pResID"_s, {{u":pRentID"_s, rentId}, {u":pResID"_s, resId}});
    // The stay is not found under that reservation: 0 is answered and nothing is inserted.
    if (!stay.Find(rentId))
        return 0;
    // Cut to the second before searching, so the moment compares equal with the stored ones.
    const QDateTime created = freeMoment(db, resId, rentId, toSecond(now));
    // No Message value is given, so the new message starts without text; CloseStay removes it
    // later if it is still empty and listed in own.
    const qint64 id = db.Insert(u"tblMessages"_s, {{u"ResID"_s, resId},
                                                   {u"RentID"_s, rentId},
                                                   {u"Created"_s, created},
                                                   {u"CreatedBy"_s, user},
                                                   {u"AtCheckout"_s, false}});
    trans.Commit();
    return id;
}

Saved SaveChange(Database& db, const Message& m, const Typed& typed, const QString& user, const QDateTime& now)
{
    BookingWrite trans(db);
    Saved s;
    RowMerge::Stored stored = hold(db, m.id);
    s.outcome = storeTyped(db, stored, m, typed);
    // Author and moment change only when the text or the mark was actually written; a save that
    // ended in conflicts or wrote nothing leaves both as they were.
    if (!s.outcome.gone && !s.outcome.written.isEmpty()) {
        QDateTime moment = toSecond(now);
        // The same second as the message's own key is kept, since freeMoment would count the
        // message itself as taken; saving at 09:00:05.4 a message created 09:00:05 keeps 09:00:05.
        if (moment != m.created)
            moment = freeMoment(db, m.resId, m.rentId, moment);
        // A plain update, not through RowMerge: CreatedBy and Created are not in ReadFields, so
        // nothing is compared for them.
        db.Update(u"tblMessages"_s, u"ID"_s, m.id, {{u"CreatedBy"_s, user}, {u"Created"_s, moment}});
    }
    // Read inside the same transaction, so the caller sees the row as stored, including another
    // desk's values.
    s.now = Find(db, m.id);
    trans.Commit();
    return s;
}

Saved StoreText(Database& db, const Message& m, const Typed& typed)
{
    BookingWrite trans(db);
    Saved s;
    RowMerge::Stored stored = hold(db, m.id);
    // Unlike SaveChange, author and moment stay whatever was written.
    s.outcome = storeTyped(db, stored, m, typed);
    s.now = Find(db, m.id);
    trans.Commit();
    return s;
}

Saved Deliver(Database& db, const Message& m, const std::optional<Typed>& typed, const QString& user, const QDateTime& now)
{
    BookingWrite trans(db);
    Saved s;
    RowMerge::Stored stored = hold(db, m.id);
    // With typed text the gone flag comes from storeTyped; without it, the hold alone tells
    // whether the row still exists.
    if (typed)
        s.outcome = storeTyped(db, stored, m, *typed);
    else
        s.outcome.gone = !stored.Find(m.id);
    // Any conflict on the typed fields blocks the hand-over, as does a gone message.
    if (!s.outcome.gone && s.outcome.conflicts.isEmpty()) {
        const RowMerge::Outcome handed =
            RowMerge::Update(db, stored, m.id, {{u"Delivered"_s, toSecond(now)}, {u"DeliveredBy"_s, user}}, m.read);
        // Both outcomes are added together, so the caller sees every write and every conflict.
        s.outcome.written += handed.written;
        s.outcome.conflicts += handed.conflicts;
    }
    s.now = Find(db, m.id);
    trans.Commit();
    return s;
}

RowMerge::Outcome Delete(Database& db, const Message& m)
{
    BookingWrite trans(db);
    RowMerge::Stored stored = hold(db, m.id);
    // The read map decides: any field changed elsewhere keeps the row and is returned as a
    // conflict.
    const RowMerge::Outcome out = RowMerge::Delete(db, stored, m.id, m.read);
    trans.Commit();
    return out;
}

QString CleanText(const QString& text)
{
    // Trimming takes every blank and line break at the ends, the empty lines at the end with them.
    return text.trimmed();
}

Saved CloseStay(Database& db, qint64 resId, qint64 rentId, const Message* shown, const QString& shownText, const QList<qint64>& own)
{
    Saved s;
    const QString clean = CleanText(shownText);
    // Without a shown message, or when its cleaned text is empty, nothing is written for it and s
    // stays default.
    if (shown && !clean.isEmpty()) {
        BookingWrite trans(db);
        RowMerge::Stored stored = hold(db, shown->id);
        // Only the text is compared and written here; the check-out mark is not touched.
        s.outcome = RowMerge::Update(db, stored, shown->id, {{u"Message"_s, clean}}, shown->read);
        // Cleaning what was read is no change of this desk's: another desk's text stands.
        if (clean == CleanText(shown->read.value(u"Message"_s).toString()))
            s.outcome.conflicts.clear();
        s.now = Find(db, shown->id);
        trans.Commit();
    }
    // A separate transaction: the shown message's save is already committed, and a failure here is
    // only logged.
    try {
        BookingWrite trans(db, !own.isEmpty());
        for (qint64 id : own)
            db.Execute(u"DELETE FROM tblMessages WHERE (Message IS NULL OR Message = '') AND ID = :pID AND ResID = :pResID AND RentID = :pRentID"_s,
                       {{u":pID"_s, id}, {u":pResID"_s, resId}, {u":pRentID"_s, rentId}});
        trans.Commit();
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmMessages: Form_Unload"_s);
    }
    return s;
}

QString Which(const QDateTime& created, const QString& cage)
{
    QString out = u"de boodschap van "_s + RowMerge::ShowValue(created);
    // Without a cage no parentheses are added.
    if (!cage.isEmpty())
        out += u" ("_s + cage + u')';
    return out;
}

QString ChangedElsewhere(const QString& which, const QList<RowMerge::Conflict>& conflicts, const QString& tail)
{
    // Keyed by the names of ReadFields; any other field is shown by its own name.
    static const QHash<QString, QString> labels{{u"Message"_s, u"Boodschap"_s},
                                               {u"AtCheckout"_s, u"Enkel bij checkout"_s},
                                               {u"Delivered"_s, u"Overhandigd"_s},
                                               {u"DeliveredBy"_s, u"Overhandigd door"_s}};
    QStringList lines;
    for (const RowMerge::Conflict& c : conflicts) {
        QString value = RowMerge::ShowValue(c.stored);
        if (c.field == u"AtCheckout"_s)
            value = c.stored.toLongLong() != 0 || c.stored.toBool() ? u"ja"_s : u"neen"_s;
        lines << u"- %1: nu \"%2\""_s.arg(labels.value(c.field, c.field), value);
    }
    // A heading line, one line per conflict, a blank line, then the tail.
    return u"Op een andere werkpost werd %1 intussen gewijzigd:\n"_s.arg(which) + lines.join(u'\n') + u"\n\n"_s + tail;
}

QString GoneMessage(const QString& which)
{
    QString w = which;
    // Capitalised because Which starts in lower case; an empty text stays empty.
    if (!w.isEmpty())
        w[0] = w[0].toUpper();
    return w + u" werd intussen op een andere werkpost gewist; ze werd niet opnieuw aangemaakt."_s;
}

QString InsertSample(const QString& text, int selStart, int selEnd, const QString& sample, int* caret)
{
    // The selection's ends are put in order and kept inside the text: with length 10, selStart 8
    // and selEnd 3 give 3..8, and selEnd 40 gives to 10.
    const int from = qBound(0, qMin(selStart, selEnd), int(text.size()));
    const int to = qBound(from, qMax(selStart, selEnd), int(text.size()));
    const QString inserted = sample + u'\n';
    // caret may be null.
    if (caret)
        *caret = from + int(inserted.size());
    return text.left(from) + inserted + text.mid(to);
}

QList<Sample> Samples(Database& db)
{
    // Sorted by text, with ID deciding between equal texts.
    Recordset rs = db.Open(u"SELECT ID, Message FROM tblShortMessages ORDER BY Message, ID"_s);
    QList<Sample> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << Sample{rs.Long(u"ID"_s), rs.Text(u"Message"_s)};
    return out;
}

namespace {
// The samples belong to whoever keeps the parameters or the translations.
void requireSampleRight(Database& db) { WriteRight::RequireAny(db, {RightCode::PARAMS, RightCode::TRANSLATE}); }
}

SampleSaved SaveSample(Database& db, qint64 id, const QString& text, const std::optional<QString>& read)
{
    const QString clean = CleanText(text);
    if (id == 0) {
        // A new sample without text: id 0 and nothing stored.
        if (clean.isEmpty())
            return {};
        // The right is checked inside the transaction, before any write.
        TransGuard guard(db, true);
        requireSampleRight(db);
        const qint64 added = db.Insert(u"tblShortMessages"_s, {{u"Message"_s, clean}});
        guard.Commit();
        return {added, {}};
    }
    // Every conflict is named "Boodschap": the text is the only field compared.
    const auto caption = [](const QString&) { return u"Boodschap"_s; };
    if (clean.isEmpty()) {
        // An existing sample left empty is deleted in DeleteSample's own transaction; only
        // conflicts keep its id, while a deletion or a gone sample both answer id 0.
        const RowMerge::Outcome o = DeleteSample(db, id, read);
        if (!o.conflicts.isEmpty())
            return {id, RowMerge::HeldMessage(kSampleNamed, o.conflicts, caption)};
        return {};
    }
    TransGuard guard(db, true);
    requireSampleRight(db);
    // Without read the compare map is empty.
    const RowMerge::Outcome o = RowMerge::UpdateKeyed(db, u"tblShortMessages"_s, u"ID"_s, id, {{u"Message"_s, clean}},
                                                      read ? QVariantMap{{u"Message"_s, *read}} : QVariantMap());
    // Committed before the outcome is looked at; a gone or held sample wrote nothing.
    guard.Commit();
    if (o.gone)
        return {0, RowMerge::GoneMessage(kSampleNamed)};
    if (!o.conflicts.isEmpty())
        return {id, RowMerge::HeldMessage(kSampleNamed, o.conflicts, caption)};
    return {id, {}};
}

RowMerge::Outcome DeleteSample(Database& db, qint64 id, const std::optional<QString>& read)
{
    TransGuard guard(db, true);
    requireSampleRight(db);
    const RowMerge::Outcome o = RowMerge::DeleteKeyed(db, u"tblShortMessages"_s, u"ID"_s, id,
                                                      read ? QVariantMap{{u"Message"_s, *read}} : QVariantMap());
    guard.Commit();
    return o;
}

QString SamplePosition(int row, int count)
{
    // row counts from 0: row 1 of 5 shows "Lijst (2/5)".
    if (count <= 0)
        return u"Lijst"_s;
    return u"Lijst (%1/%2)"_s.arg(row + 1).arg(count);
}

namespace {
// Turns gLeftMargin (millimetres) into the printer's twips.
constexpr double kTwipsPerMm = 56.7;
// The thick bar's height in the printer's scale units.
constexpr double kBarHeight = 50;

// A rule under the heading (thick: a filled bar) or between the parts of a message.
void rule(CPrinter& p, double right, bool thick)
{
    // A quarter of a text line is the gap above a rule and below it.
    const double quarter = p.TextHeight(u"X"_s) / 4;
    const double y = p.CurrentY() + quarter;
    if (thick) {
        p.FilledBox(0, y, right, y + kBarHeight, Qt::black);
        p.SetCurrentY(y + kBarHeight + quarter);
    } else {
        p.Line(0, y, right, y, Qt::black);
        p.SetCurrentY(y + quarter);
    }
    p.SetCurrentX(0);
}

void heading(CPrinter& p, double right, const QString& time)
{
    p.Print();
    p.SetFontName(u"Arial"_s);
    p.SetFontSize(14);
    const double y = p.CurrentY();
    // Measured at the 14-point size, so the bar follows the title's line and not the smaller time.
    const double below = y + p.TextHeight(u"X"_s);
    p.SetCurrentX(0);
    p.PrintOn(kPrintTitle);
    // The print time on the title's line, ending where the rules end.
    p.SetFontSize(12);
    p.SetCurrentY(y);
    // Right-aligned: the time ends at right.
    p.SetCurrentX(right - p.TextWidth(time));
    p.PrintOn(time);
    p.SetCurrentY(below);
    p.SetCurrentX(0);
    rule(p, right, true);
}

// Persons and cage at 12 points, the moment small at 8, a thin rule, an empty line, then the text.
void body(CPrinter& p, double right, const Printed& m)
{
    p.SetFontName(u"Arial"_s);
    p.SetFontSize(12);
    p.Print(m.persons);
    p.Print(m.cage);
    p.SetFontSize(8);
    p.Print(DayTexts::Format(m.created, kPrintTimeFormat));
    p.SetFontSize(12);
    rule(p, right, false);
    p.Print();
    p.Print(m.text);
}

// The height a message takes below its heading, to start a page before it runs off the paper.
double bodyHeight(CPrinter& p, const Printed& m)
{
    p.SetFontName(u"Arial"_s);
    p.SetFontSize(12);
    const double line = p.TextHeight(u"X"_s);
    // Each line break adds a line, and five lines cover the rest: persons with two line breaks and
    // text with one give 8 lines.
    const qsizetype lines = m.persons.count(u'\n') + m.text.count(u'\n') + 5;
    return double(lines) * line;
}
}  // namespace

void Print(CPrinter& p, const QList<Printed>& messages, bool together, const QDateTime& now)
{
    // An empty list prepares no page and ends no document.
    if (messages.isEmpty())
        return;
    Global::InitPrinterPage(1);
    // The left edge moves in by the margin; x 0 is the margin from here on.
    p.SetScaleLeft(-gLeftMargin * kTwipsPerMm);
    // The right edge in the shifted coordinates.
    const double right = p.ScaleLeft() + p.ScaleWidth();
    p.SetFontName(u"Arial"_s);
    p.SetFontSize(12);
    // Rules and the print time stop three X widths short of the right edge.
    const double end = right - p.TextWidth(u"XXX"_s);
    const double top = gPrinterProps.MarginTop();
    const QString time = DayTexts::Format(now, kPrintTimeFormat);
    p.SetCurrentY(top);
    p.SetCurrentX(0);
    bool headed = false;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i > 0) {
            // Together and room for twice the next body: a thick bar separates it on the same
            // page; otherwise a new page with its own heading.
            if (together && PageFlow::Fits(p.CurrentY(), bodyHeight(p, messages[i]) * 2, p.ScaleTop() + p.ScaleHeight())) {
                rule(p, end, true);
            } else {
                p.NewPage();
                p.SetCurrentY(top);
                p.SetCurrentX(0);
                // Cleared so the next message's page gets the title again.
                headed = false;
            }
        }
        p.Print();
        if (!headed) {
            heading(p, end, time);
            headed = true;
        }
        body(p, end, messages[i]);
    }
    // The document ends once, after every message.
    p.EndDoc();
}

}  // namespace StayMessages
