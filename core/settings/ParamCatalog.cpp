/*
 * Holds the built-in catalogue of parameters and user rights, and writes it into the database at
 * start-up. Entries and Rights are static tables. RunParamCatalog passes each entry through
 * AddHotelParam inside one transaction, drops catalogue rows whose id is no longer listed, repairs
 * CHECK_IN and commits; a second transaction rewrites every right through AddUserRights. The
 * program version is stored under 'params' in dbUpdate only after the parameter catalogue commits.
 * Errors that DbDamage::Is recognises are rethrown at every level; all others are logged or shown,
 * and the run goes on.
 */
#include "core/settings/ParamCatalog.h"

#include "core/app/Global.h"
#include "core/db/Database.h"
#include "core/db/DbDamage.h"
#include "core/app/GlobalMain.h"
#include "core/app/MessageService.h"
#include "core/settings/MParams.h"

namespace {
// The catalogue literals hold UTF-8 text such as "é" and "€". fromUtf8 keeps each as one
// character, where fromLatin1 would split each into two.
QString u(const char* s) { return QString::fromUtf8(s); }

// Shows the error number, the separator and the description in one message box titled with the
// procedure name.
void showFailure(const QString& title, const DbError& e, const QString& separator)
{
    Msg::Box(QString::number(e.number) + separator + e.description, title);
}
}

namespace ParamCatalog {

// Built once, on the first call, and shared after that. The order here is the order in which
// entries are written, not id order: 50 comes before 40. Ids must be unique across entries,
// because writing an entry moves its id to that entry's name and displaces any other row holding
// the same id.
const std::vector<HotelParamEntry>& Entries()
{
    // Info texts: "\r\n" is the line break the parameter window shows.
    static const std::vector<HotelParamEntry> entries = {
        {2, ParamKey::CAPITALS, "Algemeen", HotelParamType::YesNo, "YES", "Klantgegens omzetten in Hoofletters?",
         "Indien niet worden de gegevens overgenomen zoals ingetypt.\r\nIdem voor de Facturatiegegevens"},
        {3, ParamKey::DEFAULT_CUSTOMER_LANGUAGE, "Algemeen", HotelParamType::Language, "NL", "Standaard taal?", "Taal voor nieuwe klanten"},
        {4, ParamKey::DEFAULT_DOCUMENT_LANGUAGE, "Algemeen", HotelParamType::Language, "EN", "Taal sjabloon zonder gepaste vertaling?",
         "Taal voor sjablonen waarvan de vertaalde versie niet bestaat"},
        {5, ParamKey::STAY_AIM, "Algemeen", HotelParamType::Number, "1", "Doel verblijf",
         "Doel verblijf:\r\n  1 : Ontspanning/Vakantie\r\n  2 : Conferentie/Seminarie/Congres\r\n  3 : Andere"},
        {6, ParamKey::ROOMTYPE_COLOR, "Algemeen", HotelParamType::YesNo, "YES", "Kooitypes in kleur",
         "Weergeven in kleur van de KooiTypes op het reservatierooster?"},
        {7, ParamKey::MERGE_CELLS, "Algemeen", HotelParamType::YesNo, "YES", "Cellen van reservatie weergeven als geheel?",
         "Weergeven op het reservatierooster van een reservatie\r\nJa   : in één blok over de volledige periode\r\nNeen : individuele cellen"},
        {8, ParamKey::CAGE_UNIQUE_ANIMALTYPE, "Algemeen", HotelParamType::YesNo, "YES", "Slechts één diersoort per kooi?",
         "Zijn de kooien specifiek toegewezen aan één soort dier?\r\nAantal dieren wordt dan bepaald door aantal dieren bij de Kooi-Lijst"},
        {9, ParamKey::LAUNDRY_REFRESH_DAYS, "Kooien", HotelParamType::Number, "1", "Uitmesten",
         "Om de hoeveel dagen dienen de kooien te worden uitgemest?"},
        {10, ParamKey::LAUNDRY_SKIP_DAYS, "Kooien", HotelParamType::Number, "0", "Uitmesten (skip)",
         "Uitmesten wordt niet doorgevoerd als er ? nachten of minder over blijven.\r\nMoet kleiner zijn dan 'Uitmesten'."},
        {11, ParamKey::NO_LAUNDRY, "Algemeen", HotelParamType::FreeText, "", "Kamers zonder Hotelfaciliteiten",
         "Begincodes van de kamers zonder vb lakenwissel en ontbijt.\r\nLetters van elkaar scheiden met een komma ( vb.: F,L), géén spaties."},
        {12, ParamKey::ROOM_CONNECTIONS, "Algemeen", HotelParamType::YesNo, "NO", "Koppelen kooien", "Kooien koppelen voor ???"},
        {13, ParamKey::LAUNDRY_SHORTLIST, "Kooien", HotelParamType::YesNo, "NO", "Korte lijst kuisploeg",
         "Afdruk lijst kuisploeg (uitmesten) beperken tot gebruikte kooien?"},
        {14, ParamKey::ROOM_CLEANING, "Kooien", HotelParamType::YesNo, "NO", "Opkuis kooien", "Opvolgen opkuis kooien?"},
        {15, ParamKey::ROOMING_SHORTLIST, "Kooien", HotelParamType::YesNo, "NO", "Korte Rooming lijst",
         "Afdruk Rooming lijst beperken tot gereserveerde kooien?"},
        {20, ParamKey::SLIP_PRINTER, "Speciaal", HotelParamType::YesNo, "NO", "Afdruk facturen op Slip-printer", "Afdruk op printer EPSON TM-U590?"},
        {23, ParamKey::FACT_CUST_FULL, "Facturen", HotelParamType::YesNo, "NO", "Boekhouding : Export adressen",
         "Bij export telkens ALLE adressen exporteren"},
        {24, ParamKey::FACT_CHECK_STATE, "Facturen", HotelParamType::YesNo, "YES", "Afdruk facturen koppelen aan Reservatiestatus",
         "Moet reservatie 'IN' of 'UIT' zijn, om factuur te kunnen afdrukken? \r\nNaam, adres en stad zijn steeds vereist!"},
        {25, ParamKey::FACT_GUEST, "Facturen", HotelParamType::YesNo, "NO", "Naam gast op factuur?", ""},
        {26, ParamKey::INVOICE_COUNT, "Rapporten", HotelParamType::Number, "1", "Aantal kopieën 'Factuur'", ""},
        {27, ParamKey::RESUME_COUNT, "Rapporten", HotelParamType::Number, "1", "Aantal kopieën 'Samenvatting'", ""},
        {28, ParamKey::RESUME_BTW, "Rapporten", HotelParamType::YesNo, "NO", "BTW-detail op samenvatting", ""},
        {50, ParamKey::CONFIRM_NUMBER_PREFIX, "Speciaal", HotelParamType::FreeText, "", "Prefix voor speciaal bevestigingsnummer ", ""},
        {40, ParamKey::ROOM_OCCUPANT, "Algemeen", HotelParamType::YesNo, "YES", "Naam Gast",
         "Bij Kamers een veld voor de naam van de persoon die de kamer bezet?"},
        {42, ParamKey::FILL_EMAIL, "Rapporten", HotelParamType::YesNo, "YES", "Invullen e-mail bij bevestiging",
         "Indien problemen met het overnemen van het e-mailadres deze optie uitschakelen.\r\n(vb.: Office 2007)"},
        {43, ParamKey::NO_LONG_DATE_TEMPLATE, "Rapporten", HotelParamType::YesNo, "NO", "Extra dagaanduiding bij sjablonen uitschakelen",
         "DateFromParam / DateToParam weergeven als\r\n Dinsdag 1/1/2008 : Neen \r\n 1/1/2008         : Ja"},
        {45, ParamKey::CADEAU_AUTONUMBER, "Cadeaubon", HotelParamType::YesNo, "YES", "Autonummering van Cadeaubon",
         "Automatische of manuele toekenning van Cadeaubonnummer"},
        {46, ParamKey::CADEAU_TIME, "Cadeaubon", HotelParamType::Number, "1", "Geldigheid cadeaubon.",
         "Aantal maanden van cadeaubon, te rekenen vanaf de dag van uitgifte."},
        {60, ParamKey::LEFT_MARGIN, "Rapporten", HotelParamType::Number, "20", "Linkermarge.", "Marge uitgedrukt in mm."},
        {65, ParamKey::COLOR_SCHEMA, "Algemeen", HotelParamType::YesNo, "YES", "Reservatierooster afdruk in Kleur",
         "Groene knop bovenaan links het rooster.\r\nJa voor kleur - Neen voor zwart/wit."},
        {77, ParamKey::WEB_NOSYNC, "Speciaal", HotelParamType::YesNo, "NO", "Uitschakelen WEB synchronisatie bezetting?",
         "Automatische synchronisatie naar Cubilis van de bezetting uitschakelen.\r\nOphalen Web-reservaties blijft doorgaan."},
        {80, ParamKey::NEGATIVE_PRICES, "Prijzen", HotelParamType::YesNo, "NO", "Negatieve prijzen toegestaan",
         "De prijzen van items uit 'Andere rekeningen' kunnen negatief zijn,\r\nom zodoende kortingen toe te kennen of bepaalde zaken in mindering te brengen."},
        {81, ParamKey::ROOM_0_PRICES, "Prijzen", HotelParamType::YesNo, "NO", "Kooiprijs € 0.00 toegestaan",
         "€ 0.00 toestaan als Dagprijs / Subtotaal prijs van een kooi."},
        {82, ParamKey::BREAKFAST, "Prijzen", HotelParamType::YesNo, "YES", "Kooiprijs inclusief maaltijden", ""},
        {83, ParamKey::ADVANCE, "Prijzen", HotelParamType::Number, "50", "Voorschot", "Voorschot in procent (0-100)"},
        {84, ParamKey::CONFIRM_EXTRAS, "Rapporten", HotelParamType::YesNo, "NO", "Detail Extra's op bevestiging", ""},
        {85, ParamKey::DAYPRICES, "Prijzen", HotelParamType::YesNo, "NO", "Kooiprijs met dag detail", ""},
        {130, ParamKey::CHECK_IN, "Algemeen", HotelParamType::TimeOfDay, "14:30", "Check in vanaf", ""},
        {131, ParamKey::CHECK_OUT, "Algemeen", HotelParamType::TimeOfDay, "10:30", "Check uit tot", ""},
        {132, ParamKey::ALLOWCLOSED, "Speciaal", HotelParamType::YesNo, "YES", "Verblijf van dieren op sluitingsdagen toestaan",
         "Check-in voordien en Check-out nadien toestaan"},
        // The hotel's own identity: the main window's caption, document headings and letters.
        {140, ParamKeys::PARAM_COMPANY_NAME, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Naam van het hotel",
         "Naam in de titelbalk, op documenten, facturen en brieven."},
        {141, ParamKeys::PARAM_COMPANY_ADDRESS1, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Adres: straat en nummer", ""},
        {142, ParamKeys::PARAM_COMPANY_ADDRESS2, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Adres: postcode en gemeente", ""},
        {143, ParamKeys::PARAM_COMPANY_NUMBER, "Bedrijfsgegevens", HotelParamType::FreeText, "", "BTW-nummer",
         "Ondernemingsnummer zonder 'BE' (vb.: 0123.456.789).\r\nOp documenten staat 'BE ' ervoor."},
        {144, ParamKeys::PARAM_COMPANY_TEL, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Telefoon",
         "Zonder 'tel' komt 'tel. ' ervoor op documenten."},
        {145, ParamKeys::PARAM_COMPANY_FAX, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Fax",
         "Zonder 'fax' komt 'fax. ' ervoor op documenten."},
        {146, ParamKeys::PARAM_COMPANY_EMAIL, "Bedrijfsgegevens", HotelParamType::FreeText, "", "E-mail", ""},
        {147, ParamKeys::PARAM_COMPANY_WEBSITE, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Website", ""},
        {148, ParamKeys::PARAM_COMPANY_BANK_ACCOUNT, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Bankrekening",
         "Rekeningnummer (IBAN) op facturen en documenten."},
        {149, ParamKeys::PARAM_STAT_GEMENTE, "Bedrijfsgegevens", HotelParamType::FreeText, "", "Gemeente (statistiek)",
         "Gemeente van het logies voor de toerismestatistiek."},
        {150, ParamKeys::PARAM_STAT_NIS_CODE, "Bedrijfsgegevens", HotelParamType::FreeText, "", "NIS-code (statistiek)",
         "NIS-code van de gemeente voor de toerismestatistiek."},
    };
    return entries;
}

// Each row holds an id, a code, a description and a Sequence value stored separately from the id;
// STATISTICS, for example, has id 4 and sequence 8.
const std::vector<RightRow>& Rights()
{
    static const std::vector<RightRow> rights = {
        {1, RightCode::PRICES, "Wijzigen Prijzen/Kamers", 1},
        {2, RightCode::PERIODS, "Wijzigen Periodes / Vakanties", 2},
        {3, RightCode::AGENCIES, "Wijzigen Agentschappen", 3},
        {4, RightCode::STATISTICS, "Opvragen statistiek", 8},
        {5, RightCode::TRANSLATE, "Wijzigen Vertalingen", 4},
        {6, RightCode::USERS, "Wijzigen Gebruikers", 5},
        {7, RightCode::PARAMS, "Wijzigen Parameters", 6},
        {8, RightCode::CUSTOMERS, "Wijzigen Klantenlijst", 7},
        {9, RightCode::ROOMGIRL, "Kamermeisje", 9},
        {10, RightCode::RESERVATIONS, "Aanmaken / Wijzigen Reservaties", 10},
        {11, RightCode::CADEAUBON, "Aanmaken / Wijzigen Cadeaubons", 14},
        {12, RightCode::FIRMAS, "Aanmaken / Wijzigen Firma's", 12},
        {13, RightCode::INVOICE, "Aanmaken / Wijzigen Rekeningen", 15},
        {14, RightCode::WEBRESERVATIONS, "Aanmaken Web Reservaties", 11},
        {15, RightCode::BACKUP, "Backup", 16},
        {16, RightCode::ACCOUNTINGEXPORT, "Export Boekhouding", 17},
        {17, RightCode::FACTUURADRES, "Aanmaken / Wijzigen Facturatieadressen", 13},
        {18, RightCode::EXTENTIOMAPPING, "Wijzigen Telefoonmapping", 18},
        {19, RightCode::DATEMEMO, "Wijzigen Datum-Memo's", 19},
    };
    return rights;
}

// Returns the codes in the order of Rights, one per row, without sorting by sequence.
QStringList RightCodes()
{
    QStringList out;
    for (const RightRow& r : Rights())
        out << QString::fromLatin1(r.code);
    return out;
}
}  // namespace ParamCatalog

namespace mDbUpdate {

namespace {
// Writes one catalogue row keyed by its name (HotelParamText): it is updated when the name exists
// and inserted otherwise. The update also sets HotelParamsID, so an entry whose number changed
// moves to the new number. When another name already holds that number, the statement can fail
// with DuplicateKey, which AddHotelParam handles.
void writeCatalogRow(Database& db, const HotelParamEntry& e)
{
    const QString name = QString::fromLatin1(e.key);
    Params values = {{QStringLiteral(":pPrompt"), u(e.prompt)},
                     {QStringLiteral(":pID"), e.id},
                     {QStringLiteral(":pType"), e.type},
                     {QStringLiteral(":pInfo"), u(e.info)},
                     {QStringLiteral(":pDep"), e.dependency},
                     {QStringLiteral(":pName"), name}};
    const QString category = u(e.category);
    // An empty category is left out of both statements. An update then keeps the category the row
    // already has, and an insert leaves the column to its default.
    const QString setCategory = category.isEmpty() ? QString() : QStringLiteral(", Category = :pCat");
    if (!category.isEmpty())
        values.append({QStringLiteral(":pCat"), category});
    const bool exists = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblHotelParams WHERE HotelParamText = :pName"),
                                  {{QStringLiteral(":pName"), name}})
                            .toInt()
                        > 0;
    if (exists) {
        db.Execute(QStringLiteral("UPDATE tblHotelParams SET HotelParamPrompt = :pPrompt, HotelParamsID = :pID, HotelParamType = :pType, "
                                  "HotelParamInfo = :pInfo, HotelParamDependency = :pDep%1 WHERE HotelParamText = :pName")
                       .arg(setCategory),
                   values);
    } else {
        // %1 adds the column name and %2 its placeholder, both or neither, so the column list and
        // the value list always stay the same length.
        db.Execute(QStringLiteral("INSERT INTO tblHotelParams (HotelParamText, HotelParamPrompt, HotelParamsID, HotelParamType, "
                                  "HotelParamInfo, HotelParamDependency%1) VALUES (:pName, :pPrompt, :pID, :pType, :pInfo, :pDep%2)")
                       .arg(category.isEmpty() ? QString() : QStringLiteral(", Category"),
                            category.isEmpty() ? QString() : QStringLiteral(", :pCat")),
                   values);
    }
}
}

// Returns false only after a failure other than damage has been shown to the user; RunParamCatalog
// then stops writing entries.
bool AddHotelParam(Database& db, const HotelParamEntry& e)
{
    const QString name = QString::fromLatin1(e.key);
    try {
        try {
            writeCatalogRow(db, e);
        } catch (const DbError& err) {
            // Only a duplicate key is repaired here; any other error goes on to the outer handler.
            if (err.number != DbErr::DuplicateKey)
                throw;
            // An older catalogue kept this number under another name: the current entry takes it.
            db.Execute(QStringLiteral("DELETE FROM tblHotelParams WHERE HotelParamsID = :pID AND HotelParamText <> :pName"),
                       {{QStringLiteral(":pID"), e.id}, {QStringLiteral(":pName"), name}});
            // The retry runs once; if it fails again, the error reaches the outer handler and is
            // shown.
            writeCatalogRow(db, e);
        }
        // The value row is created only when it is missing, filled with the catalogue default;
        // this step never overwrites a value already set. Example: CHECK_OUT with no row gets
        // "10:30", while one holding "11:00" keeps it.
        const bool hasValue = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblParams WHERE paramName = :pName"),
                                        {{QStringLiteral(":pName"), name}})
                                  .toInt()
                              > 0;
        if (!hasValue)
            db.Execute(QStringLiteral("INSERT INTO tblParams (paramName, paramValue) VALUES (:pName, :pValue)"),
                       {{QStringLiteral(":pName"), name}, {QStringLiteral(":pValue"), u(e.defaultValue)}});
        return true;
    } catch (const DbError& err) {
        // Damage errors propagate so the caller can stop; every other error becomes a message and
        // a false return.
        if (DbDamage::Is(err))
            throw;
        showFailure(QStringLiteral("mDbUpdate: AddHotelParam"), err, QStringLiteral(":"));
        return false;
    }
}

// Replaces the rights row by id, so its description, code and sequence always match the catalogue.
// Failures other than damage are shown to the user but not returned, so the loop over Rights goes
// on.
void AddUserRights(Database& db, const RightRow& r)
{
    try {
        // Deleting first lets the insert work whether or not the row existed, with no separate
        // check for it.
        db.Execute(QStringLiteral("DELETE FROM tblRights WHERE RightID = :pID"), {{QStringLiteral(":pID"), r.id}});
        db.Execute(QStringLiteral("INSERT INTO tblRights (RightID, RightDescription, RightCode, Sequence) VALUES (:pID, :pDesc, :pCode, :pSeq)"),
                   {{QStringLiteral(":pID"), r.id},
                    {QStringLiteral(":pDesc"), u(r.description)},
                    {QStringLiteral(":pCode"), QString::fromLatin1(r.code)},
                    {QStringLiteral(":pSeq"), r.sequence}});
    } catch (const DbError& err) {
        if (DbDamage::Is(err))
            throw;
        showFailure(QStringLiteral("mdbUpdate: AddUserRights)"), err, QStringLiteral(": "));
    }
}

// Leaves tblGetallen holding every integer from 0 up to each positive number in it. Example:
// starting from {0, 3, 7}, pass one inserts 2 and 6, pass two inserts 1 and 5, pass three inserts
// 4, and pass four inserts nothing, which ends the loop.
void FillGetallenGaps(Database& db)
{
    // Each pass adds the missing predecessor of every positive number.
    const QString sql = QStringLiteral(
        "INSERT INTO tblGetallen (nummer) SELECT T1.Expr2 FROM (SELECT nummer - 1 AS Expr2 FROM tblGetallen "
        "WHERE nummer > 0 AND (nummer - 1) NOT IN (SELECT nummer FROM tblGetallen)) AS T1");
    // Execute returns the number of rows inserted, and the loop stops at the first pass that adds
    // none. It therefore runs one pass more than the longest run of missing numbers; a table with
    // no positive numbers ends after a single pass.
    while (db.Execute(sql) > 0) {
    }
}

void RunParamCatalog(Database& db)
{
    // Runs one step, rethrows damage errors and logs the rest, so one failing step does not stop
    // the steps after it. The guarded steps nested inside the catalogue transaction work the same
    // way, so a failing delete or CHECK_IN repair does not skip the commit.
    auto guarded = [](auto&& step) {
        try {
            step();
        } catch (const DbError& e) {
            if (DbDamage::Is(e))
                throw;
            Global::LogDbError(e, QStringLiteral("ParamCatalog: RunParamCatalog"));
        }
    };
    Global::ShowSplashStatus(QStringLiteral("Processing HotelParams"));
    // One transaction: some hundred small writes, and a half-written catalogue is never seen.
    // The first entry that fails ends it (one message, not one per entry); the catalogue is
    // then written again at the next start.
    bool written = false;
    guarded([&] {
        TransGuard trans(db, true);
        QStringList marks;
        Params ids;
        for (const HotelParamEntry& e : ParamCatalog::Entries()) {
            // Placeholders are numbered by position before the append: the first entry gets ":n0",
            // bound to its id 2, and the second gets ":n1", bound to 3.
            const QString mark = QStringLiteral(":n%1").arg(ids.size());
            marks << mark;
            ids.append({mark, e.id});
            // Returning here skips Commit and leaves written false, so dbUpdate keeps its old
            // 'params' state.
            if (!AddHotelParam(db, e))
                return;
        }
        guarded([&] {
            // This step is reached only after every entry was written, so the list holds all
            // catalogue ids; any row with another id is deleted.
            if (!ids.isEmpty())
                db.Execute(QStringLiteral("DELETE FROM tblHotelParams WHERE HotelParamsID NOT IN (%1)").arg(marks.join(QStringLiteral(", "))),
                           ids);
        });
        guarded([&] {
            // A CHECK_IN value of 'YES', which is no time of day for that TimeOfDay entry, is set
            // to the entry's default "14:30"; a real time is left alone.
            db.Execute(QStringLiteral("UPDATE tblParams SET paramValue = :pTime WHERE paramName = :pName AND paramValue = 'YES'"),
                       {{QStringLiteral(":pTime"), QStringLiteral("14:30")}, {QStringLiteral(":pName"), QString::fromLatin1(ParamKey::CHECK_IN)}});
        });
        trans.Commit();
        // Set only after a successful commit; it gates the version record below.
        written = true;
    });
    Global::ShowSplashStatus(QStringLiteral("Processing Users"));
    guarded([&] {
        TransGuard trans(db, true);
        // AddUserRights deals with its own failures other than damage, so this loop reaches Commit
        // unless a damage error interrupts it.
        for (const RightRow& r : ParamCatalog::Rights())
            AddUserRights(db, r);
        trans.Commit();
    });
    guarded([&] {
        // When the catalogue did not commit, no version is recorded.
        if (!written)
            return;
        const QString version = AppVersion::Text();
        // The update comes first; the row is inserted only when no 'params' row exists yet.
        if (db.Execute(QStringLiteral("UPDATE dbUpdate SET state = :pState WHERE id = 'params'"), {{QStringLiteral(":pState"), version}}) == 0)
            db.Execute(QStringLiteral("INSERT INTO dbUpdate (id, state) VALUES ('params', :pState)"), {{QStringLiteral(":pState"), version}});
    });
    // Runs whether or not the catalogue was written; it does not depend on it.
    guarded([&] { FillGetallenGaps(db); });
}
}  // namespace mDbUpdate
