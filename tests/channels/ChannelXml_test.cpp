#include "channels/ChannelXml.h"
#include "tests/support/ChannelFixture.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class ChannelXmlTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TAVO_REQUIRE_ENGINE(); }

    // Two desks write booking files into one shared folder: a desk writes through a temporary
    // file of its own, so the one another desk is writing beside the same booking (under the name
    // a single fixed temporary name would give) is neither written into nor cleared away, and
    // nothing of its own is left beside the booking.
    void otherWritersFileKept()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const QString path = QDir(shared.path()).filePath(u"SD_77.xml"_s);
        const QString other = path + u".tmp"_s;
        ChannelFixture::WriteFile(other, "<half/>");
        ChannelXmlDoc doc;
        QVERIFY(doc.Parse("<reservation><id>77</id></reservation>"));
        QVERIFY(doc.Save(path));
        QVERIFY(doc.Save(path));
        QVERIFY(ChannelFixture::ReadFile(path).contains("<id>77</id>"));
        QCOMPARE(ChannelFixture::ReadFile(other), QByteArray("<half/>"));
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
};

QTEST_MAIN(ChannelXmlTest)
#include "ChannelXml_test.moc"
