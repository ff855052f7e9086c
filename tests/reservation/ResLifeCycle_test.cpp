#include "core/app/CUser.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "core/util/modMath.h"
#include "reservation/ReservationEditor.h"
#include "reservation/ResLifeCycle.h"
#include "stays/ReservationCodes.h"
#include "stays/modCampDeleteReservation.h"
#include "stays/modCampNoShow.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/RefusingTable.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
QString k(const char* key) { return QString::fromLatin1(key); }
using B = ResLifeCycle::Buttons;
}

// The reservation's life cycle without the window: the button rule, every state change with
// what it stores and logs, the cancellation and no-show, the state prompt, the deletion and the
// removal of an empty reservation.
class ResLifeCycleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<ReservationEditor> ed;
    std::unique_ptr<ResLifeCycle> life;
    bool password = true;
    bool yes = true;
    QString stateAnswer;
    QString lastName = u"JANSSENS"_s;
    QStringList board;

    Database& db() { return env->db(); }
    QVariant stored(qint64 resId, const QString& field)
    {
        return db().Scalar(u"SELECT "_s + field + u" FROM tblReservations WHERE ID = :p"_s, {{u":p"_s, resId}});
    }
    qint64 count(const QString& sql, qint64 id)
    {
        return db().Scalar(sql, {{u":p"_s, id}}).toLongLong();
    }
    // The action-log lines after the date and " : ".
    QStringList logLines()
    {
        QFile file(gAppLogFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString& l : QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts))
            lines << l.section(u" : "_s, 1);
        return lines;
    }
    void open(qint64 resId)
    {
        ed->ShowReservation(resId, QString());
        QFile::remove(gAppLogFile);
    }

    // What a reservation holds that a refused change must leave: its row, stays and their times,
    // extras, payments, and the number pools.
    QStringList snapshot(qint64 resId)
    {
        QStringList rows;
        const auto read = [&](const QString& sql) {
            for (Recordset rs = db().Open(sql, {{u":p"_s, resId}}); !rs.IsEOF(); rs.MoveNext()) {
                QStringList cells;
                for (int i = 0; i < rs.FieldCount(); ++i)
                    cells << modMath::NzString(rs.Value(i));
                rows << cells.join(u'|');
            }
        };
        read(u"SELECT ID, ResState, ResNum, CancelNum, StateChangeDate, UserCode, ResPerson, FactNo, FactDate, ResRemark, DateFrom, DateTo "
             "FROM tblReservations WHERE ID = :p"_s);
        read(u"SELECT ID, DateFrom, DateTo, TimeFrom, TimeTo FROM tblRents WHERE ResID = :p ORDER BY ID"_s);
        read(u"SELECT ID FROM tblHires WHERE ResID = :p ORDER BY ID"_s);
        read(u"SELECT ID FROM tblPayments WHERE ResID = :p ORDER BY ID"_s);
        read(u"SELECT [Number] FROM rnumber WHERE :p = :p ORDER BY [Number]"_s);
        read(u"SELECT [Number] FROM cnumber WHERE :p = :p ORDER BY [Number]"_s);
        read(u"SELECT [Number] FROM tblFactNumber WHERE :p = :p ORDER BY [Number]"_s);
        return rows;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(db());
        MParams::LoadParams();
        LogIn(db(), u"Anna"_s);
        ed = std::make_unique<ReservationEditor>(db());
        life = std::make_unique<ResLifeCycle>(*ed);
        password = true;
        yes = true;
        stateAnswer.clear();
        lastName = u"JANSSENS"_s;
        board.clear();
        auto& h = life->hooks();
        h.lastName = [this] { return lastName; };
        h.firstName = [] { return u"PIET"_s; };
        h.email = [] { return u"piet@example.be"_s; };
        h.askPassword = [this] { return password; };
        h.askYesNo = [this](const QString&, const QString&) { return yes; };
        h.askOkCancel = [this](const QString&, const QString&) { return yes; };
        h.askState = [this](const QString&) { return stateAnswer; };
        h.boardName = [this](const QString& name, const QString& state) { board << name + u'|' + state; };
        h.report = [](const QString& procedure, const DbError& e) { QFAIL(qPrintable(procedure + u": "_s + e.description)); };
    }
    void cleanup()
    {
        life.reset();
        ed.reset();
        env.reset();
    }

    void buttonRule_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("enabled");  // the state and letter buttons that are on
        QTest::addColumn<bool>("checkIn");
        QTest::addColumn<bool>("clearsOption");
        QTest::addColumn<bool>("exported");  // the invoice went to the accounting package
        QTest::newRow("new") << "X" << "confirm cancel option noshow" << true << true << false;
        QTest::newRow("option") << "O" << "confirm cancel optionPrint eMailOption" << true << false << false;
        QTest::newRow("confirmed") << "R" << "confirmPrint eMail cancel noshow" << true << true << false;
        QTest::newRow("no-show") << "N" << "confirm cancel" << true << true << false;
        QTest::newRow("cancelled") << "C" << "cancelPrint eMailCancel" << false << true << false;
        QTest::newRow("checked in") << "I" << "" << false << true << false;
        QTest::newRow("checked out") << "U" << "" << false << true << false;
        QTest::newRow("unknown letter") << "Z" << "" << true << false << false;
        // Exported: no state button, the letters as ever.
        QTest::newRow("new, exported") << "X" << "" << true << true << true;
        QTest::newRow("option, exported") << "O" << "optionPrint eMailOption" << true << false << true;
        QTest::newRow("confirmed, exported") << "R" << "confirmPrint eMail" << true << true << true;
        QTest::newRow("no-show, exported") << "N" << "" << true << true << true;
    }
    void buttonRule()
    {
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        QFETCH(bool, checkIn);
        QFETCH(bool, clearsOption);
        QFETCH(bool, exported);
        ResLifeCycle::ButtonInput in;
        in.state = state;
        in.accountingExported = exported;
        in.page = k(ResPage::Cust);
        in.hasStays = true;
        in.expected = 1;
        in.lastName = u"JANSSENS"_s;
        in.email = u"a@b.be"_s;
        in.now = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        in.dateFrom = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
        const B b = ResLifeCycle::ButtonRule(in);
        const QStringList on = enabled.split(u' ', Qt::SkipEmptyParts);
        const std::pair<const char*, bool> all[] = {{"confirm", b.confirmRes}, {"cancel", b.cancelRes}, {"option", b.option},
                                                    {"noshow", b.noShow}, {"confirmPrint", b.confirmPrint}, {"eMail", b.eMail},
                                                    {"cancelPrint", b.cancelPrint}, {"eMailCancel", b.eMailCancel},
                                                    {"optionPrint", b.optionPrint}, {"eMailOption", b.eMailOption}};
        for (const auto& [name, value] : all)
            QVERIFY2(value == on.contains(QString::fromLatin1(name)), name);
        QCOMPARE(b.checkIn, checkIn);
        QCOMPARE(b.clearOptionDate, clearsOption);
    }

    // The conditions besides the state: the first day for the no-show and the check-in, the
    // placeholder customer, the e-mail address, the animals registered for the delete button.
    void buttonRuleConditions()
    {
        ResLifeCycle::ButtonInput in;
        in.state = u"R"_s;
        in.page = k(ResPage::Cust);
        in.hasStays = true;
        in.expected = 2;
        in.registered = 1;
        in.lastName = u"JANSSENS"_s;
        in.email = u"a@b.be"_s;
        in.now = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        in.dateFrom = QDateTime(QDate(2026, 12, 12), QTime(12, 0));
        B b = ResLifeCycle::ButtonRule(in);
        QVERIFY(b.noShow);    // the first day is today
        QVERIFY(!b.checkIn);  // but it starts this afternoon
        QVERIFY(b.showCheckInNext);
        QCOMPARE(b.checkInNextCaption, u"&Check In vervolg \n1 / 2"_s);
        QVERIFY(!b.deleteEnabled.has_value());
        // Registered animals leave the delete button as it was, unless the invoice was exported.
        in.accountingExported = true;
        QCOMPARE(ResLifeCycle::ButtonRule(in).deleteEnabled, std::optional<bool>(false));
        in.accountingExported = false;

        in.dateFrom = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        in.registered = 0;
        in.email = u"a@bbe"_s;
        b = ResLifeCycle::ButtonRule(in);
        QVERIFY(!b.noShow);
        QVERIFY(!b.eMail);
        QVERIFY(b.confirmPrint);
        QCOMPARE(b.deleteEnabled, std::optional<bool>(true));
        in.accountingExported = true;
        QCOMPARE(ResLifeCycle::ButtonRule(in).deleteEnabled, std::optional<bool>(false));

        in.dateFrom = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
        in.lastName = u"Nieuw Gast"_s;
        QVERIFY(!ResLifeCycle::ButtonRule(in).checkIn);
        in.lastName = u"JANSSENS"_s;
        QVERIFY(ResLifeCycle::ButtonRule(in).checkIn);
        in.hasStays = false;
        QVERIFY(!ResLifeCycle::ButtonRule(in).checkIn);
        // Off the customer page the page's buttons are left alone.
        in.page = k(ResPage::Res);
        QVERIFY(!ResLifeCycle::ButtonRule(in).customerPage);
    }

    // Each state change stores the state, the stamp and the user's code at once and logs one
    // line with the user's name, only when the state really changed.
    void stateChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reservation");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("line");  // "" for none; %1 the number, %2 the ID
        QTest::newRow("confirm an option") << "confirm" << "option" << "R" << "Confirm: Anna\t%1\t%2";
        QTest::newRow("confirm again") << "confirm" << "confirmed" << "R" << "";
        QTest::newRow("option") << "option" << "confirmed" << "O" << "Option: Anna\t%1\t%2";
        QTest::newRow("check in") << "checkin" << "confirmed" << "I" << "CheckIn: Anna\t%1\t%2";
        QTest::newRow("check in again") << "checkin" << "checkedIn" << "I" << "";
        QTest::newRow("check out") << "checkout" << "checkedIn" << "U" << "CheckOut: Anna\t%1\t%2";
    }
    void stateChanges()
    {
        QFETCH(QString, action);
        QFETCH(QString, reservation);
        QFETCH(QString, state);
        QFETCH(QString, line);
        const qint64 id = reservation == u"option"_s ? f.resOption : reservation == u"confirmed"_s ? f.resConfirmed : f.resCheckedIn;
        open(id);
        const QString num = ed->header().resNum;
        const QVariant stampBefore = stored(id, u"StateChangeDate"_s);
        if (action == u"confirm"_s)
            life->cmdConfirmRes_Click();
        else if (action == u"option"_s)
            life->cmdOption_Click();
        else if (action == u"checkin"_s)
            life->cmdPrintPoliceDoc_Click(0);
        else
            life->cmdCheckout_Click();
        QCOMPARE(stored(id, u"ResState"_s).toString(), state);
        if (line.isEmpty()) {
            QVERIFY(logLines().isEmpty());
            return;
        }
        QCOMPARE(logLines(), QStringList{line.arg(num).arg(id)});
        QCOMPARE(modMath::NzDate(stored(id, u"StateChangeDate"_s)), Clock::Now());
        QVERIFY(stampBefore != stored(id, u"StateChangeDate"_s));
        QCOMPARE(stored(id, u"UserCode"_s).toString(), gUser.UserCode());
        QVERIFY(board.last().endsWith(u'|' + state));
    }

    // Confirming an option empties its end date; checking in stamps an empty arrival time.
    void confirmClearsOptionDateAndCheckInStampsArrival()
    {
        open(f.resOption);
        ed->header().optionDate = QDate(2026, 12, 15);
        life->cmdConfirmRes_Click();
        QVERIFY(!ed->header().optionDate.isValid());
        ed->header().timeFrom = QDateTime();
        life->cmdPrintPoliceDoc_Click(1);
        QCOMPARE(ed->header().timeFrom.time(), QTime(10, 0));
    }

    // Cancelling draws a cancellation number, deletes the stays with their day prices and
    // animal links and the extras, marks the stays' days for the channels, keeps the payments,
    // puts a dated word in front of the remarks, stored at once, and logs; No changes nothing.
    // The state prompt's cancellation logs the same line before its own.
    void cancellation()
    {
        open(f.resOption);
        yes = false;
        life->cmdCancelRes_Click();
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"O"_s);
        QVERIFY(logLines().isEmpty());

        yes = true;
        const qint64 marksBefore = count(u"SELECT COUNT(*) FROM tblWebCheckDates WHERE :p = :p"_s, 0);
        ed->header().resRemark = u"kat"_s;
        life->cmdCancelRes_Click();
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"C"_s);
        const QString cancelNum = stored(f.resOption, u"CancelNum"_s).toString();
        QVERIFY(cancelNum.startsWith(u'C') && cancelNum.size() == 7);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblDayPrice WHERE RentID = :p"_s, f.rentOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRentAnimalLink WHERE RentID = :p"_s, f.rentOption), 0);
        QVERIFY(count(u"SELECT COUNT(*) FROM tblWebCheckDates WHERE :p = :p"_s, 0) > marksBefore);
        QCOMPARE(ed->header().resRemark, u"Annulatie: 12/12/26 kat"_s);
        QCOMPARE(logLines(), QStringList{u"Annulatie: Anna\t%1\t%2\t%3"_s.arg(cancelNum, ed->header().resNum).arg(f.resOption)});
        // The word is stored with the cancellation; what was typed follows with the next save.
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"Annulatie: 12/12/26 "_s);
        QVERIFY(ed->SaveData());
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"Annulatie: 12/12/26 kat"_s);

        // A second run through the state prompt draws another number and logs it as the button does.
        stateAnswer = u"X"_s;
        life->labResState_DblClick();
        stateAnswer = u"C"_s;
        QFile::remove(gAppLogFile);
        life->labResState_DblClick();
        const QString second = stored(f.resOption, u"CancelNum"_s).toString();
        QVERIFY(second != cancelNum);
        QCOMPARE(logLines(), (QStringList{u"Annulatie: Anna\t%1\t%2\t%3"_s.arg(second, ed->header().resNum).arg(f.resOption),
                                          u"ChangeState: Anna\tX=>C\t%1\t%2"_s.arg(ed->header().resNum).arg(f.resOption)}));
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"Annulatie: 12/12/26 Annulatie: 12/12/26 kat"_s);
        QVERIFY(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resConfirmed) > 0);
    }

    // The no-show: a cancelled dialog changes nothing; otherwise the garage stay goes, the
    // first-day stays keep one day, and the state, stamp and line follow.
    void noShow()
    {
        open(f.resConfirmed);
        life->hooks().askNoShow = [](qint64) { return std::optional<modCamp::NoShowChoice>(); };
        life->cmdNoShow_Click();
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), u"R"_s);
        QVERIFY(logLines().isEmpty());

        life->hooks().askNoShow = [this](qint64 resId) { return std::optional(modCamp::NoShowChoice{modCamp::NoShowStays(db(), resId), {}}); };
        life->cmdNoShow_Click();
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), u"N"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ID = :p"_s, f.rentConfirmedG1), 0);
        QCOMPARE(count(u"SELECT TimeTotal FROM tblRents WHERE ID = :p"_s, f.rentConfirmedK1), 1);
        QCOMPARE(logLines(), QStringList{u"NoShow: Anna\t%1\t%2"_s.arg(ed->header().resNum).arg(f.resConfirmed)});
        // Already a no-show: stamped again, no dialog and no line.
        QFile::remove(gAppLogFile);
        life->hooks().askNoShow = [](qint64) -> std::optional<modCamp::NoShowChoice> {
            QTest::qFail("no dialog expected", __FILE__, __LINE__);
            return std::nullopt;
        };
        life->cmdNoShow_Click();
        QVERIFY(logLines().isEmpty());
    }

    // Check-out times: now for stays ending today, CHECK_OUT for stays ended earlier, nothing
    // for a stay ending this afternoon or one that has a time; a parameter that is no time
    // writes nothing.
    void checkOutTimes()
    {
        const QDateTime now(QDate(2026, 12, 12), QTime(10, 15));
        auto stay = [this](const QDateTime& to, const QVariant& timeTo) {
            return db().Insert(u"tblRents"_s, {{u"ResID"_s, f.resCheckedIn}, {u"ItemID"_s, f.cageK1}, {u"DateFrom"_s, to.addDays(-2)}, {u"DateTo"_s, to}, {u"TimeTo"_s, timeTo}});
        };
        const qint64 today = stay(QDateTime(QDate(2026, 12, 12), QTime(0, 0)), {});
        const qint64 earlier = stay(QDateTime(QDate(2026, 12, 11), QTime(12, 0)), {});
        const qint64 afternoon = stay(QDateTime(QDate(2026, 12, 12), QTime(12, 0)), {});
        const qint64 hasOne = stay(QDateTime(QDate(2026, 12, 10), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 0)));
        auto timeTo = [this](qint64 id) { return db().Open(u"SELECT TimeTo FROM tblRents WHERE ID = :p"_s, {{u":p"_s, id}}).Date(u"TimeTo"_s).time(); };

        ResLifeCycle::SetRentsCheckOutTime(db(), f.resCheckedIn, now, u"geen"_s);
        QVERIFY(!timeTo(today).isValid());
        ResLifeCycle::SetRentsCheckOutTime(db(), f.resCheckedIn, now, u"11:00"_s);
        QCOMPARE(timeTo(today), QTime(10, 15));
        QCOMPARE(timeTo(earlier), QTime(11, 0));
        QVERIFY(!timeTo(afternoon).isValid());
        QCOMPARE(timeTo(hasOne), QTime(9, 0));
    }

    // Leaving "I" or "U" through the state prompt undoes the stays' times: back to "I" keeps
    // the check-in times, anything else empties both. A refused password changes nothing.
    void statePromptUndoesTimes()
    {
        const QDateTime in(QDate(1899, 12, 30), QTime(14, 0)), out(QDate(1899, 12, 30), QTime(10, 0));
        db().Execute(u"UPDATE tblRents SET TimeFrom = :pIn, TimeTo = :pOut WHERE ID = :p"_s, {{u":pIn"_s, in}, {u":pOut"_s, out}, {u":p"_s, f.rentCheckedOut}});
        open(f.resCheckedOut);
        password = false;
        stateAnswer = u"I"_s;
        life->labResState_DblClick();
        QCOMPARE(stored(f.resCheckedOut, u"ResState"_s).toString(), u"U"_s);

        password = true;
        life->labResState_DblClick();
        auto times = [this] { return db().Open(u"SELECT TimeFrom, TimeTo FROM tblRents WHERE ID = :p"_s, {{u":p"_s, f.rentCheckedOut}}); };
        QCOMPARE(stored(f.resCheckedOut, u"ResState"_s).toString(), u"I"_s);
        QCOMPARE(times().Date(u"TimeFrom"_s).time(), QTime(14, 0));
        QVERIFY(times().Value(u"TimeTo"_s).isNull());
        QCOMPARE(logLines(), QStringList{u"ChangeState: Anna\tU=>I\t%1\t%2"_s.arg(ed->header().resNum).arg(f.resCheckedOut)});

        stateAnswer = u"R"_s;
        life->labResState_DblClick();
        QVERIFY(times().Value(u"TimeFrom"_s).isNull());
        QCOMPARE(stored(f.resCheckedOut, u"ResPerson"_s).toString(), u"Anna"_s);
        // Cancelled prompt: no line.
        QFile::remove(gAppLogFile);
        stateAnswer.clear();
        life->labResState_DblClick();
        QVERIFY(logLines().isEmpty());
        QCOMPARE(stored(f.resCheckedOut, u"ResState"_s).toString(), u"R"_s);
    }

    // Deleting: behind the password; a channel booking asks first; the reservation goes with
    // its stays, its number goes back to the pool and the line names the user.
    void deletion()
    {
        open(f.resOption);
        password = false;
        QVERIFY(!life->cmdDelete_Click());
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 1);

        password = true;
        ed->header().registrationType = u"WEB Booking 4711"_s;
        yes = false;
        QVERIFY(!life->cmdDelete_Click());
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 1);

        yes = true;
        const QString num = ed->header().resNum;
        QVERIFY(life->cmdDelete_Click());
        QCOMPARE(ed->m_ResID, 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :p"_s, num.mid(1).toLongLong()), 1);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(u"DelRes: Anna\t%1\t%2\tJANSSENS\t"_s.arg(f.resOption).arg(num)));
    }

    // Desk B exports the invoice (stamps it) after desk A opened the reservation: every change A
    // tries then (delete, the four state buttons, the state prompt) is refused with the reason,
    // changes nothing, writes no line, and A's editor locks the reservation: its state buttons
    // go off and nothing more is asked or tried.
    void exportedByAnotherDesk_data()
    {
        QTest::addColumn<QString>("reservation");
        QTest::addColumn<QString>("action");     // "delete", a state button, or the state chosen in the prompt
        QTest::addColumn<QString>("procedure");  // where the refusal is reported
        QTest::newRow("delete") << u"checkedOut"_s << u"delete"_s << u"cmdDelete_Click"_s;
        QTest::newRow("prompt back to checked in") << u"checkedOut"_s << u"I"_s << u"labResState_DblClick"_s;
        QTest::newRow("prompt to confirmed") << u"checkedOut"_s << u"R"_s << u"labResState_DblClick"_s;
        QTest::newRow("prompt to cancelled") << u"confirmed"_s << u"C"_s << u"labResState_DblClick"_s;
        QTest::newRow("BEVESTIGING") << u"option"_s << u"confirm"_s << u"cmdConfirmRes_Click"_s;
        QTest::newRow("OPTIE") << u"confirmed"_s << u"option"_s << u"cmdOption_Click"_s;
        QTest::newRow("ANNULATIE") << u"confirmed"_s << u"cancel"_s << u"DoCancelReservation"_s;
        QTest::newRow("NIET OPGEDAAGD") << u"confirmed"_s << u"noShow"_s << u"cmdNoShow_Click"_s;
    }
    void exportedByAnotherDesk()
    {
        QFETCH(QString, reservation);
        QFETCH(QString, action);
        QFETCH(QString, procedure);
        const qint64 resId = reservation == u"checkedOut"_s ? f.resCheckedOut : reservation == u"option"_s ? f.resOption : f.resConfirmed;
        open(resId);
        QVERIFY(!ed->m_bAccountingExported);
        const QString state = ed->header().resState;
        std::unique_ptr<Database> deskB = env->OpenAnother();
        deskB->Execute(u"UPDATE tblReservations SET AccountTimeStamp = :t WHERE ID = :p"_s,
                       {{u":t"_s, QDateTime(QDate(2026, 12, 5), QTime())}, {u":p"_s, resId}});
        const QStringList before = snapshot(resId);
        QStringList reported;
        life->hooks().report = [&reported](const QString& procedure, const DbError& e) { reported << procedure + u": "_s + e.description; };
        life->hooks().askNoShow = [this](qint64 id) { return std::optional(modCamp::NoShowChoice{modCamp::NoShowStays(db(), id), {}}); };

        const auto run = [&](const QString& what) {
            if (what == u"delete"_s)
                QVERIFY(!life->cmdDelete_Click());
            else if (what == u"confirm"_s)
                life->cmdConfirmRes_Click();
            else if (what == u"option"_s)
                life->cmdOption_Click();
            else if (what == u"cancel"_s)
                life->cmdCancelRes_Click();
            else if (what == u"noShow"_s)
                life->cmdNoShow_Click();
            else {
                stateAnswer = what;
                life->labResState_DblClick();
            }
        };
        run(action);
        QCOMPARE(reported, QStringList{procedure + u": "_s + QString::fromUtf8(modCamp::kAccountingExportedRefusal)});
        QCOMPARE(snapshot(resId), before);
        QCOMPARE(ed->m_ResID, resId);
        QCOMPARE(ed->header().resState, state);
        QVERIFY(logLines().isEmpty());
        QCOMPARE(db().TransLevel(), 0);
        // The editor knows now: no state button is offered, and nothing more is asked or tried.
        QVERIFY(ed->m_bAccountingExported);
        const B& b = life->LastButtons();
        QVERIFY(!b.confirmRes && !b.option && !b.cancelRes && !b.noShow);
        const auto fail = [](const char* what) { QTest::qFail(what, __FILE__, __LINE__); };
        life->hooks().askPassword = [&] { fail("no password asked"); return false; };
        life->hooks().askYesNo = [&](const QString&, const QString&) { fail("no question asked"); return false; };
        life->hooks().askNoShow = [&](qint64) { fail("no no-show dialog"); return std::optional<modCamp::NoShowChoice>(); };
        for (const QString& what : {u"delete"_s, u"confirm"_s, u"option"_s, u"cancel"_s, u"noShow"_s, u"C"_s})
            run(what);
        QCOMPARE(reported.size(), 1);
        QCOMPARE(snapshot(resId), before);
        QVERIFY(logLines().isEmpty());
    }

    // Desk A opened the confirmed reservation; desk B cancels it (state "C" and a cancellation
    // number) before A presses a state button or changes the state through the prompt. Nothing of
    // A's change is written (no step runs: no number drawn, no stay touched), nothing is logged,
    // and A's editor shows the state and number stored now and says so. Alone, each goes through.
    void stateChangedAtAnotherDesk_data()
    {
        QTest::addColumn<QString>("action");  // a state button, or the state chosen in the prompt
        QTest::addColumn<bool>("otherDesk");
        QTest::addColumn<QString>("alone");  // the state stored when desk A is alone
        const QList<QPair<QString, QString>> actions{{u"confirm"_s, u"R"_s}, {u"option"_s, u"O"_s},   {u"cancel"_s, u"C"_s},
                                                     {u"noShow"_s, u"N"_s},  {u"checkIn"_s, u"I"_s},  {u"checkOut"_s, u"U"_s},
                                                     {u"O"_s, u"O"_s},       {u"X"_s, u"X"_s}};
        for (const auto& [action, alone] : actions) {
            QTest::addRow("%s, desk alone", qPrintable(action)) << action << false << alone;
            QTest::addRow("%s, cancelled at another desk", qPrintable(action)) << action << true << alone;
        }
    }
    void stateChangedAtAnotherDesk()
    {
        QFETCH(QString, action);
        QFETCH(bool, otherDesk);
        QFETCH(QString, alone);
        open(f.resConfirmed);
        QCOMPARE(ed->header().resState, u"R"_s);
        if (otherDesk) {
            std::unique_ptr<Database> deskB = env->OpenAnother();
            deskB->Execute(u"UPDATE tblReservations SET ResState = 'C', CancelNum = 'C000002' WHERE ID = :p"_s, {{u":p"_s, f.resConfirmed}});
        }
        const QStringList before = snapshot(f.resConfirmed);
        env->ClearMessages();
        if (action == u"confirm"_s)
            life->cmdConfirmRes_Click();
        else if (action == u"option"_s)
            life->cmdOption_Click();
        else if (action == u"cancel"_s)
            life->cmdCancelRes_Click();
        else if (action == u"noShow"_s)
            life->cmdNoShow_Click();
        else if (action == u"checkIn"_s)
            life->cmdPrintPoliceDoc_Click(0);
        else if (action == u"checkOut"_s)
            life->cmdCheckout_Click();
        else {
            stateAnswer = action;
            life->labResState_DblClick();
        }
        QCOMPARE(db().TransLevel(), 0);
        if (!otherDesk) {
            QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), alone);
            QCOMPARE(ed->header().resState, alone);
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            QCOMPARE(logLines().size(), action == u"confirm"_s ? 0 : 1);  // confirming what is confirmed logs nothing
            return;
        }
        QCOMPARE(snapshot(f.resConfirmed), before);
        QCOMPARE(ed->header().resState, u"C"_s);
        QCOMPARE(ed->header().cancelNum, u"C000002"_s);
        QVERIFY(logLines().isEmpty());
        QCOMPARE(env->Messages().size(), 1);
        const QString said = env->Messages().first();
        QVERIFY2(said.contains(u"- Status: nu \"C\""_s) && said.contains(u"- Annulatienummer: nu \"C000002\""_s), qPrintable(said));
        QVERIFY2(said.contains(u"De status werd niet gewijzigd."_s), qPrintable(said));
        // The buttons follow the state stored now.
        const B& b = life->LastButtons();
        QVERIFY(!b.confirmRes && !b.option && !b.noShow && !b.cancelRes);
        // Leaving the reservation writes none of the old state back.
        QVERIFY(ed->SaveData());
        QCOMPARE(snapshot(f.resConfirmed), before);
    }

    // A state change or the deletion asks its question; while it stands open the editor is left
    // and comes back (its save reads the reservation again), and desk B cancels the reservation
    // meanwhile. The answer acts on what the question showed: the state change writes nothing
    // and says so, the deletion asks about desk B's change first ("Nee" keeps it). Without desk
    // B's change each goes through.
    void changedWhileTheQuestionStoodOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("otherDesk");
        for (const char* action : {"cancel", "prompt", "delete"}) {
            QTest::addRow("%s, desk alone", action) << QString::fromLatin1(action) << false;
            QTest::addRow("%s, cancelled at another desk meanwhile", action) << QString::fromLatin1(action) << true;
        }
    }
    void changedWhileTheQuestionStoodOpen()
    {
        QFETCH(QString, action);
        QFETCH(bool, otherDesk);
        open(f.resConfirmed);
        std::unique_ptr<Database> deskB = env->OpenAnother();
        const auto meanwhile = [&] {
            if (otherDesk)
                deskB->Execute(u"UPDATE tblReservations SET ResState = 'C', CancelNum = 'C000002' WHERE ID = :p"_s, {{u":p"_s, f.resConfirmed}});
            ed->Deactivate();
            ed->Activate();
        };
        QStringList asked;
        if (action == u"cancel"_s) {
            life->hooks().askYesNo = [&](const QString& text, const QString&) {
                asked << text;
                meanwhile();
                return true;
            };
        } else if (action == u"prompt"_s) {
            life->hooks().askState = [&](const QString&) {
                meanwhile();
                return u"O"_s;
            };
        } else {
            life->hooks().askPassword = [&] {
                meanwhile();
                return true;
            };
            life->hooks().askYesNo = [&](const QString& text, const QString&) {
                asked << text;
                return false;
            };
        }
        env->ClearMessages();
        if (action == u"cancel"_s)
            life->cmdCancelRes_Click();
        else if (action == u"prompt"_s)
            life->labResState_DblClick();
        else
            life->cmdDelete_Click();
        QCOMPARE(db().TransLevel(), 0);
        if (!otherDesk) {
            QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'\n')));
            if (action == u"delete"_s)
                QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resConfirmed), 0);
            else
                QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), action == u"cancel"_s ? u"C"_s : u"O"_s);
            return;
        }
        // Desk B's cancellation stands as it left it.
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resConfirmed), 1);
        QCOMPARE(stored(f.resConfirmed, u"ResState"_s).toString(), u"C"_s);
        QCOMPARE(stored(f.resConfirmed, u"CancelNum"_s).toString(), u"C000002"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resConfirmed), 2);
        QVERIFY(logLines().isEmpty());
        if (action == u"delete"_s) {
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].contains(u"Status: nu \"C\""_s) && asked[0].endsWith(u"Toch wissen?"_s), qPrintable(asked[0]));
            return;
        }
        QCOMPARE(env->Messages().size(), 1);
        QVERIFY2(env->Messages().first().contains(u"De status werd niet gewijzigd."_s), qPrintable(env->Messages().first()));
        QCOMPARE(ed->header().resState, u"C"_s);
        QCOMPARE(ed->header().cancelNum, u"C000002"_s);
    }

    // A cancellation that fails half way, by the button or the state prompt, leaves the
    // reservation as it was: its state and numbers, stays, extras, remarks and the pool of
    // cancellation numbers; the editor shows what is stored and nothing is logged.
    void cancellationFailingHalfWay_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QString>("table");  // the write refused
        QTest::addColumn<QString>("event");
        QTest::newRow("button, extras not deleted") << false << u"tblHires"_s << u"DELETE"_s;
        QTest::newRow("button, state not saved") << false << u"tblReservations"_s << u"UPDATE"_s;
        QTest::newRow("prompt, extras not deleted") << true << u"tblHires"_s << u"DELETE"_s;
        QTest::newRow("prompt, state not saved") << true << u"tblReservations"_s << u"UPDATE"_s;
    }
    void cancellationFailingHalfWay()
    {
        QFETCH(bool, prompt);
        QFETCH(QString, table);
        QFETCH(QString, event);
        db().Execute(u"UPDATE tblReservations SET ResRemark = 'kat' WHERE ID = :p"_s, {{u":p"_s, f.resOption}});
        open(f.resOption);
        const ResHeader shown = ed->header();
        const QStringList before = snapshot(f.resOption);
        QStringList reported;
        life->hooks().report = [&reported](const QString& procedure, const DbError&) { reported << procedure; };
        RefusingTable::Refuse(db(), table, event);
        if (prompt) {
            stateAnswer = u"C"_s;
            life->labResState_DblClick();
        } else {
            life->cmdCancelRes_Click();
        }
        RefusingTable::Allow(db(), table);
        QCOMPARE(reported, QStringList{prompt ? u"labResState_DblClick"_s : u"DoCancelReservation"_s});
        QCOMPARE(snapshot(f.resOption), before);
        QVERIFY(ResHeaderDb::SameColumns(ed->header(), shown));
        QVERIFY(logLines().isEmpty());
        QCOMPARE(db().TransLevel(), 0);
        // Tried again it goes through whole.
        life->hooks().report = [](const QString& procedure, const DbError& e) { QFAIL(qPrintable(procedure + u": "_s + e.description)); };
        life->cmdCancelRes_Click();
        QCOMPARE(stored(f.resOption, u"ResState"_s).toString(), u"C"_s);
        QCOMPARE(stored(f.resOption, u"ResRemark"_s).toString(), u"Annulatie: 12/12/26 kat"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), 0);
    }

    // Deleting a reservation another desk changed since this editor read it (a second connection
    // commits as the other desk does): its header, a stay, an extra or a payment changed, added or
    // deleted there asks first, naming the change; "Nee" keeps everything, "Ja" deletes. Left
    // alone, or after this editor's own save, nothing is asked. One deleted there is only said.
    void deletionAgainstAnotherDesk_data()
    {
        QTest::addColumn<QString>("change");   // what the other desk commits; "" nothing
        QTest::addColumn<QString>("named");    // in the question; "" no question
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("header remark") << u"UPDATE tblReservations SET ResRemark = 'andere post' WHERE ID = :p"_s
                                       << u"Opmerking verblijf: nu \"andere post\""_s;
        QTest::newRow("stay price") << u"UPDATE tblRents SET Price = 99 WHERE ResID = :p"_s << u"Prijs: nu \"99,00\""_s;
        QTest::newRow("extra deleted") << u"DELETE FROM tblHires WHERE ResID = :p AND Name1 = 'Borstelen'"_s
                                       << u"Extra \"Borstelen\" (21/12/2026) werd gewist"_s;
        QTest::newRow("payment added") << u"INSERT INTO tblPayments (ResID, Type, [Date], Total) VALUES (:p, 'CONTANT', :d, 30)"_s
                                       << u"Betaling van 15/12/2026 (30,00) werd toegevoegd"_s;
    }
    void deletionAgainstAnotherDesk()
    {
        QFETCH(QString, change);
        QFETCH(QString, named);
        open(f.resOption);
        QStringList asked;
        life->hooks().askYesNo = [&](const QString& text, const QString&) {
            asked << text;
            return yes;
        };
        if (!change.isEmpty()) {
            Params p{{u":p"_s, f.resOption}};
            if (change.contains(u":d"_s))
                p.append({u":d"_s, QDateTime(QDate(2026, 12, 15), QTime(0, 0))});
            env->OpenAnother()->Execute(change, p);
        }
        if (!named.isEmpty()) {
            yes = false;
            QVERIFY(!life->cmdDelete_Click());
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].contains(named) && asked[0].endsWith(u"Toch wissen?"_s), qPrintable(asked[0]));
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM tblRents WHERE ResID = :p"_s, f.resOption), 1);
            QCOMPARE(ed->m_ResID, f.resOption);
            QCOMPARE(db().TransLevel(), 0);
            yes = true;
        }
        QVERIFY(life->cmdDelete_Click());
        QCOMPARE(asked.size(), named.isEmpty() ? 0 : 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p"_s, f.resOption), 0);
    }
    // While the question about another desk's change is open, that desk adds a payment: "Ja"
    // answers the question as it was shown, so the reservation is not deleted with the payment
    // no one was asked about; the payment is asked about in its turn ("Nee" keeps everything).
    void deletionChangedWhileAsked()
    {
        open(f.resOption);
        auto other = env->OpenAnother();
        other->Execute(u"UPDATE tblReservations SET ResRemark = 'andere post' WHERE ID = :p"_s, {{u":p"_s, f.resOption}});
        QStringList asked;
        life->hooks().askYesNo = [&](const QString& text, const QString&) {
            asked << text;
            if (asked.size() == 1)
                other->Execute(u"INSERT INTO tblPayments (ResID, Type, [Date], Total) VALUES (:p, 'CONTANT', :d, 30)"_s,
                               {{u":p"_s, f.resOption}, {u":d"_s, QDateTime(QDate(2026, 12, 15), QTime(0, 0))}});
            return asked.size() == 1;
        };
        QVERIFY(!life->cmdDelete_Click());
        QCOMPARE(asked.size(), 2);
        QVERIFY2(!asked[0].contains(u"30,00"_s), qPrintable(asked[0]));
        QVERIFY2(asked[1].contains(u"Betaling van 15/12/2026 (30,00) werd toegevoegd"_s), qPrintable(asked[1]));
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblPayments WHERE ResID = :p AND Total = 30"_s, f.resOption), 1);
        QCOMPARE(db().TransLevel(), 0);
    }
    void deletionAfterOwnSaveAsksNothing()
    {
        open(f.resOption);
        int asked = 0;
        life->hooks().askYesNo = [&](const QString&, const QString&) { return ++asked, true; };
        ed->header().resRemark = u"eigen opmerking"_s;
        QVERIFY(ed->SaveData());
        ed->header().telVakantie = u"0470 11 22 33"_s;
        ed->txtTelVakantie_LostFocus();
        QVERIFY(life->cmdDelete_Click());
        QCOMPARE(asked, 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, f.resOption), 0);
    }
    void deletionOfOneDeletedElsewhere()
    {
        open(f.resOption);
        const QString num = ed->header().resNum;
        QVERIFY(modCamp::DeleteReservation(*env->OpenAnother(), f.resOption, num));
        env->ClearMessages();
        QVERIFY(life->cmdDelete_Click());
        QCOMPARE(ed->m_ResID, 0);
        QVERIFY2(env->Messages().size() == 1 && env->Messages()[0].contains(u"op een andere werkpost gewist"_s), qPrintable(env->Messages().join(u'\n')));
        QVERIFY(logLines().isEmpty());
    }

    // The prefix alone is no channel booking: no question.
    void deletionOfMethodPrefixAlone()
    {
        open(f.resOption);
        ed->header().registrationType = u"WEB Booking "_s;
        yes = false;
        QVERIFY(life->cmdDelete_Click());
    }

    // Clean-up of an empty reservation of a placeholder customer: gone with its extras and
    // payments of 0, its number back in the pool; a payment above 0 keeps it; a customer that
    // another reservation uses stays; an invoice sent to the accounting package keeps it.
    void cleanUp_data()
    {
        QTest::addColumn<double>("payment");
        QTest::addColumn<bool>("sharedCustomer");
        QTest::addColumn<bool>("exported");
        QTest::addColumn<bool>("removed");
        QTest::newRow("extra of 0") << 0.0 << false << false << true;
        QTest::newRow("payment of 5") << 5.0 << false << false << false;
        QTest::newRow("customer used elsewhere") << 0.0 << true << false << true;
        QTest::newRow("invoice exported") << 0.0 << false << true << false;
    }
    void cleanUp()
    {
        QFETCH(double, payment);
        QFETCH(bool, sharedCustomer);
        QFETCH(bool, exported);
        QFETCH(bool, removed);
        const qint64 cust = db().Insert(u"tblCustomers"_s, {{u"LastName"_s, QString(kPlaceholderCustomer)}});
        const qint64 res = db().Insert(u"tblReservations"_s, {{u"CustID"_s, cust}, {u"ResNum"_s, u"R000077"_s}, {u"ResState"_s, u"X"_s}});
        if (exported)
            db().Execute(u"UPDATE tblReservations SET FactNo = 9, AccountTimeStamp = :t WHERE ID = :p"_s,
                         {{u":t"_s, QDateTime(QDate(2026, 12, 5), QTime())}, {u":p"_s, res}});
        db().Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"SubTotal"_s, 0.0}, {u"Name1"_s, u"borstel"_s}});
        db().Insert(u"tblPayments"_s, {{u"ResID"_s, res}, {u"Total"_s, payment}});
        if (sharedCustomer)
            db().Execute(u"UPDATE tblReservations SET CustID = :c WHERE ID = :p"_s, {{u":c"_s, cust}, {u":p"_s, f.resOption}});
        open(res);
        // A real customer on the page: nothing happens.
        life->CleanUpEmptyReservation();
        QCOMPARE(ed->m_ResID, res);
        lastName = QString(kPlaceholderCustomer);
        life->CleanUpEmptyReservation();
        QCOMPARE(ed->m_ResID == 0, removed);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblReservations WHERE ID = :p"_s, res), removed ? 0 : 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblHires WHERE ResID = :p"_s, res), removed ? 0 : 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM tblCustomers WHERE ID = :p"_s, cust), removed && !sharedCustomer ? 0 : 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM rnumber WHERE Number = :p"_s, 77), removed ? 1 : 0);
    }
};

QTEST_MAIN(ResLifeCycleTest)
#include "ResLifeCycle_test.moc"
