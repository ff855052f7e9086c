/*
 * Maps database field names to grid column captions, widths in twips and display formats. A static
 * catalogue, built once and keyed by lower-case field name, holds one entry per name.
 * GetColumnCaption looks a name up and either takes the entry's fixed width, widened for dates,
 * one-decimal figures and texts the column must hold, or measures the width on the window's font.
 * Text advances are cached per thread by font and text, and TwipsPerPixel turns pixels into twips
 * from the logical DPI. An unknown name is reported in a message box and returned unchanged with
 * width -1.
 */
#include "core/ui/modCampColumns.h"

#include "core/ui/CHFGrid.h"
#include "core/util/Locale.h"
#include "core/app/MessageService.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// Stays all zero until SetInvoiceLayoutDefaults fills it.
std::array<double, 11> gInvoiceLayoutDefaults{};

namespace modCamp {
namespace {

// How an entry's width is found: a fixed number of twips, or measured on the window.
enum class WidthRule { Fixed,
                       // Width of the caption's advance plus 4 pixels.
                       Caption,
                       // Width of the sample date plus a space, in the window's font as it is.
                       Date,
                       // Width of the sample date with " PM", in regular weight and with the
                       // cell's room.
                       DateHalfDay,
                       // Width of twenty 'x' characters plus a space.
                       TwentyX };

struct Entry {
    QString caption;  // null: the field name itself, unchanged
    WidthRule rule = WidthRule::Fixed;
    // Twips for Fixed entries. A width of 0 or -1 passes through GetColumnCaption unchanged, since
    // only positive widths are widened.
    double width = -1;
    // Handed to the caller unless keepFormat is set.
    QString format;
    bool keepFormat = false;  // the one entry that leaves the caller's format alone
    QString holds;            // a text the column shows whole, whatever its fixed width says
};

using Catalogue = QHash<QString, Entry>;

// The first entry for a key wins, and later add or fixed calls for the same key are ignored. Only
// the direct insert for ifactdate and the holds assignments change an existing entry.
void add(Catalogue& c, const QStringList& keys, const QString& caption, WidthRule rule, double width,
         const QString& format = QString())
{
    for (const QString& k : keys)
        if (!c.contains(k))
            c.insert(k, Entry{caption, rule, width, format, false, {}});
}

void fixed(Catalogue& c, const QStringList& keys, const QString& caption, double width, const QString& format = QString())
{
    add(c, keys, caption, WidthRule::Fixed, width, format);
}

// Built on the first call and kept for the life of the program. Every key is lower case, as it
// must be, because lookups lower-case the field name first and a key with a capital would never be
// found.
const Catalogue& catalogue()
{
    static const Catalogue cat = [] {
        Catalogue c;
        const auto W = WidthRule::Fixed;
        const QString D = kFormatShortDate;
        const QString A = kFormatAmount;
        // Identifying fields: selected by lists for their IDs, never shown.
        add(c, {QStringLiteral("resid"), QStringLiteral("custid"), QStringLiteral("id"), QStringLiteral("itemid"), QStringLiteral("orderid"), QStringLiteral("activeid"), QStringLiteral("foritemid"), QStringLiteral("cbid"), QStringLiteral("bonid"), QStringLiteral("firmaid"), QStringLiteral("factid"), QStringLiteral("invoiceid"), QStringLiteral("stayaim"), QStringLiteral("policeid"), QStringLiteral("roomid"), QStringLiteral("cagetypeid"), QStringLiteral("accounttimestamp"), QStringLiteral("accounttotal"), QStringLiteral("forrentid"), QStringLiteral("rentid"), QStringLiteral("tblpolice.resid"), QStringLiteral("ratetypeid"), QStringLiteral("sd_id"), QStringLiteral("animaltypeid"), QStringLiteral("animalraceid"), QStringLiteral("linkitemid"), QStringLiteral("animalid"), QStringLiteral("ownerid"), QStringLiteral("preferedanamaltypeid"), QStringLiteral("chambermaidid")},
            QString(), W, 0);
        fixed(c, {QStringLiteral("animaltypeactive"), QStringLiteral("animalraceactive")}, QStringLiteral("Aktief"), 0);
        fixed(c, {QStringLiteral("companynumber")}, QStringLiteral("C#"), 0);
        fixed(c, {QStringLiteral("sequencenumber")}, QStringLiteral("S#"), 0);
        fixed(c, {QStringLiteral("props")}, QStringLiteral("Props"), 0);
        // Registers p1 to p5 and t1 to t5 at 1000 twips, keeping their own names as captions.
        for (int i = 1; i <= 5; ++i)
            fixed(c, {QStringLiteral("p%1").arg(i), QStringLiteral("t%1").arg(i)}, QString(), 1000);
        fixed(c, {QStringLiteral("rh"), QStringLiteral("hiretype")}, QString(), -1);
        // Field names that are plain numbers, from "0" to "25", with width -1.
        for (int i = 0; i <= 25; ++i)
            fixed(c, {QString::number(i)}, QString(), -1);

        fixed(c, {QStringLiteral("animalname")}, QStringLiteral("Naam"), 1500);
        // The 0 is only a placeholder; the Date rule measures the real width on the window.
        add(c, {QStringLiteral("animalbirthdate")}, QStringLiteral("Geboren"), WidthRule::Date, 0, D);
        fixed(c, {QStringLiteral("animalsex")}, QStringLiteral("Sex"), 600);
        fixed(c, {QStringLiteral("animalcastrated")}, QStringLiteral("Gecastreerd"), 600);
        fixed(c, {QStringLiteral("animalchip")}, QStringLiteral("Chip"), 1000);
        for (int i = 1; i <= 3; ++i) {
            const QString vac = QStringLiteral("Vac%1").arg(i);
            add(c, {QStringLiteral("animalvaccinationdate%1").arg(i)}, vac, WidthRule::Date, 0, D);
            fixed(c, {QStringLiteral("animalvaccination%1").arg(i)}, vac, 1800);
            // Registers vacc1 to vacc3, sized by the TwentyX rule and captioned Vac1 to Vac3.
            add(c, {QStringLiteral("vacc%1").arg(i)}, vac, WidthRule::TwentyX, 0);
        }
        fixed(c, {QStringLiteral("animalmedicines")}, QStringLiteral("Medicijnen"), 2200);
        fixed(c, {QStringLiteral("animalremarks")}, QStringLiteral("Opmerkingen"), 2200);
        const auto C = WidthRule::Caption;
        add(c, {QStringLiteral("animalaltitude")}, QStringLiteral("Schoft"), C, 0);
        add(c, {QStringLiteral("animalhairsize")}, QStringLiteral("Langharig"), C, 0);
        add(c, {QStringLiteral("animalcolor")}, QStringLiteral("Kleur"), C, 0);
        add(c, {QStringLiteral("ochtend")}, QStringLiteral("Ochtend"), C, 0);
        add(c, {QStringLiteral("middag")}, QStringLiteral("Middag"), C, 0);
        add(c, {QStringLiteral("avond")}, QStringLiteral("Avond"), C, 0);
        add(c, {QStringLiteral("ownfood")}, QStringLiteral("Meegebracht"), C, 0);
        fixed(c, {QStringLiteral("babybed")}, QStringLiteral("KB"), 280);
        fixed(c, {QStringLiteral("ratetype")}, QStringLiteral("Tarief"), 1500);
        fixed(c, {QStringLiteral("sd_name")}, QStringLiteral("Stardekk"), 1500);
        fixed(c, {QStringLiteral("persons")}, QStringLiteral("Pers."), 480);
        fixed(c, {QStringLiteral("maxpersons")}, QStringLiteral("Max P."), 575);
        fixed(c, {QStringLiteral("exbed")}, QStringLiteral("Bed+"), 600);
        fixed(c, {QStringLiteral("babys")}, QStringLiteral("Baby"), 600);
        fixed(c, {QStringLiteral("child")}, QStringLiteral("K"), 280);
        fixed(c, {QStringLiteral("firstname"), QStringLiteral("givennames")}, QStringLiteral("Voornaam"), 1500);
        fixed(c, {QStringLiteral("lastname")}, QStringLiteral("Familienaam"), 1800);
        fixed(c, {QStringLiteral("nmplate")}, QStringLiteral("Nummerplaat"), 1200);
        add(c, {QStringLiteral("datefrom")}, QStringLiteral("Van"), WidthRule::DateHalfDay, 0, D);
        fixed(c, {QStringLiteral("dagfrom")}, QStringLiteral("Van"), 1200);
        fixed(c, {QStringLiteral("pension")}, QStringLiteral("Pension"), 1000);
        // A fixed date width: it is replaced whenever the sample date needs more.
        fixed(c, {QStringLiteral("optiondate")}, QStringLiteral("Optie tot"), 1100, D);
        // At 550 twips, any date width above that replaces it.
        fixed(c, {QStringLiteral("from")}, QStringLiteral("van"), 550, D);
        fixed(c, {QStringLiteral("to")}, QStringLiteral("tot"), 550, D);
        fixed(c, {QStringLiteral("date_from")}, QStringLiteral("Datum"), 1100, D);
        add(c, {QStringLiteral("dateto")}, QStringLiteral("Tot"), WidthRule::DateHalfDay, 0, D);
        fixed(c, {QStringLiteral("dagto")}, QStringLiteral("Tot"), 1200);
        fixed(c, {QStringLiteral("timefrom")}, QStringLiteral("Tijd van"), 1000, kFormatShortTime);
        fixed(c, {QStringLiteral("timeto")}, QStringLiteral("Tijd tot"), 1000, kFormatShortTime);
        fixed(c, {QStringLiteral("price")}, QStringLiteral("Prijs"), 800, A);
        // Width -1 is never widened, even with the amount format.
        fixed(c, {QStringLiteral("subtotal")}, QStringLiteral("SubTotaal"), -1, A);
        fixed(c, {QStringLiteral("totaal"), QStringLiteral("total")}, QStringLiteral("Totaal"), -1, A);
        fixed(c, {QStringLiteral("desc"), QStringLiteral("remarks")}, QStringLiteral("Opmerking"), -1);
        fixed(c, {QStringLiteral("betalingstype")}, QStringLiteral("Type"), 2500);
        fixed(c, {QStringLiteral("name")}, QStringLiteral("Naam"), -1);
        fixed(c, {QStringLiteral("nationalnumber")}, QStringLiteral("Rijksregister"), -1);
        fixed(c, {QStringLiteral("nameoccupant")}, QStringLiteral("Gast"), -1);
        fixed(c, {QStringLiteral("tblcages.name"), QStringLiteral("tblcages_1.name"), QStringLiteral("tblcages_1_name"), QStringLiteral("room"), QStringLiteral("kooi"), QStringLiteral("cage")},
              QStringLiteral("Kooi"), -1);
        fixed(c, {QStringLiteral("reservation/room")}, QStringLiteral("Kooi"), 2300);
        fixed(c, {QStringLiteral("art"), QStringLiteral("tblextraitems.name")}, QStringLiteral("Artikel"), -1);
        fixed(c, {QStringLiteral("timetotal")}, QStringLiteral("Dagen "), 700);
        fixed(c, {QStringLiteral("type")}, QStringLiteral("Type"), 1800);
        // A payment's type can be a voucher with its number.
        for (const char* k : {"type", "betalingstype"})
            c[QString::fromLatin1(k)].holds = QStringLiteral("CADEAUBON 000000");
        fixed(c, {QStringLiteral("animaltype")}, QStringLiteral("Type"), 1700);
        fixed(c, {QStringLiteral("webcount")}, QStringLiteral("voor WEB"), -1);
        fixed(c, {QStringLiteral("date"), QStringLiteral("idate")}, QStringLiteral("Datum"), -1, D);
        fixed(c, {QStringLiteral("dayprice")}, QStringLiteral("Dag prijs"), -1, A);
        fixed(c, {QStringLiteral("services")}, QStringLiteral("Diensten"), -1);
        fixed(c, {QStringLiteral("details")}, QStringLiteral("Details"), -1);
        fixed(c, {QStringLiteral("dayscount")}, QStringLiteral("Dagen"), -1);
        fixed(c, {QStringLiteral("code")}, QStringLiteral("Code"), 600);
        fixed(c, {QStringLiteral("sumofdayscount")}, QStringLiteral("aantal dagen"), 1700);
        fixed(c, {QStringLiteral("code10"), QStringLiteral("adrescode10")}, QStringLiteral("Landencode"), 1500);
        fixed(c, {QStringLiteral("borndate"), QStringLiteral("dateofbirth")}, QStringLiteral("Geboortedatum"), 1500, D);
        fixed(c, {QStringLiteral("bornplace"), QStringLiteral("placeofbirth")}, QStringLiteral("Geboorteplaats"), 1500);
        fixed(c, {QStringLiteral("pcardplace")}, QStringLiteral("Uitreikt te"), 1500);
        fixed(c, {QStringLiteral("adrescountry")}, QStringLiteral("Land"), 1500);
        fixed(c, {QStringLiteral("country"), QStringLiteral("land")}, QStringLiteral("Land"), 1800);
        fixed(c, {QStringLiteral("firmacountry")}, QStringLiteral("Land"), -1);
        fixed(c, {QStringLiteral("maxofdateto")}, QStringLiteral("Dag van vertrek"), 1700, D);
        fixed(c, {QStringLiteral("sumofanimalcount")}, QStringLiteral("Aantal Dieren"), 1700);
        add(c, {QStringLiteral("animalcount")}, QStringLiteral("Dieren"), C, 0);
        fixed(c, {QStringLiteral("countofrooms")}, QStringLiteral("Aant.kooien"), -1);
        fixed(c, {QStringLiteral("nat")}, QStringLiteral("Nat."), 1400);
        fixed(c, {QStringLiteral("cardnumber")}, QStringLiteral("ID kaart"), 2000);
        // The customer's identity card number, which the report search lists.
        fixed(c, {QStringLiteral("pcard")}, QStringLiteral("ID kaart"), 1500);
        fixed(c, {QStringLiteral("place"), QStringLiteral("stad")}, QStringLiteral("Plaats"), -1);
        fixed(c, {QStringLiteral("street")}, QStringLiteral("Straat"), -1);
        fixed(c, {QStringLiteral("adres"), QStringLiteral("firmaadres")}, QStringLiteral("Adres"), -1);
        fixed(c, {QStringLiteral("postcode")}, QStringLiteral("Postcode"), -1);
        fixed(c, {QStringLiteral("resremark")}, QStringLiteral("Opmerkingen"), -1);
        fixed(c, {QStringLiteral("custremark")}, QStringLiteral("Klant opmerking"), -1);
        fixed(c, {QStringLiteral("lang")}, QStringLiteral("Taal"), 500);
        fixed(c, {QStringLiteral("info")}, QStringLiteral("Info"), 400);
        fixed(c, {QStringLiteral("resnum")}, QStringLiteral("ResNR"), 1000);
        fixed(c, {QStringLiteral("cancelnum")}, QStringLiteral("AnnulNR"), 1000);
        fixed(c, {QStringLiteral("roomtype")}, QStringLiteral("SoortKMR"), 1000);
        add(c, {QStringLiteral("resstate")}, QStringLiteral("Status"), C, 0);
        fixed(c, {QStringLiteral("email"), QStringLiteral("firmaemail"), QStringLiteral("e-mail")}, QStringLiteral("E-Mail"), -1);
        fixed(c, {QStringLiteral("telephone"), QStringLiteral("telefoon")}, QStringLiteral("Telefoon"), 1200);
        fixed(c, {QStringLiteral("gsm")}, QStringLiteral("GSM"), 1200);
        fixed(c, {QStringLiteral("btwcode")}, QStringLiteral("BTW Code"), 1000);
        fixed(c, {QStringLiteral("reisbureau")}, QStringLiteral("Reisbureau"), 4000);
        fixed(c, {QStringLiteral("registrationtype")}, QStringLiteral("Registratie"), 1800);
        fixed(c, {QStringLiteral("maand")}, QStringLiteral("Maand"), 1000);
        fixed(c, {QStringLiteral("aantal reservaties")}, QStringLiteral("Aantal reservaties"), 2000);
        add(c, {QStringLiteral("lakens")}, QStringLiteral("Mand/Mat"), C, 0);
        fixed(c, {QStringLiteral("aantal kamers")}, QStringLiteral("Aantal Kooien"), -1);
        fixed(c, {QStringLiteral("aantal dagen")}, QStringLiteral("Aantal Dagen"), -1);
        fixed(c, {QStringLiteral("aantal personen")}, QStringLiteral("Aantal Personen"), -1);
        fixed(c, {QStringLiteral("aantal")}, QStringLiteral("Aantal"), 650);
        fixed(c, {QStringLiteral("item")}, QStringLiteral("Item"), -1);
        fixed(c, {QStringLiteral("aant.p.")}, QStringLiteral("Aant.P."), -1);
        fixed(c, {QStringLiteral("sequence")}, QStringLiteral("Sequence"), -1);
        fixed(c, {QStringLiteral("gegeven")}, QStringLiteral("Gegeven"), -1);
        fixed(c, {QStringLiteral("cbactive"), QStringLiteral("firmaactive")}, QStringLiteral("Actief"), -1);
        fixed(c, {QStringLiteral("cbused")}, QStringLiteral("Gebruikt"), -1);
        fixed(c, {QStringLiteral("cbnbr")}, QStringLiteral("Nummer"), -1);
        fixed(c, {QStringLiteral("cbname"), QStringLiteral("naam")}, QStringLiteral("Naam"), -1);
        fixed(c, {QStringLiteral("cbvalue")}, QStringLiteral("Waarde"), -1, A);
        fixed(c, {QStringLiteral("cbissuedate")}, QStringLiteral("Afgegeven op"), -1);
        fixed(c, {QStringLiteral("cbduedate")}, QStringLiteral("Geldig tot"), -1);
        fixed(c, {QStringLiteral("cbuseddate")}, QStringLiteral("Gebruikt op"), -1);
        fixed(c, {QStringLiteral("firmanaam")}, QStringLiteral("Firma"), -1);
        fixed(c, {QStringLiteral("firmacity"), QStringLiteral("city")}, QStringLiteral("Stad"), -1);
        fixed(c, {QStringLiteral("firmatel")}, QStringLiteral("Tel"), -1);
        fixed(c, {QStringLiteral("invoicenbr")}, QStringLiteral("Rekening#"), -1);
        fixed(c, {QStringLiteral("ifactno")}, QStringLiteral("Factuur"), -1);
        // A direct insert, which replaces any earlier entry. keepFormat leaves the caller's format
        // as passed, and the width -1 is used as is.
        c.insert(QStringLiteral("ifactdate"), Entry{QStringLiteral("Fact. Datum"), W, -1, QString(), true, {}});
        // 550 twips, widened when the sample one-decimal figure needs more.
        fixed(c, {QStringLiteral("btw")}, QStringLiteral("BTW"), 550, kFormatOneDecimal);
        fixed(c, {QStringLiteral("payment")}, QStringLiteral("Betaling"), -1, A);
        fixed(c, {QStringLiteral("saldo")}, QStringLiteral("Saldo"), -1, A);
        fixed(c, {QStringLiteral("nationality")}, QStringLiteral("Nationaliteit"), 1500);
        fixed(c, {QStringLiteral("childern")}, QStringLiteral("Kinderen"), 1200);
        fixed(c, {QStringLiteral("nachten")}, QStringLiteral("Nachten"), 800);
        fixed(c, {QStringLiteral("kwartaal")}, QStringLiteral("Kwartaal"), 800);
        fixed(c, {QStringLiteral("reservaties")}, QStringLiteral("Reservaties"), 1000);
        fixed(c, {QStringLiteral("omzet")}, QStringLiteral("Omzet"), 1000, A);
        fixed(c, {QStringLiteral("stardekk")}, QStringLiteral("Stardekk"), 2200);
        fixed(c, {QStringLiteral("reserve")}, QStringLiteral("Reserve"), 1000);
        fixed(c, {QStringLiteral("maxtoweb")}, QStringLiteral("Max to WEB"), 1000);
        fixed(c, {QStringLiteral("korting")}, QStringLiteral("%"), 500, kFormatOneDecimal);
        fixed(c, {QStringLiteral("actief")}, QStringLiteral("Actief"), 500);
        fixed(c, {QStringLiteral("gebruikt")}, QStringLiteral("Gebruikt"), 500);
        fixed(c, {QStringLiteral("factdate")}, QStringLiteral("Fact.Dat."), 1200, D);
        add(c, {QStringLiteral("factno")}, QStringLiteral("Fact.Nr."), C, 0);
        fixed(c, {QStringLiteral("animalracename")}, QStringLiteral("Ras"), 1700);
        fixed(c, {QStringLiteral("animalraceremarks")}, QStringLiteral("Opm."), 5000);
        fixed(c, {QStringLiteral("singlereservation")}, QStringLiteral("1 Res"), 800);
        fixed(c, {QStringLiteral("contact")}, QStringLiteral("Contact"), -1);
        fixed(c, {QStringLiteral("codeid")}, QStringLiteral("Klantcode"), -1);
        return c;
    }();
    return cat;
}

// The sample date that sizes date columns: the widest day and month of the short date format.
QString sampleDate() { return BeLocale::ShortDate(QDate(2000, 12, 31)); }

// The advance of a text in a font, in pixels. Every fill of a grid measures its columns' captions
// again, and shaping them costs more than the rest of the captions: a text is shaped once per font.
int advance(const QFont& font, const QString& text)
{
    // The cache is per thread, so no locking is needed. It is keyed by font and text together,
    // because the same text has different advances in different fonts.
    thread_local QHash<std::pair<QFont, QString>, int> known;
    const std::pair<QFont, QString> key{font, text};
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    // The whole cache is dropped once it grows past 4096 entries, so it never holds more than
    // 4097.
    if (known.size() > 4096)
        known.clear();
    const int w = QFontMetrics(font).horizontalAdvance(text);
    known.insert(key, w);
    return w;
}

// What a grid cell needs beside its text in pixels: the margins on both sides and the grid line.
constexpr int kCellRoom = 14;

// The width in twips a column needs for a text (the widest short date followed by suffix),
// measured in the regular weight whatever the window's own font is (which stays as it was), with
// the cell's room; 0 when there is nothing to measure on.
double textColumnWidth(const QWidget* frm, const QString& text)
{
    // Example: a text with an advance of 60 pixels gives 60 + 14 = 74 pixels, which at 15 twips
    // per pixel is 1110 twips.
    if (!frm)
        return 0;
    QFont font = frm->font();
    // Only the copy is made regular weight; the window's own font is left untouched.
    font.setBold(false);
    return CellWidth(font, text) * TwipsPerPixel(frm);
}
// The sample date followed by suffix, measured like any other text.
double dateColumnWidth(const QWidget* frm, const QString& suffix = QString())
{
    return textColumnWidth(frm, sampleDate() + suffix);
}

// The widest figure a one-decimal column shows: a VAT rate or a discount percentage up to 100.
QString sampleOneDecimal() { return BeLocale::Locale().toString(100.0, 'f', 1); }

// Measures an entry's width in twips on the window; false when there is nothing to measure on.
bool measure(const QWidget* frm, const Entry& e, double& width)
{
    // With no window it returns false and leaves width untouched. GetColumnCaption ignores that
    // result, so the caller's width stays as it was passed in.
    if (!frm)
        return false;
    const double tpp = TwipsPerPixel(frm);
    QFont font = frm->font();
    switch (e.rule) {
    case WidthRule::Fixed:
        width = e.width;
        return true;
    case WidthRule::Caption:
        // Example: a caption with an advance of 50 pixels at 15 twips per pixel gives (50 + 4) ×
        // 15 = 810 twips. No cell room is added here.
        width = (advance(font, e.caption) + 4) * tpp;
        return true;
    case WidthRule::Date:
        // Uses the window's font as it is, bold if it is bold, and no cell room. The DateHalfDay
        // case below differs on both points.
        width = advance(font, sampleDate() + QLatin1Char(' ')) * tpp;
        return true;
    case WidthRule::DateHalfDay:
        // The stays grid's dates carry " AM" or " PM"; the text needs the cell's room beyond its
        // own advance not to wrap.
        width = dateColumnWidth(frm, QStringLiteral(" PM"));
        return true;
    case WidthRule::TwentyX:
        width = advance(font, QString(20, QLatin1Char('x')) + QLatin1Char(' ')) * tpp;
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}
}

// A text's advance plus the margins and grid line of kCellRoom, in pixels.
int CellWidth(const QFont& font, const QString& text) { return advance(font, text) + kCellRoom; }

// Uses the widget's logical DPI, or else the primary screen when a GUI application exists.
// Example: 96 dpi gives 1440 / 96 = 15 twips per pixel, and 144 dpi gives 10. Without any DPI the
// result is 15.
double TwipsPerPixel(const QWidget* w)
{
    int dpi = 0;
    if (w)
        dpi = w->logicalDpiX();
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
        dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// The fourth argument is ignored; the call goes to the four-parameter form.
QString GetColumnCaption(const QWidget* frm, const QString& fieldName, double& width, QString& format, int& unused)
{
    Q_UNUSED(unused);
    return GetColumnCaption(frm, fieldName, width, format);
}

// The lookup is case-insensitive. Example: "DateFrom" finds "datefrom" and returns the caption
// "Van" with a measured half-day date width and the short date format.
QString GetColumnCaption(const QWidget* frm, const QString& fieldName, double& width, QString& format)
{
    const auto& cat = catalogue();
    const auto it = cat.constFind(fieldName.toLower());
    if (it == cat.constEnd()) {
        // A message box appears on every call with an unknown name.
        Msg::Box(QStringLiteral("no Namemapping for : ") + fieldName);
        width = -1;
        format.clear();
        return fieldName;
    }
    const Entry& e = *it;
    if (e.rule == WidthRule::Fixed) {
        // A date, one-decimal or pay-type column given a fixed width narrower than its texts need
        // (a width chosen for another font) is widened, so its dates, rates and vouchers are not
        // cut short.
        width = e.width;
        // Only the first matching test applies. Example: "from" at 550 twips with a date needing
        // 1100 returns 1100.
        if (width > 0 && e.format == kFormatShortDate)
            width = std::max(width, dateColumnWidth(frm));
        else if (width > 0 && e.format == kFormatOneDecimal)
            width = std::max(width, textColumnWidth(frm, sampleOneDecimal()));
        else if (width > 0 && !e.holds.isEmpty())
            width = std::max(width, textColumnWidth(frm, e.holds));
    } else {
        measure(frm, e, width);
    }
    // With keepFormat set, format keeps whatever the caller passed in.
    if (!e.keepFormat)
        format = e.format;
    // A null caption returns the field name exactly as passed, in its own case.
    return e.caption.isNull() ? fieldName : e.caption;
}

// Labels the new row with Rows() + 1, for example "4" when Rows() gives 3.
void AddRentRow(CHFGrid& grid) { grid.AddRow(QString::number(grid.Rows() + 1)); }

// Overwrites all eleven values at once.
void SetInvoiceLayoutDefaults() { gInvoiceLayoutDefaults = {7, 2, 3, 9.7, 2, 10.2, 2.5, 2, 1.5, 0, 0}; }
}
