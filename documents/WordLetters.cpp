/*
 * Writes a hotel letter for a reservation or customer (confirmation, option, cancellation,
 * refusal, history or gift voucher) and hands it on. OpenLetterFile gathers the letter's data as
 * key-value entries, adds the hotel lines and installs the default templates. It then picks a
 * template by kind and language through FindLetterTemplate. The template's extension chooses
 * fillDocx or fillRtf; each puts every entry's value in place of its key, handles the table
 * markers and writes a new file named by LetterFileName, with a counter when that name is taken.
 * deliver then mails or opens it, and RegisterLetters hands OpenLetterFile to Letters as its
 * writer.
 */
#include "documents/WordLetters.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/Letters.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "core/util/FreeFile.h"
#include "documents/DocxLetter.h"
#include "documents/LetterData.h"
#include "documents/LetterTables.h"
#include "documents/LetterTemplates.h"
#include "documents/ReservationDocuments.h"
#include "documents/RtfLetter.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace modHotel {
namespace {
// The procedure name passed to HandleError when a letter fails.
const QString kProcedure = u"modHotel: OpenLetterFile"_s;
// A letter's name that is taken gets a counter as the documents of a reservation do:
// "bevestiging R000123(1).docx".
constexpr FreeFile::Shape kLetterCounter = FreeFile::Shape::Bracket;

// Outer blanks go; tabs and line breaks at the ends stay (they are the value's own).
QString trimBlanks(const QString& s)
{
    // Only the character " " is removed: "  Jan\t " becomes "Jan\t".
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

bool priced(const QString& kind)
{
    // The kinds whose room table carries prices and sets the total to pay.
    return kind == u"CONFIRM" || kind == u"OPTION" || kind == u"CONFIRM_F" || kind == u"OPTION_F";
}

// A file of the folder whose name equals the wanted one without regard to case.
QString existing(const QDir& dir, const QStringList& files, const QString& name)
{
    // Returns the full path of the first case-insensitive match, or an empty string.
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

// Hands the finished letter on: to the mail client with the address, else to the word processor.
// Answers whether it went as asked: with an address, only when the mail client took it.
bool deliver(const QString& path, const QString& email)
{
    // With an address, mailing is tried first; when that fails, the user is told whether the
    // address or the mail program was at fault, and the file is opened instead.
    const bool mail = !email.trimmed().isEmpty();
    if (mail) {
        if (DesktopOpen::MailFile(email.trimmed(), path))
            return true;
        if (!DesktopOpen::IsPlainAddress(email.trimmed()))
            Msg::Info(u"Het e-mailadres \"%1\" is geen geldig adres: de brief wordt geopend zonder e-mail."_s.arg(email.trimmed()),
                      u"Brieven"_s);
        else
            Msg::Info(u"Het e-mailprogramma kon niet gestart worden: de brief wordt geopend."_s, u"Brieven"_s);
    }
    if (!DesktopOpen::OpenFile(path))
        Msg::Info(u"De brief is geschreven in %1, maar kon niet geopend worden: er is geen programma voor dit bestandstype."_s
                      .arg(QDir::toNativeSeparators(path)),
                  u"Brieven"_s);
    // Without an address the answer is true even when opening failed, since the user was already
    // told. With one, reaching this line means mailing failed, so the answer is false.
    return !mail;
}

// The room tables of the letter at their marker (doc null: a Rich Text letter, which gets no
// tables); the priced and history tables set the letter's total to their own, so a .docx and a
// .rtf letter of one reservation show the same "TotalToPayParam".
void roomTables(DocxLetter* doc, const QString& kind, qint64 resId, LetterData& data, const QList<clsParam>& history)
{
    double total = 0;
    // A refusal gets its own room table and leaves the total unchanged; kinds that are not priced
    // and are not HISTORY get the room list, again without a total.
    if (kind == u"REJECT") {
        GetRoomDetailsTableParam1(doc);
        return;
    }
    if (priced(kind)) {
        total = GetRoomDetailsTableParam(doc, resId, data);
    } else if (kind == u"HISTORY") {
        total = GetHistoryTableParam(doc, history);
    } else {
        GetRoomListTableParam(doc, resId);
        return;
    }
    // The total is written only when the data has a TotalToPay entry.
    if (CTable* t = data.Find(QString::fromLatin1(LetterKeys::TotalToPay)))
        t->Name = MParams::FormatCurrency(total);
}

// Fills the template and writes the letter as a new file in folder under name, or under name with
// a counter when that is taken; *outPath is the file written.
bool fillDocx(const QString& templatePath, const QString& kind, qint64 resId, LetterData& data,
              const QList<clsParam>& history, const QString& folder, const QString& name, QString* outPath)
{
    DocxLetter doc;
    if (!doc.Open(templatePath)) {
        Msg::Box(doc.ErrorText() + u"\r\n"_s + QFileInfo(templatePath).fileName(), u"modHotel : OpenLetterFile"_s,
                 Msg::Ok, Msg::Warning);
        return false;
    }
    Global::SetStatusText(u"Fill Document"_s);
    // Entries are handled in the data's order, each copied afresh. A TotalToPay entry after the
    // room table marker is therefore written with the total roomTables set; one before it keeps
    // its earlier value.
    for (int i = 0; i < data.Count(); ++i) {
        const CTable item = data.Items().at(i);
        if (item.ID == QLatin1String(LetterKeys::AnimalTable)) {
            GetAnimalDetailsTableParam(&doc, resId);
        } else if (item.ID == QLatin1String(LetterKeys::RoomTable)) {
            roomTables(&doc, kind, resId, data, history);
        } else {
            QString value = item.Name;
            // The voucher name's CR-LF becomes character 11, which RtfLetter::Escape also writes
            // as a line break.
            if (item.ID == QLatin1String(LetterKeys::GiftName))
                value.replace(u"\r\n"_s, QString(QChar(11)));
            // Only the language entry passes true as the third argument, as the Rich Text path
            // passes it as wholeWord.
            doc.Replace(item.ID, trimBlanks(value), item.ID == QLatin1String(LetterKeys::Lang));
        }
    }
    // A literal " \tab " left in the document's text becomes a real tab.
    doc.Replace(u" \\tab "_s, u"\t"_s);
    QString error;
    *outPath = doc.SaveNew(folder, name, kLetterCounter, &error);
    if (outPath->isEmpty()) {
        Msg::Box(error, u"modHotel : OpenLetterFile"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    return true;
}

bool fillRtf(const QString& templatePath, const QString& kind, qint64 resId, LetterData& data,
             const QList<clsParam>& history, const QString& folder, const QString& name, QString* outPath)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly)) {
        Msg::Box(u"Het sjabloon %1 kan niet gelezen worden: %2"_s.arg(templatePath, in.errorString()),
                 u"modHotel : OpenLetterFile"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    QString rtf = QString::fromLatin1(in.readAll());
    // An empty template makes no letter, and the user is not told.
    if (rtf.isEmpty())
        return false;
    // With a null document no table is built; the call only sets the total to pay for the priced
    // and history kinds.
    if (data.Contains(QString::fromLatin1(LetterKeys::RoomTable)))
        roomTables(nullptr, kind, resId, data, history);
    QList<RtfLetter::Placeholder> placeholders;
    for (const CTable& item : data.Items()) {
        QString value = item.Name;
        value.replace(u" \\tab "_s, u"\t"_s);
        // Every entry becomes a placeholder, including the table markers. A " \tab " in a value
        // becomes a tab here, which Escape then writes as "\tab ".
        placeholders.append({item.ID, trimBlanks(value), item.ID == QLatin1String(LetterKeys::Lang)});
    }
    // The number of places filled is not used; a template with no placeholders is still written.
    RtfLetter::Fill(rtf, placeholders);
    QString error;
    *outPath = FreeFile::Write(folder, name, kLetterCounter, rtf.toLatin1(), &error);
    if (outPath->isEmpty()) {
        Msg::Box(u"De brief kan niet geschreven worden.\n"_s + error, u"modHotel : OpenLetterFile"_s, Msg::Ok, Msg::Warning);
        return false;
    }
    return true;
}
}

QString LetterTemplateFolder()
{
    // "docs" under the base folder, or under the current folder when no base folder is set.
    return QDir(gBasePath.isEmpty() ? QDir::currentPath() : gBasePath).filePath(u"docs"_s);
}

QString LetterOutputFolder() { return DesktopOpen::DocumentsFolder(); }

QString LetterOutputName(const QString& kind)
{
    // CONFIRM, OPTION, their "_F" kinds and any unknown kind are all named "bevestiging".
    if (kind == u"CANCEL")
        return u"annulatie"_s;
    if (kind == u"HISTORY")
        return u"history"_s;
    if (kind == u"GIFT")
        return u"CadeauBon"_s;
    if (kind == u"REJECT")
        return u"weigering"_s;
    return u"bevestiging"_s;
}

QString LetterFileName(const QString& kind, qint64 resId, const LetterData& letter)
{
    // What the letter is for: the voucher, the customer of a history, else the reservation.
    QString part;
    if (kind == u"GIFT") {
        part = letter.Value(u"CBNbrParam"_s);
    } else if (kind == u"HISTORY") {
        part = letter.Value(u"CustomerNameParam"_s);
    } else {
        part = letter.Value(u"ReservationNumberParam"_s);
        // An empty reservation number falls back to the reservation's ResNum; a database error is
        // logged and the name then goes without it.
        if (part.trimmed().isEmpty() && resId != 0) {
            try {
                part = Database::Main().Scalar(u"SELECT ResNum FROM tblReservations WHERE ID = :pResID"_s, {{u":pResID"_s, resId}}).toString();
            } catch (const DbError& e) {
                Global::LogDbError(e, u"LetterFileName"_s);
            }
        }
    }
    // simplified trims the ends and folds inner runs of whitespace into one blank.
    part = part.simplified();
    const QString name = LetterOutputName(kind);
    // Example: kind CONFIRM with number "R000123" gives "bevestiging R000123"; with no number it
    // gives plain "bevestiging".
    return part.isEmpty() ? name : name + u' ' + ReservationDocuments::SafeFileName(part);
}

QString FindLetterTemplate(const QString& kind, const QString& ll, const QString& dd, const QString& suffix, QString* missing)
{
    const QDir dir(LetterTemplateFolder());
    const QStringList files = dir.entryList(QDir::Files);
    // Candidates as base names, each tried as a word-processor template and then as Rich Text
    // where the kind allows both.
    QStringList candidates;
    // Example: CANCEL with ll "fr" and dd "nl" tries an_temp_fr.dot, an_temp_fr.rtf,
    // an_temp_nl.dot and an_temp_nl.rtf, in that order.
    const auto both = [&](const QString& base) { candidates << base + u".dot"_s << base + u".rtf"_s; };
    const auto usual = [&](const QString& prefix) {
        both(prefix + ll);
        both(prefix + dd);
    };
    if (kind == u"GIFT") {
        candidates << u"gift_temp_"_s + ll + u".dot"_s << u"gift_temp_"_s + ll + u".rtf"_s << u"gift_temp_"_s + dd + u".dot"_s
                   << u"gift_temp_nl.rtf"_s << u"gift_temp.dot"_s << u"gift_temp.rtf"_s;
    } else if (kind == u"REJECT") {
        // Refusals use rej_temp_ templates only when some file of the folder starts with
        // "rej_temp"; otherwise they use the cancellation templates.
        const bool own = std::any_of(files.begin(), files.end(), [](const QString& f) { return f.startsWith(u"rej_temp"_s, Qt::CaseInsensitive); });
        usual(own ? u"rej_temp_"_s : u"an_temp_"_s);
    } else if (kind == u"CANCEL") {
        usual(u"an_temp_"_s);
    } else if (kind == u"HISTORY") {
        usual(u"hy_temp_"_s);
    } else if (kind == u"OPTION") {
        usual(u"op_temp_"_s);
    } else if (kind == u"CONFIRM_F") {
        // The "_F" kinds append the stay suffix; CONFIRM_F falls back to the Dutch template rather
        // than dd.
        both(u"be_temp_"_s + ll + u"_f"_s + suffix);
        both(u"be_temp_nl_f"_s + suffix);
    } else if (kind == u"OPTION_F") {
        both(u"op_temp_"_s + ll + u"_f"_s + suffix);
        both(u"op_temp_"_s + dd + u"_f"_s + suffix);
    } else {
        usual(u"be_temp_"_s);
    }
    QStringList found;
    for (const QString& c : std::as_const(candidates)) {
        // A ".dot" candidate is looked for as .dotx and then as .docx; a ".rtf" candidate is
        // looked for as it is.
        if (c.endsWith(u".dot"_s)) {
            // Our word-processor templates are Office Open XML: .dotx, or a .docx kept as template.
            const QString base = c.chopped(4);
            for (const QString& ext : {u".dotx"_s, u".docx"_s})
                if (const QString p = existing(dir, files, base + ext); !p.isEmpty())
                    found << p;
        } else if (const QString p = existing(dir, files, c); !p.isEmpty()) {
            found << p;
        }
    }
    // The hotel's own template goes before one of ours that an earlier version put beside it.
    for (const QString& p : std::as_const(found))
        if (!LetterTemplates::IsDefault(p))
            return p;
    if (!found.isEmpty())
        return found.first();
    if (missing)
        *missing = candidates.isEmpty() ? QString() : candidates.last().section(u'.', 0, -2);
    return {};
}

QString GetStayKindSuffix(qint64 resId)
{
    try {
        const Recordset rs = Database::Main().Open(
            u"SELECT COUNT(S.ID) AS Stays, MIN(S.DateFrom) AS FirstFrom, MAX(S.DateTo) AS LastTo "
            "FROM (tblReservations R INNER JOIN tblCustomers C ON R.CustID = C.ID) INNER JOIN tblRents S ON S.ResID = R.ID "
            "WHERE R.ID = :pResID"_s,
            {{u":pResID"_s, resId}});
        const QDateTime from = rs.Date(u"FirstFrom"_s), to = rs.Date(u"LastTo"_s);
        // The suffix is "A" for more than one stay, for missing dates (as with no stays at all) or
        // when first arrival to last departure spans more than one day. One stay from the 3rd to
        // the 4th gives an empty suffix.
        if (rs.Long(u"Stays"_s) > 1 || !from.isValid() || !to.isValid() || from.date().daysTo(to.date()) > 1)
            return u"A"_s;
        return {};
    } catch (const DbError& e) {
        Global::LogDbError(e, u"GetStayKindSuffix"_s);
        // A database error also chooses "A".
        return u"A"_s;
    }
}

bool OpenLetterFile(qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data)
{
    struct End {
        // The destructor clears the status text on every way out, thrown exceptions included.
        ~End() { Global::SetStatusText(QString(), QString()); }
    } end;
    const QString outputName = LetterOutputName(kind);
    try {
        const QString dd = MParams::GetParam(QString::fromLatin1(ParamKey::DEFAULT_DOCUMENT_LANGUAGE)).toLower();
        LetterData letter;
        QList<clsParam> history;
        if (kind == u"HISTORY") {
            // A history letter uses the customer's short data, and the given entries become its
            // history table.
            letter = LoadLetterDataShort(custId);
            history = data;
        } else if (!data.isEmpty()) {
            // Entries given by the caller replace the database load, and gDiscount is reset to 0
            // first.
            gDiscount = 0;
            for (const clsParam& p : data)
                letter.Add(p.Key, p.Value);
        } else {
            letter = LoadLetterData(resId, custId);
        }
        const QString ll = letter.Value(QString::fromLatin1(LetterKeys::Lang)).toLower();
        AddHotelLines(letter);

        QString notInstalled;
        // The default templates are written before the search; notInstalled receives why any could
        // not be, for the message below.
        LetterTemplates::InstallDefaults(LetterTemplateFolder(), &notInstalled);
        // The stay suffix is looked up only for the "_F" kinds.
        const QString suffix = kind.endsWith(u"_F"_s) ? GetStayKindSuffix(resId) : QString();
        QString missing;
        const QString templatePath = FindLetterTemplate(kind, ll, dd, suffix, &missing);
        if (templatePath.isEmpty()) {
            // Our own template of the kind could not be written (a full disk): that is why.
            Msg::Box(u"Sjabloon '#1' niet gevonden!"_s.replace(u"#1"_s, missing)
                         + (notInstalled.isEmpty() ? QString() : u"\n"_s + notInstalled),
                     QString(), Msg::Ok, Msg::Warning);
            return false;
        }
        const QString folder = LetterOutputFolder();
        // The output folder is made when it is missing; a failure to make it shows up when the
        // file is written.
        QDir().mkpath(folder);
        // The template's extension chooses both the filling path and the letter's extension.
        const bool rtf = templatePath.endsWith(u".rtf"_s, Qt::CaseInsensitive);
        const QString name = LetterFileName(kind, resId, letter) + (rtf ? u".rtf"_s : u".docx"_s);
        QString outPath;
        const bool ok = rtf ? fillRtf(templatePath, kind, resId, letter, history, folder, name, &outPath)
                            : fillDocx(templatePath, kind, resId, letter, history, folder, name, &outPath);
        if (!ok)
            return false;
        return deliver(outPath, email);
    } catch (const DbError& e) {
        Global::HandleError(e.number, e.description, u"modHotel"_s, kProcedure, outputName, Global::ModeDialogAndLog);
    } catch (const std::exception& e) {
        Global::HandleError(0, QString::fromLocal8Bit(e.what()), u"modHotel"_s, kProcedure, outputName, Global::ModeDialogAndLog);
    }
    return false;
}
}

namespace documents {
void RegisterLetters()
{
    // Letters receives a writer that forwards each call to OpenLetterFile unchanged.
    Letters::SetWriter([](qint64 resId, qint64 custId, const QString& kind, const QString& email, const QList<clsParam>& data) {
        return modHotel::OpenLetterFile(resId, custId, kind, email, data);
    });
}
}
