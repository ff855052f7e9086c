/*
 * Keeps each reservation's documents in a folder named after its reservation number under the
 * Documents root, and makes letters from the templates folder. The ReservationDocuments routines
 * clean names, locate and list the folder, and copy picked files into it. AddFiles marks each
 * result as copied or not, so that DeleteOriginals removes only originals whose bytes the folder
 * holds in another file. clsTemplates::Entries lists the templates, turning each "_K" template
 * into one entry per stay with a cage code. PrintDoc loads the records, fills the form fields
 * through SetFormFieldValue (which reads m_records, set only while the fields are filled) and
 * saves the letter under a counted name before opening it.
 */
#include "documents/ReservationDocuments.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/FreeFile.h"
#include "core/util/modMath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ReservationDocuments {
// The root is gBasePath's Documents folder, or the working directory's when gBasePath is empty.
QString DocumentsRoot() { return QDir(gBasePath.isEmpty() ? QDir::currentPath() : gBasePath).filePath(u"Documents"_s); }

// Control characters and the characters not allowed in file names become "_". The result is
// trimmed and trailing dots are dropped, so "a/b." becomes "a_b" and "..." becomes "_".
QString SafeFileName(const QString& name)
{
    QString s;
    for (const QChar c : name)
        s += (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c)) ? u'_' : c;
    s = s.trimmed();
    while (s.endsWith(u'.'))
        s.chop(1);
    if (s.isEmpty() || s == u"." || s == u"..")
        return u"_"_s;
    return s;
}

// An empty or blank number answers an empty string, for which ListFiles answers nothing and
// AddFiles refuses. For example, "R 12/3" becomes Documents/R 12_3.
QString FolderFor(const QString& resNum)
{
    if (resNum.trimmed().isEmpty())
        return {};
    const QDir root(DocumentsRoot());
    const QString folder = QDir::cleanPath(root.filePath(SafeFileName(resNum.trimmed())));
    // The name holds no separator, so the folder is a child of the root; checked all the same.
    if (QFileInfo(folder).absolutePath() != QDir::cleanPath(root.absolutePath()))
        return {};
    return folder;
}

// Hidden files are included, sorted by name without regard to case.
QStringList ListFiles(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// When the folder cannot be made, every file is reported as failed, with a single reason. Inside
// the loop, each failure adds one entry to both lists.
QList<Added> AddFiles(const QString& folder, const QStringList& files, QStringList* failed, QStringList* why)
{
    QList<Added> added;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (failed)
            *failed = files;
        if (why)
            *why = {u"De map %1 kan niet gemaakt worden."_s.arg(QDir::toNativeSeparators(folder))};
        return added;
    }
    for (const QString& source : files) {
        const QFileInfo from(source);
        // A file of the folder itself, reached through a link or the share under another name,
        // is no original: nothing is copied and nothing may be deleted.
        if (FreeFile::SameFile(from.absolutePath(), folder)) {
            added.append({source, from.fileName(), false});
            continue;
        }
        // The same file added again is there already; another file of that name (a scanner or
        // a phone names every file "scan.pdf") gets a counter, as the documents of a merged
        // reservation do.
        const QString name = SafeFileName(from.fileName());
        const QString there = QDir(folder).filePath(name);
        if (FreeFile::SameFile(source, there)) {
            added.append({source, name, false});
            continue;
        }
        // A different file that already holds the same bytes under this name counts as copied, so
        // its original may still be deleted.
        if (FreeFile::SameContent(source, there)) {
            added.append({source, name, true});
            continue;
        }
        QString error;
        // With another file of that name already there, the copy gets a counter. That is why 527
        // takes the name from the returned path rather than using name.
        const QString copy = FreeFile::Copy(source, folder, name, FreeFile::Shape::Spaced, &error);
        if (copy.isEmpty()) {
            Global::AppLog(u"AddFiles: not copied\t"_s + source + u"\t"_s + error);
            if (failed)
                *failed << source;
            if (why)
                *why << error;
            continue;
        }
        added.append({source, QFileInfo(copy).fileName(), true});
    }
    return added;
}

// Answers the originals that were not deleted. Entries that were not copied are skipped and are
// not reported.
QStringList DeleteOriginals(const QString& folder, const QList<Added>& added)
{
    QStringList kept;
    for (const Added& a : added) {
        if (!a.copied)
            continue;
        // Only while the copy is another file of the folder with the original's bytes: never the
        // original itself, under whatever path it was picked.
        const QString copy = QDir(folder).filePath(a.name);
        if (!QFileInfo(copy).isFile() || FreeFile::SameFile(copy, a.source) || !FreeFile::SameContent(copy, a.source)
            || !QFile::remove(a.source))
            kept << a.source;
    }
    return kept;
}

// The name must be a bare file name: "../x" gives "x" as fileName, differs, and is refused.
bool DeleteFile(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || name != QFileInfo(name).fileName())
        return false;
    return QFile::remove(QDir(folder).filePath(name));
}

// ListFiles counts hidden files too, so a folder holding only hidden files is kept.
void RemoveWhenEmpty(const QString& folder)
{
    if (!folder.isEmpty() && ListFiles(folder).isEmpty())
        QDir().rmdir(folder);
}
}

// The reservation with its customer, the one stay with its guests, and that stay's day prices, all
// read by SetFormFieldValue.
struct clsTemplates::Records {
    Recordset reservation;
    Recordset stay;
    Recordset dayPrices;
};

QString clsTemplates::TemplateFolder()
{
    return QDir(gBasePath.isEmpty() ? QDir::currentPath() : gBasePath).filePath(u"sjablonen"_s);
}

QList<clsTemplates> clsTemplates::Entries(qint64 resId)
{
    QList<clsTemplates> entries;
    const QDir dir(TemplateFolder());
    // The pattern "*.dot*" takes .dot, .dotx and any other extension that begins with .dot.
    const QStringList files = dir.entryList({u"*.dot*"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    Recordset stays;
    try {
        stays = Database::Main().Open(u"SELECT S.ID, C.Code FROM tblRents S INNER JOIN tblCages C ON S.ItemID = C.ID "
                                      "WHERE S.ResID = :pResID AND C.Code <> '' ORDER BY S.DateFrom, S.ID"_s,
                                      {{u":pResID"_s, resId}});
    } catch (const DbError& e) {
        Global::HandlerError(u"frmDocuments"_s, u"Form_Load"_s, e.number, e.description);
    }
    for (const QString& file : files) {
        // Worked example: "conf_K_fr.dotx" gives base "conf_K_fr", then language "fr" and base
        // "conf_K". Because it ends in "_K", it becomes one entry "A12_conf" per stay, here for
        // cage code A12.
        QString base = file.left(file.indexOf(u".dot"_s, 0, Qt::CaseInsensitive));
        if (base.isEmpty())
            continue;
        QString language;
        if (base.size() > 3 && base[base.size() - 3] == u'_') {
            language = base.right(2);
            base.chop(3);
        }
        clsTemplates t;
        t.TemplatePath = dir.filePath(file);
        t.ResID = resId;
        t.Language = language;
        if (base.endsWith(u"_K"_s, Qt::CaseInsensitive)) {
            base.chop(2);
            for (stays.MoveFirst(); !stays.IsEOF(); stays.MoveNext()) {
                clsTemplates e = t;
                e.RentID = stays.Long(u"ID"_s);
                e.SaveAs = stays.Text(u"Code"_s) + u'_' + base;
                // Index is the entry's 1-based position in the answered list.
                e.Index = int(entries.size()) + 1;
                entries << e;
            }
        } else {
            t.SaveAs = base;
            t.Index = int(entries.size()) + 1;
            entries << t;
        }
    }
    return entries;
}

// For base "A12_conf": "A12_conf.docx" alone answers 1, adding "A12_conf(2).docx" answers 3, and
// no such file answers 0. "A12_conf(copy).docx" also matches the pattern, but its empty number
// counts as 0.
int clsTemplates::UniqueFileCounter(const QString& folder, const QString& baseName)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    bool exists = false;
    int highest = 0;
    const QRegularExpression numbered(u"^"_s + QRegularExpression::escape(baseName) + u"\\((\\d*)[^)]*\\)(\\..*)?$"_s,
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : files) {
        // The stem drops only the last extension.
        const QString stem = f.contains(u'.') ? f.section(u'.', 0, -2) : f;
        if (stem.compare(baseName, Qt::CaseInsensitive) == 0 || f.compare(baseName, Qt::CaseInsensitive) == 0)
            exists = true;
        const QRegularExpressionMatch m = numbered.match(f);
        if (m.hasMatch())
            highest = qMax(highest, m.captured(1).toInt());
    }
    if (highest >= 1)
        return highest + 1;
    return exists ? 1 : 0;
}

QString clsTemplates::GetUniqueFileName(const QString& folder, const QString& baseName)
{
    return FreeFile::Numbered(baseName, UniqueFileCounter(folder, baseName), FreeFile::Shape::Bracket);
}

DocxLetter::FieldValue clsTemplates::SetFormFieldValue(const QString& fieldName)
{
    DocxLetter::FieldValue v;
    // The key is the name without its last four characters, with "_" turned into spaces and
    // upper-cased. For example, "date_to+day0001" gives "DATE TO+DAY". A name of four characters
    // or fewer gives an empty key.
    const QString key = fieldName.left(qMax<qsizetype>(0, fieldName.size() - 4)).replace(u'_', u' ').toUpper();
    const Recordset& res = m_records->reservation;
    Recordset& stay = m_records->stay;
    // A letter for one stay takes its dates from that stay; otherwise they come from the
    // reservation.
    const bool ofStay = RentID != 0;
    const auto fromStayOrRes = [&](const QString& field) { return ofStay ? stay.Date(field) : res.Date(field); };
    const auto withDay = [](const QDateTime& d) {
        if (!d.isValid())
            return QString();
        // The day name is made in Belgian Dutch and then translated through the dictionary, whose
        // language PrintDoc has set.
        const QString day = QLocale(QLocale::Dutch, QLocale::Belgium).dayName(d.date().dayOfWeek());
        return (gDictionary ? gDictionary->Text(day, QString()) : day) + u' ' + modMath::FormatDateDMY(d);
    };
    const auto time = [](const char* param) {
        // A parameter that parses as H:mm is normalised, so "08:30" gives "8:30". Any other
        // parameter is answered as stored, untrimmed.
        const QTime t = QTime::fromString(MParams::GetParam(QString::fromLatin1(param)).trimmed(), u"H:mm"_s);
        return t.isValid() ? t.toString(u"H:mm"_s) : MParams::GetParam(QString::fromLatin1(param));
    };
    const QHash<QString, std::function<QString()>> simple{
        {u"TEL"_s, [&] { return res.Text(u"Telephone"_s); }},
        {u"FAX"_s, [&] { return res.Text(u"Fax"_s); }},
        {u"E-MAIL"_s, [&] { return res.Text(u"EMail"_s); }},
        {u"FIRST NAME"_s, [&] { return res.Text(u"FirstName"_s); }},
        {u"LAST NAME"_s, [&] { return res.Text(u"LastName"_s); }},
        {u"LANGUAGE"_s, [&] { return res.Text(u"Lang"_s); }},
        {u"STREET ADDR"_s, [&] { return res.Text(u"Street"_s); }},
        {u"PLACE ADDR"_s, [&] { return res.Text(u"Place"_s); }},
        {u"COUNTRY ADDR"_s, [&] { return res.Text(u"AdresCountry"_s); }},
        {u"DATE FROM"_s, [&] { return modMath::FormatDateDMY(fromStayOrRes(u"DateFrom"_s)); }},
        {u"DATE TO"_s, [&] { return modMath::FormatDateDMY(fromStayOrRes(u"DateTo"_s)); }},
        {u"DATE OPTION"_s, [&] { return modMath::FormatDateDMY(res.Date(u"OptionDate"_s)); }},
        {u"DATE FROM+DAY"_s, [&] { return withDay(fromStayOrRes(u"DateFrom"_s)); }},
        {u"DATE TO+DAY"_s, [&] { return withDay(fromStayOrRes(u"DateTo"_s)); }},
        {u"DATE OPT.+DAY"_s, [&] { return withDay(res.Date(u"OptionDate"_s)); }},
        {u"UUR AANKOMST"_s, [&] { return time(ParamKey::CHECK_IN); }},
        {u"UUR VERTREK"_s, [&] { return time(ParamKey::CHECK_OUT); }},
        {u"BOEKINGSNUMMER"_s, [&] { return res.Text(u"ResNum"_s); }},
        {u"BOEKINGSDATUM"_s, [&] { return modMath::FormatDateDMY(res.Date(u"ResDate"_s)); }},
        {u"RESERV. REM."_s, [&] { return res.Text(u"ResRemark"_s); }},
        {u"COSTS REMARK"_s, [&] { return res.Text(u"HireRemark"_s); }},
        {u"ROOMS REMARK"_s, [&] { return res.Text(u"RentRemark"_s); }},
        {u"PAYMENT REMARK"_s, [&] { return res.Text(u"PayRemark"_s); }},
        {u"SUMMARY REMARK"_s, [&] { return res.Text(u"SumRemark"_s); }},
        {u"CUSTOMER REM."_s, [&] { return res.Text(u"Remarks"_s); }},
        {u"ROOMNAME"_s, [&] { return stay.Text(u"CageName"_s); }},
        {u"ROOMCODE"_s, [&] { return stay.Text(u"Code"_s); }},
    };
    // The stay query has one row per guest, with LEFT JOIN giving one row of empty names when
    // there are none. Rows without a name are skipped, and the recordset is rewound so ROOMNAME
    // and ROOMCODE read its first row.
    const auto guests = [&] {
        QStringList names;
        for (stay.MoveFirst(); !stay.IsEOF(); stay.MoveNext()) {
            QString n = stay.Text(u"PoliceName"_s);
            if (!stay.Text(u"GivenNames"_s).isEmpty())
                n += u' ' + stay.Text(u"GivenNames"_s);
            if (!n.trimmed().isEmpty())
                names << n;
        }
        stay.MoveFirst();
        return names;
    };
    // Only card fields and unknown names answer with set false.
    v.set = true;
    if (const auto f = simple.find(key); f != simple.end()) {
        v.text = f.value()();
    } else if (key == u"GUESTLIST") {
        v.text = guests().join(u", "_s);
    } else if (key == u"GUESTLIST T") {
        LetterTable t;
        t.fit = LetterTable::FitWindow;  // the width of the page, the names one per row
        t.widths = {0};
        for (const QString& n : guests())
            t.rows.append(QList<LetterCell>{LetterCell{n}});
        // With no guests, no table is added.
        if (!t.rows.isEmpty())
            v.tables << t;
    } else if (key == u"DAYPRICELIST") {
        LetterTable t;
        t.fit = LetterTable::FitContent;
        t.widths = {0, 0};
        // The headings in the template's language, Dutch where the dictionary lacks them.
        const auto heading = [](const QString& code, const QString& dutch) {
            return LetterCell{gDictionary ? gDictionary->Text(code, dutch) : dutch};
        };
        t.rows.append(QList<LetterCell>{heading(u"DATE"_s, u"Datum"_s), heading(u"PRIJS"_s, u"Prijs"_s)});
        Recordset& days = m_records->dayPrices;
        for (days.MoveFirst(); !days.IsEOF(); days.MoveNext())
            t.rows.append(QList<LetterCell>{LetterCell{modMath::FormatDateDMY(days.Date(u"Day"_s))},
                           LetterCell{MParams::FormatCurrency(days.Dbl(u"Price"_s))}});
        days.MoveFirst();
        v.tables << t;
    } else {
        // Any other field of the reservation or its customer, by name; card data never.
        const QString field = QString(key).remove(u' ');
        if (field.startsWith(u"CC"_s) && field != u"CCNAME") {
            v.set = false;
            return v;
        }
        if (!res.HasField(field)) {
            Global::HandleError(0, u"Veld niet gevonden"_s, u"clsTemplates"_s, u"clsTemplates: SetFormFieldValue"_s,
                                u"Field: "_s + key, Global::ModeLog);
            v.set = false;
            return v;
        }
        const QVariant value = res.Value(field);
        // Date values are written day-month-year; any other value is written as the recordset's
        // text.
        v.text = value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate
            ? modMath::FormatDateDMY(value)
            : res.Text(field);
    }
    return v;
}

// Answers the saved file's name, or an empty string on any failure. The dictionary language is set
// first, so headings and day names follow the template's language.
QString clsTemplates::PrintDoc(QStringList& list)
{
    if (gDictionary)
        gDictionary->SetLanguageCode(Language.toUpper());
    auto records = std::make_shared<Records>();
    try {
        Database& db = Database::Main();
        records->reservation = db.Open(u"SELECT R.*, C.* FROM tblReservations R INNER JOIN tblCustomers C ON R.CustID = C.ID "
                                       "WHERE R.ID = :pResID"_s,
                                       {{u":pResID"_s, ResID}});
        records->stay = db.Open(u"SELECT S.ID, C.Code, C.Name AS CageName, S.DateFrom, S.DateTo, P.Name AS PoliceName, P.GivenNames "
                                "FROM (tblRents S INNER JOIN tblCages C ON S.ItemID = C.ID) LEFT JOIN tblPolice P ON S.ID = P.ForRentID "
                                "WHERE S.ID = :pRentID ORDER BY P.SequenceNumber, P.PoliceID"_s,
                                {{u":pRentID"_s, RentID}});
        records->dayPrices = db.Open(u"SELECT [Day], Price FROM tblDayPrice WHERE RentID = :pRentID ORDER BY [Day]"_s,
                                     {{u":pRentID"_s, RentID}});
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, u"clsTemplates"_s, u"clsTemplates: PrintDoc"_s, TemplatePath,
                            Global::ModeDialogAndLog);
        return {};
    }
    if (!QFileInfo::exists(TemplatePath)) {
        Msg::Box(u"File name is not correct !"_s, u"Druk"_s, Msg::Ok, Msg::Warning);
        return {};
    }
    DocxLetter doc;
    if (!doc.Open(TemplatePath)) {
        Global::HandleError(0, doc.ErrorText(), u"clsTemplates"_s, u"clsTemplates: PrintDoc"_s, TemplatePath, Global::ModeDialogAndLog);
        return {};
    }
    // m_records is set only for the duration of FillFormFields. The local records still holds the
    // data afterwards for the reservation number used at 783.
    m_records = records;
    doc.FillFormFields([this](const QString& name) { return SetFormFieldValue(name); });
    m_records.reset();
    const QString folder = ReservationDocuments::FolderFor(records->reservation.Text(u"ResNum"_s));
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        Msg::Box(u"De map voor de documenten van deze reservatie kan niet gemaakt worden."_s, u"Druk"_s, Msg::Ok,
                 Msg::Warning);
        return {};
    }
    // Made under the next counter; a name another desk took meanwhile moves on to the one after.
    const QString base = ReservationDocuments::SafeFileName(SaveAs);
    QString error;
    // The save starts at the counter found now and moves on to the next free one itself.
    const QString path = doc.SaveNew(folder, base + u".docx"_s, FreeFile::Shape::Bracket, &error, UniqueFileCounter(folder, base));
    if (path.isEmpty()) {
        Global::HandleError(0, error, u"clsTemplates"_s, u"clsTemplates: PrintDoc"_s, QDir(folder).filePath(base), Global::ModeDialogAndLog);
        return {};
    }
    const QString name = QFileInfo(path).fileName();
    // A letter that cannot be opened is still kept, added to list and answered.
    if (!DesktopOpen::OpenFile(path))
        Msg::Info(u"Het document is geschreven in %1, maar kon niet geopend worden: er is geen programma voor dit bestandstype."_s
                      .arg(QDir::toNativeSeparators(path)),
                  u"Druk"_s);
    if (!list.contains(name))
        list << name;
    return name;
}
