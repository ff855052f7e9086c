#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/app/Letters.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/GlobalCompany.h"
#include "core/settings/MParams.h"
#include "core/util/OfficePackage.h"
#include "core/util/XmlTree.h"
#include "documents/DocxLetter.h"
#include "documents/LetterData.h"
#include "documents/LetterTables.h"
#include "documents/LetterTemplates.h"
#include "documents/RtfLetter.h"
#include "documents/WordLetters.h"
#include "reservation/ReservationTotals.h"
#include "stays/ReservationBalance.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/FullFolder.h"
#include "tests/support/LetterFixture.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString money(const QString& amount) { return u"€\u00A0"_s + amount; }

// A template whose body is the given WordprocessingML paragraphs.

QString para(const QString& text) { return u"<w:p><w:r><w:t xml:space=\"preserve\">"_s + text + u"</w:t></w:r></w:p>"_s; }

// Checks that the file is a whole package: every XML part well-formed, the content types there
// and the main part a document (not a template).
void checkValidDocx(const QString& path)
{
    OfficePackage pkg;
    QVERIFY2(pkg.Open(path), qPrintable(pkg.ErrorText()));
    QCOMPARE(pkg.Parts().first(), u"[Content_Types].xml"_s);
    for (const QString& part : pkg.Parts()) {
        QString error;
        QVERIFY2(OfficePackage::IsWellFormedXml(pkg.Part(part), &error), qPrintable(part + u": "_s + error));
    }
    QCOMPARE(pkg.ContentType(u"word/document.xml"_s),
             u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"_s);
}

QString textOf(const QString& path)
{
    DocxLetter doc;
    if (!doc.Open(path))
        return u"<"_s + doc.ErrorText() + u">"_s;
    return doc.PlainText();
}

// The amount written after `label` in a letter's text ("€ 1.234,56" gives "1.234,56"); empty when
// the label is not there.
QString amountAfter(const QString& text, const QString& label)
{
    const QRegularExpression re(QRegularExpression::escape(label) + u"\\s*€\u00A0([0-9.,-]+\\d)"_s);
    return re.match(text).captured(1);
}

// The letter last handed to the desktop: the file opened, or the file attached to a new mail.
QString handedOver(const QStringList& opened)
{
    if (opened.isEmpty())
        return {};
    const QString last = opened.last();
    const QString mail = u"xdg-email --attach "_s;
    if (last.startsWith(mail))
        return last.mid(mail.size()).section(u" mailto:"_s, 0, 0);
    return QUrl(last).toLocalFile();
}

// The text a reader sees in a .docx or a Rich Text letter.
QString letterText(const QString& path)
{
    if (!path.endsWith(u".rtf"_s))
        return textOf(path);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return u"<"_s + in.errorString() + u">"_s;
    return RtfLetter::VisibleText(QString::fromLatin1(in.readAll()));
}

QStringList leftPlaceholders(const QString& text)
{
    static const QRegularExpression re(u"\\w+Param(eter)?\\b|\\bLang\\b"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList left;
    for (auto it = re.globalMatch(text); it.hasNext();)
        left << it.next().captured();
    return left;
}
}

// Letters: the letter data of a reservation or customer, the templates found in the customer's
// language, placeholders and tables filled into .docx and .rtf, and the letter handed on.
class WordLettersTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    std::unique_ptr<DesktopRecorder> desktop;
    CDictionary dictionary;

    QString docs() const { return modHotel::LetterTemplateFolder(); }
    QString out(const QString& name) const { return QDir(DesktopOpen::DocumentsFolder()).filePath(name); }
    void setParam(const char* key, const QString& value) { MParams::SetParam(QString::fromLatin1(key), value); }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        desktop = std::make_unique<DesktopRecorder>(QDir(env->dataPath()).filePath(u"Mijn documenten"_s));
        MParams::LoadParams();
        gDictionary = &dictionary;
        dictionary.SetLanguageCode(u"NL"_s);
        gCompanyName = u"Dierenhotel De Blauwe Kat"_s;
        gCompanyAddress1 = u"Dorpsstraat 10"_s;
        gCompanyAddress2 = u"9800 Deinze"_s;
        gCompanyTel = u"tel. 09 123 45 67"_s;
        gCompanyNumber = u"BE 0999.888.777"_s;
        gCompanyEmail = u"info@blauwekat.be"_s;
        gCompanyBankAccount = u"001-1234567-89 IBAN BE12 0011 2345 6789"_s;
        QDir().mkpath(docs());
        setParam("ADVANCE", u"50"_s);
        setParam("CHECK_IN", u"14:30"_s);
        setParam("CHECK_OUT", u"10:30"_s);
    }
    void cleanup()
    {
        gDictionary = nullptr;
        gDiscount = 0;
        desktop.reset();
        env.reset();
    }

    // Every kind is written from our own templates: nothing of a placeholder is left, the values
    // and the tables stand where their markers were, and the file is a whole package.
    void everyKindFromTheShippedTemplates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("confirmation") << u"CONFIRM"_s << u"bevestiging R000001.docx"_s
                                      << QStringList{u"Bevestiging van reservatie R000001"_s, u"Beste PIET,"_s,
                                                     u"1 | Hondenkooi | 1 | 14/12\u00A0-\u00A017/12 | "_s + money(u"80,00"_s) + u" | 4 | "_s + money(u"80,00"_s),
                                                     u"Totaal te betalen: "_s + money(u"112,00"_s),
                                                     u"Reeds betaald: "_s + money(u"40,00"_s),
                                                     u"Gevraagd voorschot: "_s + money(u"56,00"_s) + u", te storten op rekening 001-1234567-89 met vermelding van R000001."_s,
                                                     u"Naam"_s, u"Max"_s, u"info@blauwekat.be"_s};
        QTest::newRow("option") << u"OPTION"_s << u"bevestiging R000003.docx"_s
                                << QStringList{u"Optie op reservatie R000003"_s, u"Minou"_s,
                                               u"1 | Kattenkooi\u000A+ Medicatie | 1 | 20/12\u00A0-\u00A023/12 | "_s + money(u"92,00"_s)
                                                   + u" | 4 | "_s + money(u"92,00"_s)};
        QTest::newRow("cancellation") << u"CANCEL"_s << u"annulatie R000001.docx"_s
                                      << QStringList{u"Annulering van reservatie R000001"_s,
                                                     u"Hondenkooi | 1 | 14/12\u00A0-\u00A017/12 | "_s + money(u"20,00"_s) + u" | 4 | "_s + money(u"80,00"_s)};
        QTest::newRow("history") << u"HISTORY"_s << u"history PIET JANSSENS.docx"_s
                                 << QStringList{u"Overzicht van uw verblijven"_s, u"R000001"_s, u"R000003 (Optie)"_s,
                                                u"Totaal | "_s + money(u"112,00"_s), u"Totaal van alle verblijven: "_s + money(u"204,00"_s)};
        QTest::newRow("channel refusal") << u"REJECT"_s << u"weigering R000001.docx"_s
                                         << QStringList{u"2 Adults | 28/12 - 31/12 | 3 | "_s + money(u"45,00"_s)};
        QTest::newRow("gift voucher") << u"GIFT"_s << u"CadeauBon 000002.docx"_s
                                      << QStringList{u"Cadeaubon 000002"_s, u"Marie"_s, u"en Jan"_s, u"Waarde: "_s + money(u"50,00"_s)};
    }
    void everyKindFromTheShippedTemplates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QList<clsParam> data;
        qint64 resId = kind == u"OPTION" ? f.resOption : f.resConfirmed;
        if (kind == u"HISTORY") {
            resId = 0;
            data = {{QString::number(f.resConfirmed), u"R000001"_s}, {QString::number(f.resOption), u"R000003"_s}};
        } else if (kind == u"GIFT") {
            resId = 0;
            data = {{u"CBNbrParam"_s, u"000002"_s}, {u"CBValueParam"_s, money(u"50,00"_s)}, {u"CBDueDateParam"_s, u"01/01/2027"_s},
                    {u"CBNameParam"_s, u"Marie\r\nen Jan"_s}, {u"Lang"_s, u"nl"_s}};
        }
        // A refusal lists the rooms of the channel booking the import window shows.
        modHotel::SetChannelBookingRooms([] {
            return QList<modHotel::ChannelBookingRoom>{{u"KATTENKOOI"_s, u"2 Adults"_s, QDate(2026, 12, 28), QDate(2026, 12, 31), 45}};
        });
        const bool written = modHotel::OpenLetterFile(resId, kind == u"GIFT" ? 0 : f.custJanssens, kind, QString(), data);
        modHotel::SetChannelBookingRooms({});
        QVERIFY(written);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(out(file)).toString()});
        checkValidDocx(out(file));
        const QString text = textOf(out(file));
        QCOMPARE(leftPlaceholders(text), QStringList());
        const QStringList lines = text.split(u'\n');
        for (const QString& e : expected)
            QVERIFY2(lines.contains(e) || text.contains(e), qPrintable(e + u"\n---\n"_s + text));
        // Each letter carries the hotel's letterhead from the company settings and is signed
        // with the hotel's name.
        QCOMPARE(lines.value(0), gCompanyName);
        for (const QString& l : {gCompanyAddress1, gCompanyAddress2, gCompanyTel, gCompanyEmail, u"BTW: "_s + gCompanyNumber,
                                 u"Bank: "_s + gCompanyBankAccount})
            QVERIFY2(lines.mid(0, 8).contains(l), qPrintable(l + u"\n---\n"_s + text));
        const qsizetype greeting = lines.indexOf(u"Met vriendelijke groeten,"_s);
        QVERIFY2(greeting > 0 && lines.mid(greeting).contains(gCompanyName), qPrintable(text));
    }

    // The reservation data: every placeholder in order, and the values the Part's examples name.
    void letterDataOfAReservation()
    {
        env->db().Execute(u"UPDATE tblReservations SET Discount = 10, UserCode = 'JD', StateChangeDate = :d WHERE ID = :id"_s,
                          {{u":d"_s, QDateTime(QDate(2024, 3, 3), QTime())}, {u":id"_s, f.resConfirmed}});
        env->db().Execute(u"UPDATE tblRents SET SubTotal = 50 WHERE ResID = :id"_s, {{u":id"_s, f.resConfirmed}});
        setParam("ADVANCE", u"30"_s);
        setParam("CONFIRM_NUMBER_PREFIX", u"W"_s);
        const LetterData d = modHotel::LoadLetterData(f.resConfirmed, f.custJanssens);
        QCOMPARE(d.Count(), 32);
        QCOMPARE(d.Items().first().ID, u"Lang"_s);
        QCOMPARE(d.Value(u"Lang"_s), u"NL"_s);
        QCOMPARE(dictionary.LanguageCode(), u"NL"_s);
        QCOMPARE(d.Value(u"CustomerNameParam"_s), u"PIET JANSSENS"_s);
        QCOMPARE(d.Value(u"DateFromParam"_s), u"Maandag 14/12/2026"_s);
        QCOMPARE(d.Value(u"TimeFromParam"_s), u"14:30"_s);  // afternoon arrival: CHECK_IN
        QCOMPARE(d.Value(u"TimeToParam"_s), u"14:30"_s);    // afternoon departure too
        QCOMPARE(d.Value(u"TotalToPayParam"_s), money(u"90,00"_s));
        QCOMPARE(d.Value(u"VoorschotParam"_s), money(u"27,00"_s));  // 30 % of what is owed, the discount taken off
        QCOMPARE(d.Value(u"BetaaldVoorschotParam"_s), money(u"40,00"_s));
        QCOMPARE(d.Value(u"DiscountTotalParam"_s), u"Korting \\tab 10 %"_s);
        QCOMPARE(gDiscount, 10.0);
        QCOMPARE(d.Value(u"SpecialNumberParam"_s), u"WJD240303000001"_s);
        QCOMPARE(d.Value(u"BankAccountParam"_s), u"001-1234567-89"_s);
        QCOMPARE(d.Value(u"NumberOfNightsParam"_s), u"4"_s);
        QVERIFY(d.Contains(u"AnimalDetailsTableParam"_s));
        QStringList order;
        for (const CTable& item : d.Items())
            order << item.ID;
        QVERIFY(order.indexOf(u"BetaaldVoorschotParam"_s) < order.indexOf(u"VoorschotParam"_s));
        QVERIFY(order.indexOf(u"RoomDetailsTableParam"_s) < order.indexOf(u"TotalToPayParam"_s));

        const LetterData shortData = modHotel::LoadLetterDataShort(f.custDupont);
        QCOMPARE(shortData.Count(), 31);
        QVERIFY(!shortData.Contains(u"AnimalDetailsTableParam"_s));
        QCOMPARE(shortData.Value(u"Lang"_s), u"EN"_s);
        QCOMPARE(shortData.Value(u"TimeFromParam"_s), u"14:30"_s);
        QCOMPARE(shortData.Value(u"TimeToParam"_s), u"10:30"_s);
        QCOMPARE(shortData.Value(u"TotalToPayParam"_s), QString());

        // A customer without language gets Dutch; the stored date text without long dates.
        env->db().Execute(u"UPDATE tblCustomers SET Lang = '  ' WHERE ID = :id"_s, {{u":id"_s, f.custJanssens}});
        setParam("NO_LONG_DATE_TEMPLATE", u"YES"_s);
        const LetterData plain = modHotel::LoadLetterData(f.resConfirmed, f.custJanssens);
        QCOMPARE(plain.Value(u"Lang"_s), u"nl"_s);
        QCOMPARE(plain.Value(u"DateFromParam"_s), u"14/12/2026 12:00:00"_s);
    }

    void amountRules()
    {
        // Extras not tied to a stay count only with the parameter exactly ON or YES.
        const double base = modHotel::GetReservationTotal(f.resOption, 0);
        QCOMPARE(base, 92.0);  // 80 for the stay and 12 for its daily extra
        setParam("PARAM_ADD_EXTRA_COSTS_TO_DOC", u"yes"_s);
        QCOMPARE(modHotel::GetReservationTotal(f.resOption, 0), 92.0);
        setParam("PARAM_ADD_EXTRA_COSTS_TO_DOC", u"YES"_s);
        QCOMPARE(modHotel::GetReservationTotal(f.resOption, 0), 104.5);
        // A payment on the afternoon arrival day counts as paid before arrival.
        env->db().Insert(u"tblPayments"_s, {{u"ResID"_s, f.resConfirmed}, {u"Type"_s, u"CONTANT"_s},
                                            {u"Date"_s, QDateTime(QDate(2026, 12, 14), QTime(9, 0))}, {u"Total"_s, 5.0}});
        QCOMPARE(modHotel::GetPaidBeforeArrival(f.resConfirmed), 45.0);
        // The bank account as a Dutch customer reads it.
        env->db().Execute(u"UPDATE tblCustomers SET AdresCode10 = 'NL' WHERE ID = :id"_s, {{u":id"_s, f.custDupont}});
        QCOMPARE(modHotel::GetBankAccountText(0, f.custDupont), u"IBAN BE12 0011 2345 6789"_s);
        QCOMPARE(modHotel::GetBankAccountText(0, 999999), u"001-1234567-89"_s);
    }

    // The letter's total to pay is the editor's "te Betalen": the discount on each stay, each
    // rate to the cent. Stays are "rate:amount" on K1 and G1, extras "rate:amount" each (counted
    // with PARAM_ADD_EXTRA_COSTS_TO_DOC).
    void totalToPayAsTheEditor_data()
    {
        QTest::addColumn<QString>("stays");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("toPay");
        QTest::newRow("each stay to the cent") << u"6:10.05 21:10.05"_s << QString() << 50.0 << u"10,06"_s;
        QTest::newRow("a discount with a decimal") << u"12:103.36 0:224.72"_s << u"0:199.71"_s << 12.5 << u"486,78"_s;
        QTest::newRow("stays of more than two decimals") << u"21:1075.6638 21:0"_s << QString() << 12.5 << u"941,20"_s;
        QTest::newRow("a third") << u"21:100.00 6:50.00"_s << QString() << 33.33 << u"100,01"_s;
    }
    void totalToPayAsTheEditor()
    {
        QFETCH(QString, stays);
        QFETCH(QString, extras);
        QFETCH(double, discount);
        QFETCH(QString, toPay);
        Database& db = env->db();
        const QStringList lines = stays.split(u' ');
        const qint64 rents[2] = {f.rentConfirmedK1, f.rentConfirmedG1};
        for (int i = 0; i < 2; ++i) {
            const QStringList p = lines[i].split(u':');
            db.Execute(u"UPDATE tblRents SET SubTotal = :s, BTW = :b WHERE ID = :p"_s,
                       {{u":s"_s, p[1].toDouble()}, {u":b"_s, p[0].toDouble()}, {u":p"_s, rents[i]}});
        }
        db.Execute(u"DELETE FROM tblHires WHERE ResID = :p"_s, {{u":p"_s, f.resConfirmed}});
        for (const QString& e : extras.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList p = e.split(u':');
            db.Insert(u"tblHires"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, f.itemBrush}, {u"SubTotal"_s, p[1].toDouble()},
                                      {u"BTW"_s, p[0].toDouble()}, {u"Props"_s, 0}});
        }
        setParam("PARAM_ADD_EXTRA_COSTS_TO_DOC", u"YES"_s);
        db.Execute(u"UPDATE tblReservations SET Discount = :d WHERE ID = :p"_s, {{u":d"_s, discount}, {u":p"_s, f.resConfirmed}});
        const double expected = QString(toPay).replace(u',', u'.').toDouble();
        QCOMPARE(modHotel::GetReservationTotal(f.resConfirmed, discount), expected);
        const LetterData d = modHotel::LoadLetterData(f.resConfirmed, f.custJanssens);
        QCOMPARE(d.Value(u"TotalToPayParam"_s), MParams::FormatCurrency(expected));
    }

    // Generated reservations (seeded: discounts among them 33,33, 12,5 and 50 %, one to three stays
    // at 6 and 21 %, extras of the stays and of the reservation, ADVANCE 0, 30, 33, 50, 100 and 120)
    // write real letters. With every extra counted (the extras detail and
    // PARAM_ADD_EXTRA_COSTS_TO_DOC), the confirmation's and the option's total is the editor's
    // "te Betalen" to the cent; without them both leave the reservation's own extras out, as the
    // cancellation's total does. The advance asked is ADVANCE % of the cancellation's total, the
    // discount taken off: never more than what is owed (an ADVANCE above 100 % asks the whole).
    void lettersAskWhatIsOwed_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("discount");
        QTest::addColumn<int>("advance");
        QTest::addColumn<bool>("everyExtra");
        const double discounts[] = {33.33, 12.5, 50, 0, 10, 33.33, 12.5};
        const int advances[] = {100, 30, 33, 50, 0, 120};
        for (int i = 0; i < 28; ++i)
            QTest::addRow("reservation %d, discount %s %%, advance %d %%%s", i, qPrintable(QString::number(discounts[i % 7])),
                          advances[i % 6], i % 4 == 3 ? ", own extras off" : "")
                << i << discounts[i % 7] << advances[i % 6] << (i % 4 != 3);
    }
    void lettersAskWhatIsOwed()
    {
        QFETCH(int, seed);
        QFETCH(double, discount);
        QFETCH(int, advance);
        QFETCH(bool, everyExtra);
        Database& db = env->db();
        QRandomGenerator rng(quint32(8900 + seed));
        const auto euros = [&](int fromCents, int toCents) { return double(rng.bounded(fromCents, toCents)) / 100.0; };
        const auto rate = [&] { return rng.bounded(2) ? 21.0 : 6.0; };
        const QDateTime from(QDate(2027, 2, 1 + rng.bounded(10)), QTime(12, 0));
        const QDateTime to = from.addDays(1 + rng.bounded(6));
        const qint64 res = db.Insert(u"tblReservations"_s, {{u"CustID"_s, f.custJanssens}, {u"ResNum"_s, u"R%1"_s.arg(900 + seed, 6, 10, QChar(u'0'))},
                                                            {u"ResState"_s, u"R"_s}, {u"DateFrom"_s, from}, {u"DateTo"_s, to},
                                                            {u"Discount"_s, discount}, {u"ExtraDetail"_s, everyExtra}});
        const qint64 cages[] = {f.cageK1, f.cageK2, f.cageK3};
        const int stays = 1 + rng.bounded(3);
        double lastStay = 0;
        for (int s = 0; s < stays; ++s) {
            // Now and then a second dog cage at the same price: one row of two in the table.
            const double subTotal = s > 0 && rng.bounded(4) == 0 ? lastStay : euros(500, 40000);
            lastStay = subTotal;
            const qint64 days = from.daysTo(to) + 1;
            const qint64 rent = db.Insert(u"tblRents"_s, {{u"ResID"_s, res}, {u"ItemID"_s, cages[s]}, {u"DateFrom"_s, from}, {u"DateTo"_s, to},
                                                          {u"AnimalCount"_s, 1}, {u"TimeTotal"_s, double(days)},
                                                          {u"Price"_s, subTotal / double(days)}, {u"SubTotal"_s, subTotal}, {u"BTW"_s, rate()}});
            for (int e = rng.bounded(3); e > 0; --e) {
                // A daily extra of the stay, or one of a single day.
                const double count = rng.bounded(2) ? double(days) : 1.0;
                const double price = euros(50, 2500);
                db.Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"ItemID"_s, f.itemMedicine}, {u"ForRentID"_s, rent}, {u"Name1"_s, u"Medicatie"_s},
                                          {u"DateFrom"_s, from}, {u"TimeTotal"_s, count}, {u"Price"_s, price},
                                          {u"SubTotal"_s, price * count}, {u"BTW"_s, rate()}, {u"Props"_s, count > 1 ? 48 : 16}});
            }
        }
        for (int e = rng.bounded(3); e > 0; --e) {
            const double price = euros(100, 5000);
            db.Insert(u"tblHires"_s, {{u"ResID"_s, res}, {u"ItemID"_s, f.itemBrush}, {u"Name1"_s, u"Borstelen"_s}, {u"DateFrom"_s, from},
                                      {u"TimeTotal"_s, 1.0}, {u"Price"_s, price}, {u"SubTotal"_s, price}, {u"BTW"_s, rate()}, {u"Props"_s, 0}});
        }
        setParam("ADVANCE", QString::number(advance));
        setParam("PARAM_ADD_EXTRA_COSTS_TO_DOC", everyExtra ? u"YES"_s : u"NO"_s);
        // A cancellation letter of the hotel's own that shows its total and the advance.
        WriteDocxTemplate(QDir(docs()).filePath(u"an_temp_nl.docx"_s),
                          para(u"Totaal: TotalToPayParam"_s) + para(u"Voorschot: VoorschotParam"_s) + para(u"RoomDetailsTableParam"_s));

        const auto write = [&](const QString& kind) {
            if (!modHotel::OpenLetterFile(res, f.custJanssens, kind, QString(), {}))
                return u"<not written>"_s;
            return textOf(handedOver(desktop->opened));
        };
        const QString confirmation = write(u"CONFIRM"_s);
        const QString option = write(u"OPTION"_s);
        const QString cancellation = write(u"CANCEL"_s);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));

        // The editor's summary: all extras count; the letters without the switches leave the
        // reservation's own extras out.
        const Vat::Figures all = ReservationBalance::Figures(db, res, discount);
        const QString editorToPay = ReservationTotals::Compute(all, QString::number(discount), 0).toPay;
        const qint64 owed = everyExtra ? all.toPay : ReservationBalance::Figures(db, res, discount, 0, ReservationBalance::Extras::OfStays).toPay;
        const QString letterTotal = MParams::FormatCurrency(double(owed) / 100.0);
        if (everyExtra)
            QCOMPARE(letterTotal, money(editorToPay));
        QCOMPARE(money(amountAfter(confirmation, u"Totaal te betalen:"_s)), letterTotal);
        QCOMPARE(money(amountAfter(option, u"Totaal:"_s)), letterTotal);
        QCOMPARE(money(amountAfter(cancellation, u"Totaal:"_s)), letterTotal);

        // An ADVANCE above 100 % asks what is owed.
        const qint64 asked = std::min(owed, qRound64(double(owed) * advance / 100.0));
        const QString advanceText = MParams::FormatCurrency(double(asked) / 100.0);
        QCOMPARE(money(amountAfter(confirmation, u"Gevraagd voorschot:"_s)), advanceText);
        QCOMPARE(money(amountAfter(option, u"voorschot van"_s)), advanceText);
        QCOMPARE(money(amountAfter(cancellation, u"Voorschot:"_s)), advanceText);
    }

    // Word splits text over runs at will: a placeholder in three runs is still found, the value
    // takes the first run's place and format; "Lang" is replaced only as a whole word; a longer
    // placeholder is filled before the shorter one inside it; " \tab " becomes a tab.
    void placeholdersInWordText()
    {
        WriteDocxTemplate(QDir(docs()).filePath(u"be_temp_nl.dotx"_s),
                      u"<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Beste Cust</w:t></w:r><w:r><w:t>First</w:t></w:r>"
                      "<w:r><w:rPr><w:i/></w:rPr><w:t>NameParam,</w:t></w:r></w:p>"_s
                          + para(u"Taal: Lang; belangrijk en LANG."_s) + para(u"Betaald: BetaaldVoorschotParam, gevraagd: VoorschotParam"_s)
                          + para(u"DiscountTotalParam"_s)
                          + u"<w:p><w:r><w:instrText xml:space=\"preserve\"> FILENAME ReservationNumberParam </w:instrText></w:r></w:p>"_s);
        env->db().Execute(u"UPDATE tblReservations SET Discount = 10 WHERE ID = :id"_s, {{u":id"_s, f.resConfirmed}});
        QVERIFY(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        const QString path = out(u"bevestiging R000001.docx"_s);
        checkValidDocx(path);
        const QStringList lines = textOf(path).split(u'\n');
        QCOMPARE(lines.value(0), u"Beste PIET,"_s);
        QCOMPARE(lines.value(1), u"Taal: NL; belangrijk en NL."_s);
        QCOMPARE(lines.value(2), u"Betaald: "_s + money(u"40,00"_s) + u", gevraagd: "_s + money(u"50,40"_s));  // 50 % of 112,00 less 10 %
        // Without a room marker the room table still sets the discount text, with its tab.
        QCOMPARE(lines.value(3), u"\t Korting 10 % inbegrepen"_s);
        OfficePackage pkg;
        QVERIFY(pkg.Open(path));
        const QByteArray xml = pkg.Part(u"word/document.xml"_s);
        QVERIFY(xml.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Beste PIET</w:t></w:r>"));
        QVERIFY(xml.contains("FILENAME R000001"));
        QVERIFY(xml.contains("<w:tab/>"));
    }

    // The tables of a reservation: equal stays merged with their count, a discount already in
    // the prices, the extras detail after the rooms, the animal columns of DOC_LAYOUT.
    void tables()
    {
        // A second K-type stay with the same price merges into the first row.
        env->db().Execute(u"DELETE FROM tblRents WHERE ID = :id"_s, {{u":id"_s, f.rentConfirmedG1}});
        const qint64 rent2 = env->db().Insert(u"tblRents"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, f.cageK2},
                                                               {u"DateFrom"_s, QDateTime(QDate(2026, 12, 15), QTime(12, 0))},
                                                               {u"DateTo"_s, QDateTime(QDate(2026, 12, 15), QTime(12, 0))},
                                                               {u"AnimalCount"_s, 1}, {u"TimeTotal"_s, 1}, {u"Price"_s, 80.0},
                                                               {u"SubTotal"_s, 80.0}});
        QVERIFY(rent2 > 0);
        double total = 0;
        const LetterTable rooms = modHotel::RoomDetailsTable(f.resConfirmed, 0, total);
        QCOMPARE(rooms.rows.size(), 2);
        QCOMPARE(rooms.RowTexts(1), (QStringList{u"2"_s, u"Hondenkooi"_s, u"1"_s, u"14/12\u00A0-\u00A017/12"_s, money(u"80,00"_s), u"4"_s, money(u"160,00"_s)}));
        QCOMPARE(total, 160.0);
        QCOMPARE(rooms.widths, (QList<int>{50, 80, 60, 80, 80, 50, 70}));

        // A same-day stay shows one date and one day; a discount lowers the row prices.
        env->db().Execute(u"DELETE FROM tblRents WHERE ID <> :id AND ResID = :res"_s, {{u":id"_s, rent2}, {u":res"_s, f.resConfirmed}});
        total = 0;
        const LetterTable one = modHotel::RoomDetailsTable(f.resConfirmed, 10, total);
        QCOMPARE(one.RowTexts(1), (QStringList{u"1"_s, u"Hondenkooi"_s, u"1"_s, u"15/12"_s, money(u"72,00"_s), u"1"_s, money(u"72,00"_s)}));
        QCOMPARE(total, 72.0);

        // Price heading with and without meals.
        setParam("BREAKFAST", u"NO"_s);
        total = 0;
        QCOMPARE(modHotel::RoomDetailsTable(f.resConfirmed, 0, total).rows[0][4].text, u"Prijs"_s);

        // The extras detail: the extras not tied to a stay, with their grand total.
        LetterTable extras;
        QCOMPARE(modHotel::GetHireDetailsTableParam1bis(f.resOption, extras), 12.5);
        QCOMPARE(extras.RowTexts(1), (QStringList{u"1"_s, u"Borstelen"_s, money(u"12,50"_s), money(u"12,50"_s)}));
        QCOMPARE(extras.rows.last().first().span, 3);

        // Animal columns: names only, or all five fitted to the window; no chip shows "?".
        QCOMPARE(modHotel::AnimalDetailsTable(f.resOption, 0).RowTexts(1), QStringList{u"Minou"_s});
        const LetterTable all = modHotel::AnimalDetailsTable(f.resOption, 63);
        QCOMPARE(all.fit, LetterTable::FitWindow);
        QCOMPARE(all.RowTexts(0), (QStringList{u"Naam"_s, u"Type"_s, u"Ras"_s, u"Geslacht"_s, u"Chip"_s, u"Medicijnen"_s}));
        QCOMPARE(all.RowTexts(1).mid(0, 5), (QStringList{u"Minou"_s, u"Kat"_s, u"Siamees"_s, u"V"_s, u"?"_s}));
        QCOMPARE(modHotel::AnimalDetailsTable(f.resCheckedIn, 16 + 8).RowTexts(1), (QStringList{u"Rex"_s, u"M"_s, u"?"_s}));
    }

    // Generated stays with a discount: the amounts of the room table's rows add up to the total
    // printed under them, which stays the editor's (rounded once); the cent rounding each row
    // leaves goes on the last row.
    void roomTableRowsAddUpToTheTotal_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {3u, 11u, 2024u, 65537u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void roomTableRowsAddUpToTheTotal()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const auto cents = [](const QString& shown) {
            QString t = shown;
            t.remove(u"€"_s).remove(QChar(0xA0)).remove(u'.').replace(u',', u'.');
            return qRound64(t.trimmed().toDouble() * 100);
        };
        const QList<qint64> cages{f.cageK1, f.cageK2, f.cageG1};
        for (int n = 0; n < 40; ++n) {
            env->db().Execute(u"DELETE FROM tblHires WHERE ResID = :res"_s, {{u":res"_s, f.resConfirmed}});
            env->db().Execute(u"DELETE FROM tblRents WHERE ResID = :res"_s, {{u":res"_s, f.resConfirmed}});
            const int stays = 2 + int(random.bounded(3));
            for (int i = 0; i < stays; ++i) {
                const QDate from = QDate(2026, 12, 1).addDays(random.bounded(20));
                const double sub = double(500 + random.bounded(3000)) / 100.0;
                env->db().Insert(u"tblRents"_s, {{u"ResID"_s, f.resConfirmed}, {u"ItemID"_s, cages.at(i % cages.size())},
                                                 {u"DateFrom"_s, QDateTime(from, QTime(12, 0))}, {u"DateTo"_s, QDateTime(from.addDays(i + 1), QTime(12, 0))},
                                                 {u"AnimalCount"_s, 1}, {u"TimeTotal"_s, i + 1}, {u"Price"_s, sub / (i + 1)}, {u"SubTotal"_s, sub}});
            }
            const double discount = QList<double>{50, 33, 12.5, 7}.at(int(random.bounded(4)));
            double total = 0;
            const LetterTable table = modHotel::RoomDetailsTable(f.resConfirmed, discount, total);
            const qint64 editor = ReservationBalance::Figures(env->db(), f.resConfirmed, discount, 0, ReservationBalance::Extras::OfStays).toPay;
            QCOMPARE(qRound64(total * 100), editor);
            qint64 rows = 0;
            for (int r = 1; r < table.rows.size(); ++r)
                rows += cents(table.rows[r].last().text);
            QVERIFY2(rows == editor, qPrintable(u"case %1: rows %2, total %3"_s.arg(n).arg(rows).arg(editor)));
            double history = 0;
            const LetterTable old = modHotel::HistoryTable(f.resConfirmed, u"R000001"_s, history);
            qint64 oldRows = 0;
            for (int r = 1; r + 1 < old.rows.size(); ++r)
                oldRows += cents(old.rows[r].last().text);
            QCOMPARE(oldRows, cents(old.rows.last().last().text));
        }
    }

    // The room tables list the stays as the board lists their cages, and name a garage (a cage
    // without a cage type) by its own name.
    void roomTablesInBoardOrder_data()
    {
        QTest::addColumn<int>("garagePlace");
        QTest::addColumn<QStringList>("cages");
        QTest::newRow("garage on top of the board") << 0 << QStringList{u"Garage 1"_s, u"Hondenkooi"_s};
        QTest::newRow("garage at the bottom") << 99 << QStringList{u"Hondenkooi"_s, u"Garage 1"_s};
    }
    void roomTablesInBoardOrder()
    {
        QFETCH(int, garagePlace);
        QFETCH(QStringList, cages);
        env->db().Execute(u"UPDATE tblCagesSequence SET Sequence = :p WHERE ItemsID = :id"_s, {{u":p"_s, garagePlace}, {u":id"_s, f.cageG1}});
        double total = 0;
        const LetterTable priced = modHotel::RoomDetailsTable(f.resConfirmed, 0, total);
        QCOMPARE(priced.rows.size(), 3);
        QCOMPARE((QStringList{priced.rows[1][1].text, priced.rows[2][1].text}), cages);
        const LetterTable list = modHotel::RoomListTable(f.resConfirmed);
        QCOMPARE(list.rows.size(), 3);
        QCOMPARE(list.rows[1][0].text.startsWith(u"Garage"_s), garagePlace == 0);
    }

    // The template of the letter's language, else of the default language; a missing one is
    // named in the message and no letter is made.
    void templateSearch()
    {
        LetterTemplates::InstallDefaults(docs());
        setParam("DEFAULT_DOCUMENT_LANGUAGE", u"NL"_s);
        QString missing;
        QCOMPARE(QFileInfo(modHotel::FindLetterTemplate(u"CANCEL"_s, u"fr"_s, u"nl"_s, QString(), &missing)).fileName(), u"an_temp_nl.dotx"_s);
        WriteDocxTemplate(QDir(docs()).filePath(u"AN_TEMP_FR.docx"_s), para(u"x"_s));
        QCOMPARE(QFileInfo(modHotel::FindLetterTemplate(u"CANCEL"_s, u"fr"_s, u"nl"_s, QString())).fileName(), u"AN_TEMP_FR.docx"_s);
        QVERIFY(QFile::remove(QDir(docs()).filePath(u"gift_temp_nl.dotx"_s)));
        QVERIFY(modHotel::FindLetterTemplate(u"GIFT"_s, u"fr"_s, u"de"_s, QString(), &missing).isEmpty());
        QCOMPARE(missing, u"gift_temp"_s);
        // The writer says so and writes nothing (our own gift template is not put back: the
        // hotel has templates of that kind... here, a gift template in another language).
        WriteDocxTemplate(QDir(docs()).filePath(u"gift_temp_de.docx"_s), para(u"x"_s));
        QVERIFY(!modHotel::OpenLetterFile(0, 0, u"GIFT"_s, QString(), {{u"Lang"_s, u"fr"_s}}));
        QCOMPARE(env->Messages(), QStringList{u"Sjabloon 'gift_temp' niet gevonden!"_s});
        QVERIFY(desktop->opened.isEmpty());
    }

    // The hotel's own gift voucher template, named without a language, is what every voucher
    // letter is written from, also beside one of ours an earlier version put there; no template
    // of ours is added beside it. Placeholders in a field's instruction (a Rich Text field, a
    // Word simple field) are filled like the text.
    void hotelsOwnTemplates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("earlierDefault");
        QTest::addColumn<QString>("letter");
        QTest::newRow("gift_temp.rtf, Dutch customer") << u"gift_temp.rtf"_s << u"nl"_s << false << u"CadeauBon 000002.rtf"_s;
        QTest::newRow("gift_temp.rtf, French customer") << u"gift_temp.rtf"_s << u"fr"_s << false << u"CadeauBon 000002.rtf"_s;
        QTest::newRow("gift_temp.dotx, Dutch customer") << u"gift_temp.dotx"_s << u"nl"_s << false << u"CadeauBon 000002.docx"_s;
        QTest::newRow("gift_temp.dotx, French customer") << u"gift_temp.dotx"_s << u"fr"_s << false << u"CadeauBon 000002.docx"_s;
        QTest::newRow("gift_temp.dotx beside an earlier default") << u"gift_temp.dotx"_s << u"nl"_s << true << u"CadeauBon 000002.docx"_s;
        QTest::newRow("gift_temp.rtf beside an earlier default") << u"gift_temp.rtf"_s << u"fr"_s << true << u"CadeauBon 000002.rtf"_s;
    }
    void hotelsOwnTemplates()
    {
        QFETCH(QString, file);
        QFETCH(QString, lang);
        QFETCH(bool, earlierDefault);
        QFETCH(QString, letter);
        setParam("DEFAULT_DOCUMENT_LANGUAGE", u"NL"_s);
        const QDir dir(docs());
        if (earlierDefault)
            QVERIFY(LetterTemplates::InstallDefaults(docs()).contains(dir.filePath(u"gift_temp_nl.dotx"_s)));
        if (file.endsWith(u".rtf"_s)) {
            QFile rtf(dir.filePath(file));
            QVERIFY(rtf.open(QIODevice::WriteOnly));
            rtf.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bon CBNbrParam voor CBNameParam\\par "
                      "{\\field{\\*\\fldinst HYPERLINK \"mailto:bon-CBNbrParam@blauwekat.be\"}{\\fldrslt Mail ons}}\\par}");
        } else {
            WriteDocxTemplate(dir.filePath(file), para(u"Bon CBNbrParam voor CBNameParam"_s)
                                                      + u"<w:p><w:fldSimple w:instr=\" HYPERLINK &quot;mailto:bon-CBNbrParam@blauwekat.be&quot; \">"
                                                        "<w:r><w:t>Mail ons</w:t></w:r></w:fldSimple></w:p>"_s);
        }
        const QList<clsParam> data{{u"CBNbrParam"_s, u"000002"_s}, {u"CBValueParam"_s, money(u"50,00"_s)},
                                   {u"CBDueDateParam"_s, u"01/01/2027"_s}, {u"CBNameParam"_s, u"Marie"_s}, {u"Lang"_s, lang}};
        QVERIFY(modHotel::OpenLetterFile(0, 0, u"GIFT"_s, QString(), data));
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(out(letter)).toString()});
        QCOMPARE(QFile::exists(dir.filePath(u"gift_temp_nl.dotx"_s)), earlierDefault);
        QString written;
        if (letter.endsWith(u".rtf"_s)) {
            QFile in(out(letter));
            QVERIFY(in.open(QIODevice::ReadOnly));
            written = QString::fromLatin1(in.readAll());
            QVERIFY2(RtfLetter::VisibleText(written).contains(u"Bon 000002 voor Marie"_s), qPrintable(written));
        } else {
            checkValidDocx(out(letter));
            QVERIFY2(textOf(out(letter)).contains(u"Bon 000002 voor Marie"_s), qPrintable(textOf(out(letter))));
            OfficePackage pkg;
            QVERIFY(pkg.Open(out(letter)));
            written = QString::fromUtf8(pkg.Part(u"word/document.xml"_s));
        }
        QVERIFY2(written.contains(u"mailto:bon-000002@blauwekat.be"_s), qPrintable(written));
        QVERIFY2(!written.contains(u"CBNbrParam"_s) && !written.contains(u"Cadeaubon"_s), qPrintable(written));
    }

    // Rich Text: placeholders only in the text (never in control words or the font table),
    // values written as RTF, the tables' markers gone.
    void richTextLetter()
    {
        const QString rtf = u"{\\rtf1\\ansi{\\fonttbl{\\f0 Lang Sans;}}\\lang1043\\f0 Beste Cust{\\b FirstName}Param,\\par "
                            "belangrijk: Lang\\par RoomDetailsTableParam Totaal TotalToPayParam\\par}"_s;
        QFile file(QDir(docs()).filePath(u"be_temp_nl.rtf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf.toLatin1());
        file.close();
        env->db().Execute(u"UPDATE tblCustomers SET FirstName = :n WHERE ID = :id"_s, {{u":n"_s, u"Zoë {x} \\ y"_s}, {u":id"_s, f.custJanssens}});
        QVERIFY(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        QFile written(out(u"bevestiging R000001.rtf"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString result = QString::fromLatin1(written.readAll());
        QVERIFY2(result.contains(u"\\lang1043\\f0 Beste Zo\\u235? \\{x\\} \\\\ y{\\b },\\par "_s), qPrintable(result));
        QVERIFY2(result.contains(u"{\\f0 Lang Sans;}"_s), qPrintable(result));
        QVERIFY2(result.contains(u"belangrijk: NL\\par  Totaal "_s + RtfLetter::Escape(money(u"112,00"_s))), qPrintable(result));
        QCOMPARE(RtfLetter::Escape(u"a{b}\\c\té\r\nz\u20AC"_s), u"a\\{b\\}\\\\c\\tab \\u233?\\line z\\u8364?"_s);
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(out(u"bevestiging R000001.rtf"_s)).toString()});
    }

    // One reservation gives one total in a .docx and in a .rtf letter, with a discount and the
    // extras detail (both worked out as the room table does); the history letter's total is
    // filled in .rtf as in .docx.
    void sameTotalInDocxAndRtf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("total");
        QTest::newRow("confirmation") << u"CONFIRM"_s << u"be_temp_nl"_s << money(u"96,50"_s);
        QTest::newRow("history") << u"HISTORY"_s << u"hy_temp_nl"_s << money(u"196,00"_s);
    }
    void sameTotalInDocxAndRtf()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        QFETCH(QString, total);
        env->db().Execute(u"UPDATE tblReservations SET Discount = 10, ExtraDetail = :y WHERE ID = :id"_s,
                          {{u":y"_s, true}, {u":id"_s, f.resOption}});
        const QList<clsParam> history{{QString::number(f.resConfirmed), u"R000001"_s}, {QString::number(f.resOption), u"R000003"_s}};
        const qint64 res = kind == u"HISTORY" ? 0 : f.resOption;
        const qint64 cust = kind == u"HISTORY" ? f.custJanssens : 0;
        const QList<clsParam> data = kind == u"HISTORY" ? history : QList<clsParam>{};

        WriteDocxTemplate(QDir(docs()).filePath(prefix + u".dotx"_s), para(u"RoomDetailsTableParam"_s) + para(u"Totaal te betalen: TotalToPayParam"_s));
        QVERIFY(modHotel::OpenLetterFile(res, cust, kind, QString(), data));
        const QStringList docx = textOf(handedOver(desktop->opened)).split(u'\n');
        QVERIFY(QFile::remove(QDir(docs()).filePath(prefix + u".dotx"_s)));

        QFile rtfTemplate(QDir(docs()).filePath(prefix + u".rtf"_s));
        QVERIFY(rtfTemplate.open(QIODevice::WriteOnly));
        rtfTemplate.write("{\\rtf1\\ansi RoomDetailsTableParam\\par Totaal te betalen: TotalToPayParam\\par}");
        rtfTemplate.close();
        QVERIFY(modHotel::OpenLetterFile(res, cust, kind, QString(), data));
        QFile written(handedOver(desktop->opened));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(written.readAll());

        const QString line = u"Totaal te betalen: "_s + total;
        QVERIFY2(docx.contains(line), qPrintable(docx.join(u'\n')));
        QVERIFY2(rtf.contains(RtfLetter::Escape(line)), qPrintable(rtf));
    }

    // With an address the letter goes to the mail client as an attachment of a new mail to that
    // address; a bad address is refused and the letter opened.
    void mailedLetter_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mailed");
        QTest::newRow("plain") << u"piet.janssens+hotel@example.be"_s << true;
        QTest::newRow("two addresses") << u"piet@example.be,evil@example.com"_s << false;
        QTest::newRow("option") << u"--attach=/etc/passwd@x.be"_s << false;
        QTest::newRow("query") << u"piet@example.be?bcc=x@y.be"_s << false;
    }
    void mailedLetter()
    {
        QFETCH(QString, address);
        QFETCH(bool, mailed);
        QCOMPARE(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, address, {}), mailed);
        const QString path = out(u"bevestiging R000001.docx"_s);
        if (mailed) {
            QCOMPARE(desktop->opened, QStringList{u"xdg-email --attach "_s + path + u" mailto:"_s + address});
            QVERIFY(env->Messages().isEmpty());
        } else {
            QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(path).toString()});
            QCOMPARE(env->Messages().size(), 1);
            QVERIFY(env->Messages().first().contains(u"geen geldig adres"_s));
        }
        QVERIFY(!DesktopOpen::MailUrl(u"piet@example.be"_s).toString().isEmpty());
    }

    // Every kind, from a word-processor or a Rich Text template, printed or mailed: each letter
    // is a file of its own named after what it is for, the file handed over is always the letter
    // just made, a letter made before keeps its own customer, and a letter the user changed
    // afterwards is never written over by a later one.
    void eachLetterAFileOfItsOwn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtf");
        QTest::addColumn<bool>("mail");
        const struct {
            const char* kind;
            const char* templ;  // both reservations span days: the stay-kind suffix is "A"
            const char* name;
        } kinds[] = {{"CONFIRM", "be_temp_nl", "bevestiging R000001"},    {"OPTION", "op_temp_nl", "bevestiging R000001"},
                     {"CONFIRM_F", "be_temp_nl_fA", "bevestiging R000001"}, {"OPTION_F", "op_temp_nl_fA", "bevestiging R000001"},
                     {"CANCEL", "an_temp_nl", "annulatie R000001"},        {"REJECT", "rej_temp_nl", "weigering R000001"},
                     {"HISTORY", "hy_temp_nl", "history PIET JANSSENS"},   {"GIFT", "gift_temp_nl", "CadeauBon 000002"}};
        for (const auto& k : kinds)
            for (const bool rtf : {false, true})
                for (const bool mail : {false, true})
                    QTest::addRow("%s, %s, %s", k.kind, rtf ? "rtf" : "docx", mail ? "mailed" : "printed")
                        << QString::fromLatin1(k.kind) << QString::fromLatin1(k.templ) << QString::fromLatin1(k.name) << rtf << mail;
    }
    void eachLetterAFileOfItsOwn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, templ);
        QFETCH(QString, name);
        QFETCH(bool, rtf);
        QFETCH(bool, mail);
        setParam("DEFAULT_DOCUMENT_LANGUAGE", u"NL"_s);
        const QString body = kind == u"GIFT" ? u"Bon voor CBNameParam"_s : u"Brief voor CustomerNameParam"_s;
        if (rtf) {
            QFile t(QDir(docs()).filePath(templ + u".rtf"_s));
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("{\\rtf1\\ansi " + body.toLatin1() + "\\par}");
        } else {
            WriteDocxTemplate(QDir(docs()).filePath(templ + u".dotx"_s), para(body));
        }
        modHotel::SetChannelBookingRooms([] { return QList<modHotel::ChannelBookingRoom>{}; });
        struct Letter {
            qint64 res = 0, cust = 0;
            QList<clsParam> data;
            QString who;
        };
        const auto gift = [](const QString& number, const QString& who) {
            return QList<clsParam>{{u"CBNbrParam"_s, number}, {u"CBNameParam"_s, who}, {u"Lang"_s, u"nl"_s}};
        };
        Letter one{f.resConfirmed, f.custJanssens, {}, u"PIET JANSSENS"_s};
        Letter other{f.resCheckedIn, f.custDupont, {}, u"MARIE DUPONT"_s};
        if (kind == u"HISTORY") {
            one.res = other.res = 0;
        } else if (kind == u"GIFT") {
            one = {0, 0, gift(u"000002"_s, u"Marie"_s), u"Marie"_s};
            other = {0, 0, gift(u"000003"_s, u"Jan"_s), u"Jan"_s};
        }
        const QString email = mail ? u"balie@example.be"_s : QString();
        // The letter written and the file the desktop was given for it.
        const auto write = [&](const Letter& l) {
            const qsizetype before = desktop->opened.size();
            if (!modHotel::OpenLetterFile(l.res, l.cust, kind, email, l.data) || desktop->opened.size() != before + 1)
                return QString();
            return handedOver(desktop->opened);
        };
        const QString ext = rtf ? u".rtf"_s : u".docx"_s;

        const QString first = write(one);
        QVERIFY2(letterText(first).contains(u"voor "_s + one.who), qPrintable(letterText(first)));
        const QString second = write(other);
        QVERIFY(!second.isEmpty());
        QVERIFY2(second != first, qPrintable(second));
        QVERIFY2(letterText(second).contains(u"voor "_s + other.who), qPrintable(letterText(second)));
        QVERIFY2(letterText(first).contains(u"voor "_s + one.who), qPrintable(letterText(first)));

        // The user changes the first letter in the word processor and saves it.
        {
            QFile edited(first);
            QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
            edited.write("met een regel voor de klant");
        }
        const QString again = write(one);
        QVERIFY2(letterText(again).contains(u"voor "_s + one.who), qPrintable(letterText(again)));
        QFile edited(first);
        QVERIFY(edited.open(QIODevice::ReadOnly));
        QCOMPARE(edited.readAll(), QByteArray("met een regel voor de klant"));
        QVERIFY2(letterText(second).contains(u"voor "_s + other.who), qPrintable(letterText(second)));
        QCOMPARE(QDir(DesktopOpen::DocumentsFolder()).entryList(QDir::Files).size(), 3);
        // Named after what each is for, with a counter where that name was taken.
        QCOMPARE(QFileInfo(first).fileName(), name + ext);
        QCOMPARE(QFileInfo(again).fileName(), name + u"(1)"_s + ext);
        QVERIFY2(env->Messages().isEmpty(), qPrintable(env->Messages().join(u'|')));
        modHotel::SetChannelBookingRooms({});
    }

    // A letter made while the documents folder's disk is full, or while our own template of its
    // kind cannot be written there, is told with the reason and handed to no one; nothing is left
    // under its name (no empty letter, no empty template), so the next letter with room again
    // is made from a whole template.
    void aFullDiskMakesNoLetter_data()
    {
        QTest::addColumn<bool>("templates");
        QTest::newRow("letters folder full") << false;
        QTest::newRow("templates folder full") << true;
    }
    void aFullDiskMakesNoLetter()
    {
        QFETCH(bool, templates);
        FullFolder full(0, "size=1m");
        FULL_FOLDER_OR_SKIP(full);
        if (templates) {
            full.HoldBasePath();
            QVERIFY(QDir(full.Path()).mkdir(u"docs"_s));
        } else {
            LetterTemplates::InstallDefaults(docs());
            DesktopOpen::SetDocumentsFolder(full.Path());
        }
        QVERIFY(!modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        QCOMPARE(desktop->opened, QStringList());
        const QString told = env->Messages().join(u'|');
        QVERIFY2(told.contains(u"de schijf is vol"_s), qPrintable(told));
        QVERIFY2(told.contains(templates ? u"be_temp_nl.dotx"_s : u"bevestiging R000001.docx"_s), qPrintable(told));
        QStringList left = full.Names();
        left.removeAll(u"docs"_s);
        QCOMPARE(left, QStringList());
        if (templates)
            QCOMPARE(QDir(docs()).entryList(QDir::Files | QDir::Hidden), QStringList());

        full.MakeRoom();
        env->ClearMessages();
        QVERIFY(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        const QString letter = handedOver(desktop->opened);
        QCOMPARE(QFileInfo(letter).fileName(), u"bevestiging R000001.docx"_s);
        checkValidDocx(letter);
        QVERIFY2(textOf(letter).contains(u"JANSSENS"_s, Qt::CaseInsensitive), qPrintable(textOf(letter)));
    }

    // A template an earlier full disk left empty under the program's own name is written again,
    // and the letter is made.
    void anEmptyTemplateLeftBehindIsWrittenAgain()
    {
        QVERIFY(QDir().mkpath(docs()));
        QFile empty(QDir(docs()).filePath(u"be_temp_nl.dotx"_s));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        checkValidDocx(handedOver(desktop->opened));
        QVERIFY(QFileInfo(empty.fileName()).size() > 0);
    }

    // A letter's name holds only what a file name may: a reservation number with a separator in
    // it stays in the letters' folder.
    void letterNameStaysInTheFolder()
    {
        env->db().Execute(u"UPDATE tblReservations SET ResNum = :n WHERE ID = :id"_s, {{u":n"_s, u"../../R1/2"_s}, {u":id"_s, f.resConfirmed}});
        QVERIFY(modHotel::OpenLetterFile(f.resConfirmed, f.custJanssens, u"CONFIRM"_s, QString(), {}));
        const QString path = handedOver(desktop->opened);
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(DesktopOpen::DocumentsFolder()).absoluteFilePath());
        QCOMPARE(QFileInfo(path).fileName(), u"bevestiging .._.._R1_2.docx"_s);
    }

    // Letters go to the folder the settings name (the demo's own), else to the documents folder.
    void lettersFolderFromTheSettings()
    {
        DesktopOpen::SetDocumentsFolder(QString());
        QSettings().remove(u"Paths/DocumentsPath"_s);
        QCOMPARE(modHotel::LetterOutputFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString folder = QDir(env->dataPath()).filePath(u"Documenten"_s);
        QSettings().setValue(u"Paths/DocumentsPath"_s, folder);
        QCOMPARE(modHotel::LetterOutputFolder(), folder);
        QSettings().remove(u"Paths/DocumentsPath"_s);
    }
};

QTEST_MAIN(WordLettersTest)
#include "WordLetters_test.moc"
