#include "board/BoardPrint.h"
#include "board/CDSchema.h"
#include "masterdata/modHouse.h"
#include "board/MainBoard.h"
#include "core/print/CPrinter.h"
#include "core/print/modPrint.h"
#include "core/settings/MParams.h"
#include "core/util/Clock.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/TestDb.h"

namespace {
QString simplified(const QString& t) { return QString(t).simplified(); }
}

// The board of the fixture hotel printed on the report printer; the clock stands on 12/12/2026.
class BoardPrintTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    FixtureHotel f;
    QStringList moves;

    void build(CDSchema& b, bool week, const MainBoard::Range& r)
    {
        b.SetWeekLayout(week);
        b.SetWithNames(week);
        b.CreateSchema(r.from, r.to, modHouse::BoardOrder(env->db(), true));
        b.ClearSchema();
        b.ShowReservations();
    }
    // Rebuilds the board as the main window does for the print.
    BoardPrint::Hooks hooks(CDSchema& b)
    {
        BoardPrint::Hooks h;
        h.schemaShowMove = [this, &b](const QString& move, const QString&, const QDate& date) {
            moves << move;
            const MainBoard::Range current{b.DateFrom(), b.DateTo().date()};
            build(b, b.WeekLayout(), MainBoard::MoveRange(move, b.WeekLayout(), current, date, Clock::Today()));
        };
        h.picture = [](int, int) {
            QImage img(11, 11, QImage::Format_ARGB32);
            img.fill(Qt::red);
            return img;
        };
        return h;
    }

private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        MParams::LoadParams();
        moves.clear();
    }
    void cleanup() { env.reset(); }

    void weekNumbersAndCaptions_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("weekTitle");
        QTest::addColumn<QString>("monthCaption");
        QTest::newRow("mid December") << QDate(2026, 12, 16) << QStringLiteral("Print: Week 51")
                                      << QStringLiteral("Week 51 :  14-dec-2026  -  20-dec-2026") << QStringLiteral("Print: DEC 2026");
        // The week of 1 January is week 1, however few of its days lie in the new year.
        QTest::newRow("last day of the year") << QDate(2026, 12, 31) << QStringLiteral("Print: Week 53")
                                              << QStringLiteral("Week 53 :  28-dec-2026  -  03-jan-2027") << QStringLiteral("Print: DEC 2026");
        QTest::newRow("new year") << QDate(2027, 1, 1) << QStringLiteral("Print: Week 1") << QStringLiteral("Week 53 :  28-dec-2026  -  03-jan-2027")
                                  << QStringLiteral("Print: JAN 2027");
        // Sunday starts the title's week: 3 January 2027 is a Sunday.
        QTest::newRow("first Sunday") << QDate(2027, 1, 3) << QStringLiteral("Print: Week 1")
                                      << QStringLiteral("Week 53 :  28-dec-2026  -  03-jan-2027") << QStringLiteral("Print: JAN 2027");
        QTest::newRow("first Monday") << QDate(2027, 1, 4) << QStringLiteral("Print: Week 2")
                                      << QStringLiteral("Week 2 :  04-jan-2027  -  10-jan-2027") << QStringLiteral("Print: JAN 2027");
    }
    void weekNumbersAndCaptions()
    {
        QFETCH(QDate, date);
        QTEST(BoardPrint::ButtonCaption(true, date), "caption");
        QTEST(BoardPrint::Title(true, date), "weekTitle");
        QTEST(BoardPrint::ButtonCaption(false, date), "monthCaption");
        QCOMPARE(BoardPrint::Title(false, QDate(2027, 3, 9)), QStringLiteral("MAART 2027"));
        QCOMPARE(BoardPrint::ButtonToolTip(true), QStringLiteral("Afdrukken weekrooster"));
    }

    // Without a printer the week goes to the chosen PDF file: title, cages, the guest, footer.
    void weekToPdf()
    {
        PrintCapture capture;
        CDSchema b(&env->db());
        build(b, true, MainBoard::DefaultRange(true, Clock::Today()));
        const QString periodText = b.Text(2, 2);
        BoardPrint::PrintSchema(b, QDate(2026, 12, 16), hooks(b));
        QVERIFY(moves.isEmpty());  // the week lies on the board
        QCOMPARE(b.Text(2, 2), periodText);
        const QStringList pages = capture.PdfPages(PrintCapture::PdfText::DrawingOrder);
        QCOMPARE(pages.size(), 1);
        const QString text = simplified(pages[0]);
        QVERIFY2(text.contains(QStringLiteral("Week 51 : 14-dec-2026 - 20-dec-2026")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- 1 -")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("bezetting")));
        // The board's rows carry the cage names; the guest's name as the customer is kept.
        for (const char* cage : {"Kooi 1", "Kooi 2", "Kattenkooi 1", "Garage 1"})
            QVERIFY2(text.contains(QString::fromLatin1(cage)), cage);
        QVERIFY2(text.contains(QStringLiteral("JANSSENS")), qPrintable(text));
        // The stay's own number is not printed before the state and the name (read from the
        // layout, where the cage name stands apart from the first cell).
        const QStringList layout = capture.PdfPages();
        QCOMPARE(layout.size(), 1);
        QVERIFY(!layout[0].contains(QString::number(f.rentConfirmedK1) + QStringLiteral(" R ")));
    }

    // A month only partly on the board is printed from a rebuilt board, which gets its range back.
    void monthRebuildsAndRestores()
    {
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{QStringLiteral("Rapporten")}});
        modPrint::SaveSetting(QString::fromLatin1(modPrint::kReports), QStringLiteral("DeviceName"), QStringLiteral("Rapporten"));
        CDSchema b(&env->db());
        build(b, false, MainBoard::DefaultRange(false, Clock::Today()));
        const QDate from = b.DateFrom();
        QVERIFY(from > QDate(2026, 12, 1));
        BoardPrint::PrintSchema(b, QDate(2026, 12, 12), hooks(b));
        QCOMPARE(moves, QStringList({QStringLiteral("CUSTOM"), QStringLiteral("CURRENT")}));
        QCOMPARE(b.DateFrom(), from);
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec);
        QCOMPARE(rec->PageSetups().first().orientation, 1);
        QVERIFY(rec->FindText(QStringLiteral("DECEMBER 2026")));
        // The printed columns: the names, two half days for the 1st to the 30th and only the
        // morning of the 31st. Their edges are the vertical lines drawn down from the page's
        // first row line when the line under the heading row is drawn.
        const RecordingSurface::Op* topLine = nullptr;
        int edges = 0;
        for (const auto& op : rec->Ops()) {
            if (op.kind != RecordingSurface::Op::Box || op.page != 1 || op.fill.isValid())
                continue;
            if (!topLine) {
                if (op.rect.width() > op.rect.height())
                    topLine = &op;
                continue;
            }
            edges += op.rect.height() > op.rect.width() && qAbs(op.rect.top() - topLine->rect.top()) < 0.5;
        }
        QVERIFY(topLine);
        QCOMPARE(edges, 1 + 2 * 30 + 1 + 1);
        QVERIFY(rec->FindText(QStringLiteral("- 1 -")));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("colorSchema");
        QTest::newRow("colours") << QStringLiteral("YES");
        QTest::newRow("black and white") << QStringLiteral("NO");
    }
    // Fills follow COLOR_SCHEMA; the out-of-order picture of C2 is printed either way.
    void colours()
    {
        QFETCH(QString, colorSchema);
        MParams::SetParam(QStringLiteral("COLOR_SCHEMA"), colorSchema);
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{QStringLiteral("Rapporten")}});
        modPrint::SaveSetting(QString::fromLatin1(modPrint::kReports), QStringLiteral("DeviceName"), QStringLiteral("Rapporten"));
        CDSchema b(&env->db());
        build(b, true, MainBoard::DefaultRange(true, Clock::Today()));
        BoardPrint::PrintSchema(b, QDate(2026, 12, 16), hooks(b));
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec);
        QCOMPARE(rec->PageSetups().first().orientation, 2);
        int fills = 0, pictures = 0;
        for (const auto& op : rec->Ops()) {
            fills += op.kind == RecordingSurface::Op::Box && op.fill.isValid();
            pictures += op.kind == RecordingSurface::Op::Picture;
        }
        QCOMPARE(fills > 0, colorSchema == QLatin1String("YES"));
        QVERIFY(pictures > 0);
    }

    // A week of 90 more cages runs over the next page: each cage printed once, on the paper, the
    // last row of a page ending above its footer line (a row of three lines too), nothing
    // covering anything.
    void longWeekKeepsTheFooterFree_data()
    {
        QTest::addColumn<int>("cages");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("90 cages") << 90 << QString();
        QTest::newRow("90 cages, names over three lines") << 90 << QStringLiteral(" bij de tuin aan de zuidkant van het gebouw");
    }
    void longWeekKeepsTheFooterFree()
    {
        QFETCH(int, cages);
        QFETCH(QString, suffix);
        for (int i = 1; i <= cages; ++i) {
            const qint64 cage = env->db().Insert(QStringLiteral("tblCages"), {{QStringLiteral("Name"), QStringLiteral("Box %1").arg(i, 3, 10, QLatin1Char('0')) + suffix},
                                                                              {QStringLiteral("Code"), QStringLiteral("X%1").arg(i)},
                                                                              {QStringLiteral("ActiveID"), 1},
                                                                              {QStringLiteral("CageTypeID"), f.typeDogs}});
            env->db().Insert(QStringLiteral("tblCagesSequence"), {{QStringLiteral("ItemsID"), cage}, {QStringLiteral("Sequence"), 100 + i}});
        }
        PrintCapture capture(QList<PrintCapture::FakePrinter>{{QStringLiteral("Rapporten")}});
        modPrint::SaveSetting(QString::fromLatin1(modPrint::kReports), QStringLiteral("DeviceName"), QStringLiteral("Rapporten"));
        CDSchema b(&env->db());
        build(b, true, MainBoard::DefaultRange(true, Clock::Today()));
        BoardPrint::PrintSchema(b, QDate(2026, 12, 16), hooks(b));
        RecordingSurface* rec = capture.Recording();
        QVERIFY(rec);
        QVERIFY(rec->Pages() >= 2);
        const QString faults = PageFaults(*rec, DeviceMetrics::A4(600, true, 4.2).PrintableHeightTwips());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        QHash<int, double> footerTop;
        for (const auto& op : rec->Texts())
            if (op.text == QLatin1String("bezetting"))
                footerTop[op.page] = op.rect.top();
        QCOMPARE(footerTop.size(), rec->Pages());
        for (int i = 1; i <= cages; ++i) {
            const QString name = QStringLiteral("Box %1").arg(i, 3, 10, QLatin1Char('0'));
            int n = 0;
            for (const auto& op : rec->Texts())
                n += op.text == name || op.text.startsWith(name + QLatin1Char(' '));
            QCOMPARE(n, 1);
        }
        // Every line above a page's footer ends above it.
        for (const auto& op : rec->Texts()) {
            const double footer = footerTop.value(op.page);
            if (op.rect.top() < footer - 0.5)
                QVERIFY2(op.rect.bottom() <= footer + 0.5, qPrintable(QStringLiteral("page %1: \"%2\" to %3, footer at %4").arg(op.page).arg(op.text).arg(op.rect.bottom()).arg(footer)));
        }
    }
};

QTEST_MAIN(BoardPrintTest)
#include "BoardPrint_test.moc"
