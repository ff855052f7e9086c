#include "board/StayMessages.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/print/CPrinter.h"
#include "core/print/GlobalPrinter.h"
#include "core/print/clsPrinterProps.h"
#include "board/DayTexts.h"

using namespace Qt::StringLiterals;

namespace StayMessages {

namespace {
Params key(qint64 resId, qint64 rentId, const QDateTime& created)
{
    return {{u":pResID"_s, resId}, {u":pRentID"_s, rentId}, {u":pCreated"_s, created}};
}
const QString kWhere = u" WHERE ResID = :pResID AND RentID = :pRentID AND Created = :pCreated"_s;

// Stored moments carry no milliseconds: a message is found again by the second it was written.
QDateTime toSecond(const QDateTime& dt)
{
    QDateTime s = dt;
    s.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    return s;
}

// The next second of the stay not taken by another message.
QDateTime freeMoment(Database& db, qint64 resId, qint64 rentId, QDateTime at)
{
    while (db.Scalar(u"SELECT COUNT(*) FROM tblMessages"_s + kWhere, key(resId, rentId, at)).toLongLong() > 0)
        at = at.addSecs(1);
    return at;
}
}  // namespace

QList<Message> List(Database& db, qint64 resId, qint64 rentId, bool includeDelivered)
{
    QString sql = u"SELECT ResID, RentID, Created, CreatedBy, Message, Delivered, DeliveredBy, AtCheckout FROM tblMessages "
                  "WHERE ResID = :pResID AND RentID = :pRentID"_s;
    if (!includeDelivered)
        sql += u" AND Delivered IS NULL"_s;
    sql += u" ORDER BY Created"_s;
    Recordset rs = db.Open(sql, {{u":pResID"_s, resId}, {u":pRentID"_s, rentId}});
    QList<Message> out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Message m;
        m.resId = rs.Long(u"ResID"_s);
        m.rentId = rs.Long(u"RentID"_s);
        m.created = rs.Date(u"Created"_s);
        m.createdBy = rs.Text(u"CreatedBy"_s);
        m.text = rs.Text(u"Message"_s);
        m.delivered = rs.Date(u"Delivered"_s);
        m.deliveredBy = rs.Text(u"DeliveredBy"_s);
        m.atCheckout = rs.Bool(u"AtCheckout"_s);
        out << m;
    }
    return out;
}

QDateTime Add(Database& db, qint64 resId, qint64 rentId, const QString& user, const QDateTime& now)
{
    TransGuard trans(db, true);
    const QDateTime created = freeMoment(db, resId, rentId, toSecond(now));
    db.Insert(u"tblMessages"_s, {{u"ResID"_s, resId},
                                 {u"RentID"_s, rentId},
                                 {u"Created"_s, created},
                                 {u"CreatedBy"_s, user},
                                 {u"AtCheckout"_s, false}});
    trans.Commit();
    return created;
}

QDateTime SaveChange(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& text, bool atCheckout,
                     const QString& user, const QDateTime& now)
{
    TransGuard trans(db, true);
    QDateTime moment = toSecond(now);
    if (moment != created)
        moment = freeMoment(db, resId, rentId, moment);
    Params p = key(resId, rentId, created);
    p.append({u":pText"_s, text});
    p.append({u":pAtCheckout"_s, atCheckout});
    p.append({u":pUser"_s, user});
    p.append({u":pNow"_s, moment});
    db.Execute(u"UPDATE tblMessages SET Message = :pText, AtCheckout = :pAtCheckout, CreatedBy = :pUser, Created = :pNow"_s + kWhere, p);
    trans.Commit();
    return moment;
}

void StoreText(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& text, bool atCheckout)
{
    Params p = key(resId, rentId, created);
    p.append({u":pText"_s, text});
    p.append({u":pAtCheckout"_s, atCheckout});
    db.Execute(u"UPDATE tblMessages SET Message = :pText, AtCheckout = :pAtCheckout"_s + kWhere, p);
}

int Deliver(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& user, const QDateTime& now)
{
    Params p = key(resId, rentId, created);
    p.append({u":pUser"_s, user});
    p.append({u":pNow"_s, toSecond(now)});
    return db.Execute(u"UPDATE tblMessages SET Delivered = :pNow, DeliveredBy = :pUser"_s + kWhere, p);
}

void Delete(Database& db, qint64 resId, qint64 rentId, const QDateTime& created)
{
    db.Execute(u"DELETE FROM tblMessages"_s + kWhere, key(resId, rentId, created));
}

QString CleanText(const QString& text)
{
    // Trimming takes every blank and line break at the ends, the empty lines at the end with them.
    return text.trimmed();
}

void CloseStay(Database& db, qint64 resId, qint64 rentId, const QDateTime& shownCreated, const QString& shownText)
{
    if (shownCreated.isValid()) {
        const QString clean = CleanText(shownText);
        if (!clean.isEmpty()) {
            Params p = key(resId, rentId, shownCreated);
            p.append({u":pText"_s, clean});
            db.Execute(u"UPDATE tblMessages SET Message = :pText"_s + kWhere, p);
        }
    }
    try {
        db.Execute(u"DELETE FROM tblMessages WHERE (Message IS NULL OR Message = '') AND ResID = :pResID AND RentID = :pRentID"_s,
                   {{u":pResID"_s, resId}, {u":pRentID"_s, rentId}});
    } catch (const DbError& e) {
        Global::LogDbError(e, u"frmMessages: Form_Unload"_s);
    }
}

QString InsertSample(const QString& text, int selStart, int selEnd, const QString& sample, int* caret)
{
    const int from = qBound(0, qMin(selStart, selEnd), int(text.size()));
    const int to = qBound(from, qMax(selStart, selEnd), int(text.size()));
    const QString inserted = sample + u'\n';
    if (caret)
        *caret = from + int(inserted.size());
    return text.left(from) + inserted + text.mid(to);
}

QList<Sample> Samples(Database& db)
{
    Recordset rs = db.Open(u"SELECT ID, Message FROM tblShortMessages ORDER BY Message, ID"_s);
    QList<Sample> out;
    for (; !rs.IsEOF(); rs.MoveNext())
        out << Sample{rs.Long(u"ID"_s), rs.Text(u"Message"_s)};
    return out;
}

qint64 SaveSample(Database& db, qint64 id, const QString& text)
{
    const QString clean = CleanText(text);
    if (clean.isEmpty()) {
        if (id != 0)
            DeleteSample(db, id);
        return 0;
    }
    if (id == 0)
        return db.Insert(u"tblShortMessages"_s, {{u"Message"_s, clean}});
    db.Execute(u"UPDATE tblShortMessages SET Message = :pText WHERE ID = :pID"_s, {{u":pText"_s, clean}, {u":pID"_s, id}});
    return id;
}

void DeleteSample(Database& db, qint64 id)
{
    db.Execute(u"DELETE FROM tblShortMessages WHERE ID = :pID"_s, {{u":pID"_s, id}});
}

QString SamplePosition(int row, int count)
{
    if (count <= 0)
        return u"Lijst"_s;
    return u"Lijst (%1/%2)"_s.arg(row + 1).arg(count);
}

namespace {
constexpr double kTwipsPerMm = 56.7;
constexpr double kBarHeight = 50;

// A rule under the heading (thick: a filled bar) or between the parts of a message.
void rule(CPrinter& p, double right, bool thick)
{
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
    const double below = y + p.TextHeight(u"X"_s);
    p.SetCurrentX(0);
    p.PrintOn(kPrintTitle);
    // The print time on the title's line, ending where the rules end.
    p.SetFontSize(12);
    p.SetCurrentY(y);
    p.SetCurrentX(right - p.TextWidth(time));
    p.PrintOn(time);
    p.SetCurrentY(below);
    p.SetCurrentX(0);
    rule(p, right, true);
}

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
    const qsizetype lines = m.persons.count(u'\n') + m.text.count(u'\n') + 5;
    return double(lines) * line;
}
}  // namespace

void Print(CPrinter& p, const QList<Printed>& messages, bool together, const QDateTime& now)
{
    if (messages.isEmpty())
        return;
    Global::InitPrinterPage(1);
    // The left edge moves in by the margin; x 0 is the margin from here on.
    p.SetScaleLeft(-gLeftMargin * kTwipsPerMm);
    const double right = p.ScaleLeft() + p.ScaleWidth();
    p.SetFontName(u"Arial"_s);
    p.SetFontSize(12);
    const double end = right - p.TextWidth(u"XXX"_s);
    const double top = gPrinterProps.MarginTop();
    const QString time = DayTexts::Format(now, kPrintTimeFormat);
    p.SetCurrentY(top);
    p.SetCurrentX(0);
    bool headed = false;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i > 0) {
            if (together && p.CurrentY() + bodyHeight(p, messages[i]) * 2 < p.ScaleTop() + p.ScaleHeight()) {
                rule(p, end, true);
            } else {
                p.NewPage();
                p.SetCurrentY(top);
                p.SetCurrentX(0);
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
    p.EndDoc();
}

}  // namespace StayMessages
