/*
 * Qt Test suite for the reservation documents code: the per-reservation folder name, the template
 * list, filling Word form fields, the "Documenten" window (frmDocuments) and the "Documenten
 * Layout" dialog (frmAnimalColumns) that stores DOC_LAYOUT. Each test starts from a fresh TestEnv,
 * a FixtureHotel built in its database and a DesktopRecorder whose opened list shows what was
 * opened. User questions are answered in advance through env->AnswerMessages or a Msg handler, and
 * env->Messages() shows what was said. Templates are written into clsTemplates::TemplateFolder()
 * as .dotx files whose body XML is built with formField.
 */
#include "core/app/CUser.h"
#include "core/app/DesktopOpen.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/util/OfficePackage.h"
#include "documents/DocxLetter.h"
#include "documents/LetterTemplates.h"
#include "documents/ReservationDocuments.h"
#include "documents/ui/frmAnimalColumns.h"
#include "documents/ui/frmDocuments.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/FullFolder.h"
#include "tests/support/LetterFixture.h"
#include "tests/support/MasterLogIn.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// A legacy text form field with its template text.
QString formField(const QString& name, const QString& shown)
{
    // Builds the runs of one text form field: a begin fldChar whose ffData carries the name the
    // filler looks up, the FORMTEXT instruction, a separate mark, a text run holding the shown
    // text and an end mark. The shown text is what stays when a field is not filled, e.g. "kaart"
    // for CCNum0001.
    return u"<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\""_s + name
        + u"\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r>"
          "<w:r><w:instrText xml:space=\"preserve\"> FORMTEXT </w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>"_s
        + shown + u"</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"_s;
}


// Makes a one-byte file, creating missing parent folders first. A failing QVERIFY here ends only
// this helper, not the calling test.
void touch(const QString& path)
{
    // Needed because several tests touch files inside a reservation folder that FolderFor named
    // but nothing created yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Returns the item texts in list order, so comparisons also check the order the window shows.
QStringList items(const QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}
}

// The reservation's documents folder, the templates that make new documents, and the windows
// "Documenten" and "Documenten Layout".
class ReservationDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Rebuilt by init for every test; its ids (resConfirmed, rentConfirmedK1, cageC1, userAnna…)
    // belong to the current env's database only.
    FixtureHotel f;
    // Built with the "Mijn documenten" path under the env's data folder; tests read its opened
    // list of URLs to see which document was opened.
    std::unique_ptr<DesktopRecorder> desktop;

    // Folder where WriteDocxTemplate puts the .dotx files that clsTemplates::Entries lists.
    QString templates() const { return clsTemplates::TemplateFolder(); }

private slots:
    void initTestCase()
    {
        // Runs once before every test function; the run logs in here a single time, and later
        // tests rely on that log-in.
        TAVO_REQUIRE_ENGINE();
        LogInForTheRun();
    }
    void init()
    {
        // Order matters: the fixture is built in the new env's database, and MParams::LoadParams
        // runs last so parameters come from that database and not from a previous test.
        env = std::make_unique<TestEnv>();
        f = FixtureHotel::Build(env->db());
        desktop = std::make_unique<DesktopRecorder>(QDir(env->dataPath()).filePath(u"Mijn documenten"_s));
        MParams::LoadParams();
    }
    void cleanup()
    {
        // Released in reverse order of creation, the recorder before the env that holds its
        // folder.
        desktop.reset();
        env.reset();
    }

    // The guest list as a table takes the text width of the page, one name a row, in the place
    // of its field: no empty paragraph stays above it.
    void guestListTableFillsTheWidth()
    {
        // Two guests for the same rent, both with SequenceNumber 1; the expected rows show them in
        // insertion order.
        for (const auto& [name, given] : {std::pair{u"JANSSENS"_s, u"Piet"_s}, std::pair{u"PEETERS"_s, u"An"_s}})
            env->db().Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"SequenceNumber"_s, 1},
                                              {u"Name"_s, name}, {u"GivenNames"_s, given}});
        // The _K suffix makes a per-cage entry. The page is 16838 wide with margins 1000 and 838,
        // so the text width is 16838 - 1000 - 838 = 15000, the gridCol width checked below.
        WriteDocxTemplate(QDir(templates()).filePath(u"Gasten_K.dotx"_s),
                          u"<w:p><w:r><w:t>Gasten:</w:t></w:r></w:p><w:p>"_s + formField(u"GuestList_T0001"_s, u"gasten"_s)
                              + u"</w:p><w:p><w:r><w:t>Einde</w:t></w:r></w:p>"_s
                              + u"<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\"/>"
                                "<w:pgMar w:left=\"1000\" w:right=\"838\"/></w:sectPr></w:pPr></w:p>"_s);
        QStringList list;
        // The first entry is printed; PrintDoc writes the .docx into the reservation folder and
        // returns its file name, which is also appended to list.
        const QString made = clsTemplates::Entries(f.resConfirmed).first().PrintDoc(list);
        DocxLetter doc;
        QVERIFY(doc.Open(QDir(ReservationDocuments::FolderFor(u"R000001"_s)).filePath(made)));
        QCOMPARE(doc.PlainText().split(u'\n').mid(0, 4), (QStringList{u"Gasten:"_s, u"JANSSENS Piet"_s, u"PEETERS An"_s, u"Einde"_s}));
        OfficePackage pkg;
        QVERIFY(pkg.Open(QDir(ReservationDocuments::FolderFor(u"R000001"_s)).filePath(made)));
        const QString xml = QString::fromUtf8(pkg.Part(u"word/document.xml"_s));
        // In the pct unit of WordprocessingML, 5000 is fifty times a percent, i.e. the full text
        // width.
        QVERIFY2(xml.contains(u"<w:tblW w:w=\"5000\" w:type=\"pct\"/>"_s), qPrintable(xml));
        QVERIFY2(xml.contains(u"<w:gridCol w:w=\"15000\"/>"_s), qPrintable(xml));
    }

    // A reservation number never leads out of the documents folder.
    void folderStaysInside_data()
    {
        // Each row pairs a reservation number with the folder name expected from it.
        QTest::addColumn<QString>("resNum");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"R000001"_s << u"R000001"_s;
        // Only the separators become "_"; the dots stay, and ".._.._etc" is one plain name inside
        // the root.
        QTest::newRow("parent") << u"../../etc"_s << u".._.._etc"_s;
        QTest::newRow("only dots") << u".."_s << u"_"_s;
        QTest::newRow("absolute") << u"/tmp/x"_s << u"_tmp_x"_s;
        // C, colon, backslash, R, 1, question mark, star: colon, backslash, "?" and "*" each
        // become "_", giving "C__R1__".
        QTest::newRow("windows") << u"C:\\R1?*"_s << u"C__R1__"_s;
    }
    void folderStaysInside()
    {
        QFETCH(QString, resNum);
        QFETCH(QString, name);
        const QString folder = ReservationDocuments::FolderFor(resNum);
        QCOMPARE(QFileInfo(folder).fileName(), name);
        // Every row must land directly under DocumentsRoot, never beside or above it.
        QCOMPARE(QFileInfo(folder).absolutePath(), QDir(ReservationDocuments::DocumentsRoot()).absolutePath());
        // A number of only spaces gives no folder at all, not the root itself.
        QVERIFY(ReservationDocuments::FolderFor(u"  "_s).isEmpty());
    }

    void templateEntries()
    {
        // Three templates and one .txt file; the .txt gives no entry.
        WriteDocxTemplate(QDir(templates()).filePath(u"Contract.dotx"_s), QString());
        WriteDocxTemplate(QDir(templates()).filePath(u"Contract_fr.dotx"_s), QString());
        WriteDocxTemplate(QDir(templates()).filePath(u"Kennelkaart_K.dotx"_s), QString());
        touch(QDir(templates()).filePath(u"leesmij.txt"_s));
        QStringList captions;
        for (const clsTemplates& t : clsTemplates::Entries(f.resConfirmed))
            captions << t.Caption();
        // Templates without _K come first under their file name; Kennelkaart_K gives one entry per
        // cage, its code before the name, e.g. K1_Kennelkaart.
        QCOMPARE(captions, (QStringList{u"Contract"_s, u"Contract_fr"_s, u"K1_Kennelkaart"_s, u"G1_Kennelkaart"_s}));
        const QList<clsTemplates> entries = clsTemplates::Entries(f.resConfirmed);
        // The per-cage entry carries the rent of its cage, so printing it fills fields from that
        // stay.
        QCOMPARE(entries[2].RentID, f.rentConfirmedK1);
        QCOMPARE(entries[3].Index, 4);
        // Cages without a code give no per-cage entry.
        env->db().Execute(u"UPDATE tblCages SET Code = '' WHERE ID = :id"_s, {{u":id"_s, f.cageC1}});
        captions.clear();
        for (const clsTemplates& t : clsTemplates::Entries(f.resOption))
            captions << t.Caption();
        QCOMPARE(captions, (QStringList{u"Contract"_s, u"Contract_fr"_s}));
    }

    void uniqueNames()
    {
        QTemporaryDir dir;
        // No Contract.docx yet, so the bare name is free; the result never carries an extension.
        QCOMPARE(clsTemplates::GetUniqueFileName(dir.path(), u"Contract"_s), u"Contract"_s);
        touch(QDir(dir.path()).filePath(u"Contract.docx"_s));
        QCOMPARE(clsTemplates::GetUniqueFileName(dir.path(), u"Contract"_s), u"Contract(1)"_s);
        touch(QDir(dir.path()).filePath(u"Contract(1).docx"_s));
        QCOMPARE(clsTemplates::GetUniqueFileName(dir.path(), u"Contract"_s), u"Contract(2)"_s);
        touch(QDir(dir.path()).filePath(u"Contract(7 kopie).pdf"_s));
        // The existing names hold numbers 1 and 7 ("7 kopie", any extension), and the next name
        // takes one past the highest, 8, without filling gaps such as 2.
        QCOMPARE(clsTemplates::GetUniqueFileName(dir.path(), u"Contract"_s), u"Contract(8)"_s);
    }

    // Form fields are filled from the reservation, its customer and the stay; a card field and
    // an unknown one keep their template text (the unknown one is logged).
    void formFieldsFilled()
    {
        // A card number is stored so the test can show the CCNum field keeps its template text
        // anyway.
        env->db().Execute(u"UPDATE tblReservations SET CCNum = :c, ResRemark = :r WHERE ID = :id"_s,
                          {{u":c"_s, u"4111111111111111"_s}, {u":r"_s, u"Voer meegebracht"_s}, {u":id"_s, f.resConfirmed}});
        env->db().Insert(u"tblPolice"_s, {{u"ResID"_s, f.resConfirmed}, {u"ForRentID"_s, f.rentConfirmedK1}, {u"SequenceNumber"_s, 1},
                                          {u"Name"_s, u"JANSSENS"_s}, {u"GivenNames"_s, u"Piet"_s}});
        // Fields are a known one, a card field, an unknown one, two in one paragraph, a remark
        // with a guest list, and a price list.
        WriteDocxTemplate(QDir(templates()).filePath(u"Kaart_K.dotx"_s),
                      u"<w:p>"_s + formField(u"Last_Name0001"_s, u"naam"_s) + u"</w:p><w:p>"_s + formField(u"CCNum0001"_s, u"kaart"_s)
                          + u"</w:p><w:p>"_s + formField(u"Bestaat_niet0001"_s, u"vrij"_s) + u"</w:p><w:p>"_s
                          + formField(u"RoomCode0001"_s, u"code"_s) + formField(u"Date_From0001"_s, u"van"_s) + u"</w:p><w:p>"_s
                          + formField(u"Reserv._Rem.0001"_s, u"opm"_s) + formField(u"GuestList0001"_s, u"gasten"_s) + u"</w:p><w:p>"_s
                          + formField(u"DayPriceList0001"_s, u"prijzen"_s) + u"</w:p>"_s);
        QList<clsTemplates> entries = clsTemplates::Entries(f.resConfirmed);
        // Kaart_K gives the two per-cage entries of the confirmed reservation; entries[0] is the
        // K1 one.
        QCOMPARE(entries.size(), 2);
        QStringList list;
        QCOMPARE(entries[0].PrintDoc(list), u"K1_Kaart.docx"_s);
        QCOMPARE(list, QStringList{u"K1_Kaart.docx"_s});
        const QString path = QDir(ReservationDocuments::FolderFor(u"R000001"_s)).filePath(u"K1_Kaart.docx"_s);
        // Printing also opens the new document on the desktop, as a file URL.
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(path).toString()});
        DocxLetter doc;
        QVERIFY(doc.Open(path));
        const QStringList lines = doc.PlainText().split(u'\n');
        // Two fields in one paragraph join with no space: RoomCode "K1" and Date_From "14/12/2026"
        // give "K114/12/2026". GuestList0001 fills inline, unlike GuestList_T0001 above, so the
        // remark and the guest share a line.
        QCOMPARE(lines.mid(0, 5), (QStringList{u"JANSSENS"_s, u"kaart"_s, u"vrij"_s, u"K114/12/2026"_s, u"Voer meegebrachtJANSSENS Piet"_s}));
        // The price list turns into a table whose header and one row appear as lines with cells
        // joined by " | ".
        QVERIFY2(lines.contains(u"Datum | Prijs"_s) && lines.contains(u"14/12/2026 | €\u00A020,00"_s), qPrintable(lines.join(u'\n')));
        QFile log(gErrLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The unknown field name is logged upper-cased, its underscore shown as a space and its
        // number left off.
        QVERIFY(QString::fromUtf8(log.readAll()).contains(u"Field: BESTAAT NIET"_s));
        // A second one gets the next free name.
        QCOMPARE(entries[0].PrintDoc(list), u"K1_Kaart(1).docx"_s);
    }

    void documentsWindow()
    {
        // Only the path; nothing exists there until a document is added.
        const QString folder = ReservationDocuments::FolderFor(u"R000001"_s);
        QTemporaryDir outside;
        const QString scan = QDir(outside.path()).filePath(u"scan.pdf"_s);
        touch(scan);
        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        QCOMPARE(w.windowTitle(), u"Documenten - R000001"_s);
        QVERIFY(!w.mnuNew->menuAction()->isVisible());  // no templates
        QCOMPARE(w.List1->count(), 0);

        // The same file added twice is there once and listed once; the originals stay on No.
        env->AnswerMessages(Msg::No);
        // Msg::No answers the question whether to delete the originals, so the scan outside stays.
        w.AddDocuments({scan});
        // The second add of the same file must neither copy it again under a new name nor list it
        // twice.
        w.AddDocuments({scan});
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        QVERIFY(QFile::exists(scan));
        QVERIFY(QFile::exists(QDir(folder).filePath(u"scan.pdf"_s)));

        // Enter opens the current document.
        w.List1->setCurrentRow(0);
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(desktop->opened, QStringList{QUrl::fromLocalFile(QDir(folder).filePath(u"scan.pdf"_s)).toString()});

        // Deleting asks first; Cancel keeps it, OK deletes it.
        env->AnswerMessages(Msg::Cancel);
        // Cancel on the confirmation leaves both the list entry and the file.
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 1);
        // The question names the file between CRLF line breaks.
        QVERIFY(env->Messages().last().startsWith(u"Wissen document :\r\nscan.pdf\r\nBen je zeker?"_s));
        env->AnswerMessages(Msg::Ok);
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 0);
        QVERIFY(!QFile::exists(QDir(folder).filePath(u"scan.pdf"_s)));

        // Closing with an empty list removes the folder.
        w.CloseWindow();
        QVERIFY(!QDir(folder).exists());
    }

    // A scanner or a phone names every file "scan.pdf": each added file of that name stays in the
    // reservation's folder under a name of its own, added one by one or together, with
    // "Originelen wissen?" answered Ja each time. Only the originals whose copy was made go: a
    // link to a scan on a drive that is gone was not copied and stays.
    void filesOfOneNameAreAllKept()
    {
        // The four temporary folders each hold a file named scan.pdf, standing for different
        // devices.
        const QString folder = ReservationDocuments::FolderFor(u"R000001"_s);
        QTemporaryDir scanner, phone, tablet, stick;
        const auto scan = [](const QTemporaryDir& d, const QByteArray& content) {
            const QString path = QDir(d.path()).filePath(u"scan.pdf"_s);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(content);
            return path;
        };
        const auto read = [&](const QString& name) {
            QFile f(QDir(folder).filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        const QString max = scan(scanner, "vaccinatieattest Max");
        const QString bella = scan(phone, "vaccinatieattest Bella");
        const QString rex = scan(tablet, "vaccinatieattest Rex");
        // A dangling link: its target weg/scan.pdf never exists, so the copy must fail.
        const QString gone = QDir(stick.path()).filePath(u"scan.pdf"_s);
        QVERIFY(QFile::link(QDir(stick.path()).filePath(u"weg/scan.pdf"_s), gone));

        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        // Every question, including "Originelen wissen?", is answered Yes.
        env->AnswerMessages(Msg::Yes);
        w.AddDocuments({max});
        // The first add already removes its original after a successful copy.
        QVERIFY(!QFile::exists(max));
        w.AddDocuments({bella, gone, rex});
        QStringList listed = items(w.List1);
        listed.sort();
        // The first file keeps scan.pdf; later ones of that name get " (2)", " (3)" with a space
        // before the number, unlike the template names such as Contract(1).
        QCOMPARE(listed, (QStringList{u"scan (2).pdf"_s, u"scan (3).pdf"_s, u"scan.pdf"_s}));
        // ListFiles on the folder agrees with what the window lists (sorted here).
        QCOMPARE(ReservationDocuments::ListFiles(folder), listed);
        QCOMPARE(read(u"scan.pdf"_s), QByteArray("vaccinatieattest Max"));
        QCOMPARE(read(u"scan (2).pdf"_s), QByteArray("vaccinatieattest Bella"));
        QCOMPARE(read(u"scan (3).pdf"_s), QByteArray("vaccinatieattest Rex"));
        QVERIFY(!QFile::exists(bella));
        QVERIFY(!QFile::exists(rex));
        // The link that could not be copied stays and is reported by path.
        QVERIFY(QFileInfo(gone).isSymLink());
        QVERIFY2(env->Messages().join(u'|').contains(u"konden niet toegevoegd worden:\r\n"_s + gone), qPrintable(env->Messages().join(u'|')));
    }

    // A file picked from the reservation's own folder through another path to it (a link to the
    // folder, a link to the file, a second name of the file) is the folder's own file: listed once,
    // and never deleted as an original when "Originelen wissen?" is answered Ja.
    void ownFileIsNoOriginal_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("link to the folder") << u"folder"_s;
        QTest::newRow("link to the file") << u"file"_s;
        QTest::newRow("second name of the file") << u"hard"_s;
    }
    void ownFileIsNoOriginal()
    {
        QFETCH(QString, way);
        const QString folder = ReservationDocuments::FolderFor(u"R000001"_s);
        // The file already in the reservation folder that every case below reaches another way.
        const QString own = QDir(folder).filePath(u"scan.pdf"_s);
        touch(own);
        QTemporaryDir elsewhere;
        QString picked;
        if (way == u"folder"_s) {
            const QString share = QDir(elsewhere.path()).filePath(u"share"_s);
            QVERIFY(QFile::link(folder, share));
            picked = QDir(share).filePath(u"scan.pdf"_s);
        } else if (way == u"file"_s) {
            picked = QDir(elsewhere.path()).filePath(u"scan.pdf"_s);
            QVERIFY(QFile::link(own, picked));
        } else {
            picked = QDir(elsewhere.path()).filePath(u"scan.pdf"_s);
            std::error_code failed;
            // A hard link gives the same file a second name outside the folder; std::filesystem is
            // used for it and the test stops if it fails.
            std::filesystem::create_hard_link(QFile::encodeName(own).toStdString(), QFile::encodeName(picked).toStdString(), failed);
            QVERIFY2(!failed, failed.message().c_str());
        }

        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        // Init already lists the file found in the folder.
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        env->AnswerMessages(Msg::Yes);
        w.AddDocuments({picked});
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        QCOMPARE(ReservationDocuments::ListFiles(folder), QStringList{u"scan.pdf"_s});
        QVERIFY(QFileInfo(own).isFile());
        QVERIFY(QFileInfo(picked).exists());
        // Nothing was copied, so the question about deleting originals is never asked.
        QVERIFY2(!env->Messages().contains(u"Originelen wissen?"_s), qPrintable(env->Messages().join(u'|')));
    }

    // A document added while the documents' disk is full is not listed, leaves no empty or cut
    // copy in the folder, and the message says why; its original stays. With room again it is
    // added whole.
    void aFullDiskAddsNothing()
    {
        FullFolder full;
        FULL_FOLDER_OR_SKIP(full);
        full.HoldBasePath();
        QTemporaryDir scanner;
        const QString scan = QDir(scanner.path()).filePath(u"scan.pdf"_s);
        // 3 KiB of content, compared byte for byte after the later successful add.
        const QByteArray content(3 * 1024, 'p');
        {
            QFile out(scan);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
        }
        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        const QString folder = ReservationDocuments::FolderFor(u"R000001"_s);
        env->AnswerMessages(Msg::No);
        w.AddDocuments({scan});
        QCOMPARE(items(w.List1), QStringList());
        // Hidden files are listed too, so no leftover partial copy may remain.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QString told = env->Messages().join(u'|');
        // The message names the file and gives the full disk as reason.
        QVERIFY2(told.contains(u"konden niet toegevoegd worden:\r\n"_s + scan) && told.contains(u"de schijf is vol"_s), qPrintable(told));
        QVERIFY(!told.contains(u"Originelen wissen?"_s));
        QVERIFY(QFile::exists(scan));

        // After room is made the same original, still present, is added and copied whole.
        full.MakeRoom();
        w.AddDocuments({scan});
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        QFile copy(QDir(folder).filePath(u"scan.pdf"_s));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), content);
    }

    // The right to book is withdrawn at another desk, or the user deleted there, while the
    // question before a delete stands: the document stays and the user is told.
    void documentStaysWhenTheRightWentDuringTheQuestion_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("withdrawn") << false;
        QTest::newRow("user deleted") << true;
    }
    void documentStaysWhenTheRightWentDuringTheQuestion()
    {
        QFETCH(bool, deleted);
        const QString folder = ReservationDocuments::FolderFor(u"R000001"_s);
        QVERIFY(QDir().mkpath(folder));
        touch(QDir(folder).filePath(u"scan.pdf"_s));
        // Anna holds the RESERVATIONS right and is the logged-in user when the window opens.
        GrantAndLogIn(env->db(), u"Anna"_s, {u"RESERVATIONS"_s});
        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        std::unique_ptr<Database> other = env->OpenAnother();
        // The right is taken away through the second connection exactly while the delete
        // confirmation is showing, then OK is answered, so the right must be checked again after
        // the answer.
        Msg::SetHandler([&](const Msg::Request& r) {
            if (r.text.contains(u"Ben je zeker?"_s))
                TakeRightAway(*other, f.userAnna, u"RESERVATIONS"_s, deleted);
            return Msg::Answer{Msg::Ok, std::nullopt};
        });
        env->ClearMessages();
        w.cmdDelete_Click();
        // Restores a log-in with all rights so later tests are not affected.
        LogIn(env->db());  // every right again, for the tests that follow
        QVERIFY(QFile::exists(QDir(folder).filePath(u"scan.pdf"_s)));
        QCOMPARE(items(w.List1), QStringList{u"scan.pdf"_s});
        // The refusal text is shown and the file and its entry stay.
        QVERIFY2(env->Messages().join(u'\n').contains(WriteRight::RefusedText()), qPrintable(env->Messages().join(u'\n')));
    }

    void documentsWindowMakesFromTemplates()
    {
        // With a template present the "new" menu appears.
        WriteDocxTemplate(QDir(templates()).filePath(u"Contract.dotx"_s), u"<w:p>"_s + formField(u"BoekingsNummer0001"_s, u"nr"_s) + u"</w:p>"_s);
        frmDocuments w;
        w.Init(f.resConfirmed, u"R000001"_s);
        QVERIFY(w.mnuNew->menuAction()->isVisible());
        // Two template actions; index 1 is the Contract template.
        QCOMPARE(w.mnuTemplate.size(), 2);
        QCOMPARE(w.mnuTemplate[1]->text(), u"Contract"_s);
        w.mnuTemplate[1]->trigger();
        w.mnuTemplate[1]->trigger();
        // Triggered twice, giving Contract.docx then Contract(1).docx; "(" sorts before ".", so
        // Contract(1).docx comes first in the list.
        QCOMPARE(items(w.List1), (QStringList{u"Contract(1).docx"_s, u"Contract.docx"_s}));
        // Several selected: Yes deletes, No keeps and deselects.
        w.List1->selectAll();
        // Yes on the confirmation for all selected items deletes both.
        env->AnswerMessages(Msg::Yes);
        w.cmdDelete_Click();
        QCOMPARE(w.List1->count(), 0);
        // Escape closes as "Sluiten" does.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!QDir(ReservationDocuments::FolderFor(u"R000001"_s)).exists());
    }

    void layoutDialog_data()
    {
        // DOC_LAYOUT as stored, the five expected check boxes and whether Option1[1] is chosen.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<bool>("window");
        QTest::newRow("none") << QString() << QList<bool>{false, false, false, false, false} << false;
        // 6 is 2 + 4, which ticks Check1[0] and Check1[1]; the rows show Check1[i] as value 2 to
        // the power i+1 and Option1[1] as value 1.
        QTest::newRow("6") << u"6"_s << QList<bool>{true, true, false, false, false} << false;
        // 63 has all six values set: every check box and Option1[1].
        QTest::newRow("63") << u"63"_s << QList<bool>{true, true, true, true, true} << true;
        // A value that is not a number ticks nothing, as with no value stored.
        QTest::newRow("text") << u"abc"_s << QList<bool>{false, false, false, false, false} << false;
    }
    void layoutDialog()
    {
        QFETCH(QString, stored);
        QFETCH(QList<bool>, ticked);
        QFETCH(bool, window);
        if (!stored.isEmpty())
            MParams::SetParam(u"DOC_LAYOUT"_s, stored);
        frmAnimalColumns dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), u"Documenten Layout"_s);
        QCOMPARE(dlg.Label1->text(), u"AnimalDetailsTableParam"_s);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(dlg.Check1[size_t(i)]->isChecked(), ticked[i]);
        QCOMPARE(dlg.Option1[1]->isChecked(), window);
        QCOMPARE(dlg.Option1[0]->isChecked(), !window);
        // The name column cannot be switched off.
        QTest::mouseClick(dlg.Check2, Qt::LeftButton);
        QVERIFY(dlg.Check2->isChecked());
    }

    void layoutDialogStores()
    {
        MParams::SetParam(u"DOC_LAYOUT"_s, u"6"_s);
        frmAnimalColumns dlg;
        dlg.Check1[1]->setChecked(false);
        dlg.Check1[3]->setChecked(true);
        dlg.Option1[1]->setChecked(true);
        // Closing with cmdClose leaves the stored 6.
        dlg.cmdClose->click();
        QCOMPARE(MParams::GetParam(u"DOC_LAYOUT"_s), u"6"_s);
        frmAnimalColumns again;
        again.show();
        again.Check1[1]->setChecked(false);
        again.Check1[3]->setChecked(true);
        again.Option1[1]->setChecked(true);
        // Enter on a check box stores nothing; OK stores the choice.
        bool movedOn = false;
        // Enter on a check box leaves the dialog open and the value unchanged.
        TypedKeys::EnterIn(again.Check1[3], movedOn);
        QVERIFY(again.isVisible());
        QCOMPARE(MParams::GetParam(u"DOC_LAYOUT"_s), u"6"_s);
        again.cmdOK->click();
        // Check1[0] (2), Check1[3] (16) and Option1[1] (1) add up to 19.
        QCOMPARE(MParams::GetParam(u"DOC_LAYOUT"_s), u"19"_s);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // The value is written to tblParams, not only kept in memory.
        QCOMPARE(env->db().Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = :n"_s, {{u":n"_s, u"DOC_LAYOUT"_s}}).toString(), u"19"_s);
    }

    // Two desks (a second connection commits as the other desk does): a layout another desk
    // stored after this window read it stays; this desk is told and keeps its choice, which OK
    // then stores.
    void layoutDialogAgainstAnotherDesk()
    {
        MParams::SetParam(u"DOC_LAYOUT"_s, u"6"_s);
        frmAnimalColumns dlg;
        dlg.show();
        // The other connection stores 63 after this dialog read 6.
        env->OpenAnother()->Execute(u"UPDATE tblParams SET paramValue = '63' WHERE paramName = 'DOC_LAYOUT'"_s);
        dlg.Check1[3]->setChecked(true);
        env->AnswerMessages(Msg::Ok);
        env->ClearMessages();
        // The first OK finds the stored value changed: 63 stays, the dialog is not accepted, the
        // message quotes "63" and the ticks stay as chosen.
        dlg.cmdOK_Click();
        const auto stored = [&] { return env->db().Scalar(u"SELECT paramValue FROM tblParams WHERE paramName = 'DOC_LAYOUT'"_s).toString(); };
        QCOMPARE(stored(), u"63"_s);
        QVERIFY(dlg.result() != int(QDialog::Accepted));
        QVERIFY2(!env->Messages().isEmpty() && env->Messages().last().contains(u"\"63\""_s), qPrintable(env->Messages().join(u'\n')));
        QVERIFY(dlg.Check1[3]->isChecked());
        dlg.cmdOK_Click();
        // The second OK stores this desk's choice: 2 + 4 + 16 = 22 with Option1[0].
        QCOMPARE(stored(), u"22"_s);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
};

// Supplies main for the test; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(ReservationDocumentsTest)
#include "ReservationDocuments_test.moc"
