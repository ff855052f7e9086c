/*
 * Builds a fixed table of menu items and toolbar buttons once, and turns a Desk into visible and
 * enabled flags per name. The helpers menu, item, asParent and adminOnly set the rule flags that
 * byRights reads, and build lists every entry in menu order with each parent before its children.
 * Initial gives every item and the three separators a default State. EnableDisable then overwrites
 * states in place in one of three ways: for no user, for an administrator, or for an ordinary user
 * judged right by right. That last way relies on menu order, because an asParent item copies the
 * state already worked out for its menu.
 */
#include "board/MainMenus.h"

#include "core/app/Rights.h"

namespace MainMenus {
namespace {
// Top-level entries and buttons are enabled only by always or by the rights given, so one with no
// anyOf, no allOf and no always is refused to ordinary users by byRights.
Item menu(const char* name, const char* caption, QStringList any = {}, bool always = false)
{
    Item i;
    i.name = QString::fromLatin1(name);
    i.caption = QString::fromUtf8(caption);
    i.anyOf = std::move(any);
    i.always = always;
    return i;
}
// A sub-item with no rights listed becomes always enabled, while one with rights needs any of
// them; e.g. mnuExit is always on and mnuCustomers needs CUSTOMERS.
Item item(const char* parent, const char* name, const char* caption, QStringList any = {}, const char* shortcut = "")
{
    Item i = menu(name, caption, std::move(any));
    i.parent = QString::fromLatin1(parent);
    i.shortcut = QString::fromLatin1(shortcut);
    i.always = i.anyOf.isEmpty();
    return i;
}
// Clears always so the item's enabled state comes only from the state EnableDisable worked out for
// its menu.
Item asParent(Item i)
{
    i.always = false;
    i.asParent = true;
    return i;
}
// Clears always so byRights refuses it outright; only the administrator branch of EnableDisable
// enables it.
Item adminOnly(Item i)
{
    i.always = false;
    i.adminOnly = true;
    return i;
}

const QStringList kRes{QStringLiteral("RESERVATIONS")};
const QStringList kPrices{QStringLiteral("PRICES")};
const QStringList kPeriods{QStringLiteral("PERIODS")};
const QStringList kTranslate{QStringLiteral("TRANSLATE")};

// Order matters: each asParent item must come after its parent here, or EnableDisable finds no
// state for the parent yet and disables the item.
QList<Item> build()
{
    QList<Item> l;
    l << menu("mnuCamp", "&Hotel", {}, true) << adminOnly(item("mnuCamp", "mnuLogin", "&Login"))
      << item("mnuCamp", "mnuLogout", "L&ogout")
      << item("mnuCamp", "mnuAccounting", "Export Boekhouding", {QStringLiteral("ACCOUNTINGEXPORT")})
      << item("mnuCamp", "mnuMainBackup", "Backup Gegevens", {QStringLiteral("BACKUP")})
      << asParent(item("mnuMainBackup", "mnuBackup", "Backup Database"))
      << asParent(item("mnuMainBackup", "mnuCompact", "Comprimeer / Herstel Database"))
      << asParent(item("mnuMainBackup", "mnuBackupSettings", "Backup Instellingen"))
      << item("mnuCamp", "mnuOpenDocsFolder", "Open Map Sjablonen ", kTranslate) << item("mnuCamp", "mnuExit", "E&xit");
    l << menu("mnuView", "Beel&d", {}, true) << item("mnuView", "mnuShowNames0", "Weeklayout (met namen)", {}, "F6")
      << item("mnuView", "mnuShowNames1", "Maandlayout", {}, "Shift+F6") << item("mnuView", "mnuGridNames", "Namen in rooster")
      << item("mnuView", "mnuPay", "Check Betaling") << item("mnuPay", "mnuCheckPay", "Ingeschakeld")
      << item("mnuPay", "mnuCheckPayInvoice", "Inclusief gefactureerde")
      << item("mnuView", "mnuActiveReservation1", "Aktieve Reservatie", kRes, "F3")
      << item("mnuView", "mnuRefresh", "Scherm vernieuwen", {}, "F5");
    l << menu("mnuReports", "Overzichts&lijsten", {QStringLiteral("RESERVATIONS"), QStringLiteral("ROOMGIRL")})
      << item("mnuReports", "mnuReportReservations", "Reservatie lijst", kRes)
      << item("mnuReports", "mnuReportRooming", "Rooming lijst", kRes)
      << item("mnuReports", "mnuReportKamermeisje", "Kuisploeg lijst", {QStringLiteral("ROOMGIRL")})
      << item("mnuReports", "mnuReportOntbijten", "Maaltijden lijst", {QStringLiteral("ROOMGIRL")})
      << item("mnuReports", "mnuExtraReports", "Extra Rapporten", {QStringLiteral("RESERVATIONS"), QStringLiteral("STATISTICS")})
      << item("mnuReports", "mnuReportAll", "Laatst geopende", kRes, "Ctrl+L");
    l << menu("mnuReservations", "&Reservaties",
              {QStringLiteral("RESERVATIONS"), QStringLiteral("STATISTICS"), QStringLiteral("CUSTOMERS"), QStringLiteral("CADEAUBON"),
               QStringLiteral("INVOICE"), QStringLiteral("PRICES")})
      << item("mnuReservations", "mnuNewCust", "&Nieuwe Klant", kRes)
      << item("mnuReservations", "mnuNewRes", "&Nieuwe reservatie op naam", kRes, "Ctrl+N")
      << item("mnuReservations", "mnuFreeRooms", "Nieuwe reservatie op &kooi", kRes, "Ctrl+K")
      << item("mnuReservations", "mnuActiveReservation", "Actieve Reservatie", kRes)
      << item("mnuReservations", "mnuMessageOverview", "Boodschappen overzicht", kRes)
      << item("mnuReservations", "mnuCustomers", "&Klantenlijst", {QStringLiteral("CUSTOMERS")})
      << item("mnuReservations", "mnuRegistrationoverview", "Registratieoverzicht", kRes)
      << item("mnuReservations", "mnuStat", "&Statistiek", {QStringLiteral("STATISTICS")})
      << asParent(item("mnuStat", "mnuStatGeneral", "Algemeen")) << asParent(item("mnuStat", "mnuLijsten", "Lijsten"))
      << asParent(item("mnuStat", "mnuStatNis", "NIS Statistiek"))
      << item("mnuReservations", "mnuCadeaubons", "Cadeaubons", {QStringLiteral("CADEAUBON")})
      << item("mnuReservations", "mnuInvoice", "Rekeningen - Nota's", {QStringLiteral("INVOICE")})
      << item("mnuReservations", "mnuPrice", "Prijzen e&xtra's", kPrices);
    l << menu("mnuRooms", "&Kooien", {QStringLiteral("PRICES"), QStringLiteral("PERIODS")})
      << item("mnuRooms", "mnuRoomsequence", "&Kooien Lijst", kPrices)
      << asParent(item("mnuRooms", "mnuCageLinks", "Communicerende Kooien"))
      << item("mnuRooms", "mnuRoomPrices", "Kooien &prijzen", kPrices) << item("mnuRooms", "mnuRoomTypes", "Kooien &types", kPrices)
      << asParent(item("mnuRooms", "mnuRoomRates", "Tarieven")) << asParent(item("mnuRooms", "mnuChambermaid", "Kuisploeg"))
      << item("mnuRooms", "mnuSluiting", "Sluitingsdagen / &Actiedagen", kPeriods)
      << item("mnuRooms", "mnuSpecialDates", "Speciale &Periodes", kPeriods);
    l << menu("mnuAnimals", "&Dieren", {}, true) << item("mnuAnimals", "mnuAnimalTypes", "&Soorten")
      << item("mnuAnimals", "mnuAnimalCageLink", "&Soort  <-> Kooi") << item("mnuAnimals", "mnuRaces", "&Rassen");
    l << menu("mnuExtra", "E&xtra", RightCode::ExtraMenu())
      << item("mnuExtra", "mnuTalenLanden", "Talen / Landen", kTranslate)
      << item("mnuExtra", "mnuBetalingReservatiemethoden", "Betaling / Reservatie methoden", kPrices)
      << item("mnuExtra", "mnuVertalingen", "&Vertalingen", kTranslate)
      << item("mnuExtra", "mnuShortMessages", "Boodschapvoorbeelden", {QStringLiteral("PARAMS"), QStringLiteral("TRANSLATE")})
      << item("mnuExtra", "mnuDateMemo", "Datum memo's", {QStringLiteral("DATEMEMO")})
      << item("mnuExtra", "mnuAgency", "A&gentschappen", {QStringLiteral("AGENCIES")})
      << item("mnuExtra", "mnuVeterinarian", "Dierenartsen", {QStringLiteral("FIRMAS")})
      << item("mnuExtra", "mnuFacturatie", "Facturatie adressen", {QStringLiteral("FACTUURADRES")})
      << asParent(item("mnuExtra", "mnuPrinters", "&Printers instellen"))
      << asParent(item("mnuExtra", "mnuDocLayOut", "Documenten lay-out"))
      << adminOnly(item("mnuExtra", "mnuInvoiceLayout", "Factuur lay-out"))
      << item("mnuExtra", "mnuParam", "&Parameters", {QStringLiteral("PARAMS")})
      << item("mnuExtra", "mnuUsers", "&Gebruikers", {QStringLiteral("USERS")})
      << adminOnly(item("mnuExtra", "mnuNummers", "&Volgnummers")) << item("mnuExtra", "mnuBTW", "BTW &Tarieven", kPrices);
    // The web menu needs both rights at once; its sync and edit items are built with item, which
    // would make them always on, so always is cleared and they get the same allOf.
    Item web = menu("mnuWeb", "&Web");
    web.allOf = {QStringLiteral("RESERVATIONS"), QStringLiteral("WEBRESERVATIONS")};
    Item sync = item("mnuWeb", "mnuLogiesManagerSync", "Synchroniseren");
    sync.always = false;
    sync.allOf = web.allOf;
    Item editWeb = item("mnuWeb", "mnuEditWeb", "Web gegevens bewerken");
    editWeb.always = false;
    editWeb.allOf = web.allOf;
    l << web << asParent(item("mnuWeb", "mnuWebReservations", "Ophalen reservaties")) << sync
      << item("mnuWeb", "mnuLogiesManagerParams", "Verbindings Parameters", {QStringLiteral("PARAMS")}) << editWeb;
    l << menu("mnuHelp", "&Help", {}, true) << item("mnuHelp", "mnuHelpContents", "Inhoud...")
      << item("mnuHelp", "mnuHelpIndex", "Index...") << item("mnuHelp", "mnuHelpSearch", "Zoek...")
      << item("mnuHelp", "mnuManual", "Handleiding") << item("mnuHelp", "mnuInfo", "Info")
      << item("mnuHelp", "mnuGetUpdates", "Search for updates");
    // The keyed toolbar buttons follow the same rules.
    Item b = menu("btnREPORTS", "Overzichtslijsten", {}, true);
    l << b << menu("btnRESERVATION", "Actieve reservatie", kRes) << menu("btnINVOICE", "Rekening - Nota", {QStringLiteral("INVOICE")});
    // The web button follows the same both-rights rule as the web menu.
    Item bw = menu("btnWEB", "Web Reservaties");
    bw.allOf = web.allOf;
    l << bw << menu("btnCADEAUBON", "Cadeaubon", {QStringLiteral("CADEAUBON")});
    return l;
}

// Decides for an ordinary user. adminOnly wins over everything and always comes next; otherwise an
// empty anyOf passes only when allOf has entries, and every allOf right must be held. Example:
// mnuWeb for a user with RESERVATIONS but not WEBRESERVATIONS starts true, stays true after the
// first right and turns false at the second.
bool byRights(const Item& i, const Desk& desk)
{
    // A Desk without a hasRight function holds no right at all.
    const auto has = [&](const QString& r) { return desk.hasRight && desk.hasRight(r); };
    if (i.adminOnly)
        return false;
    if (i.always)
        return true;
    bool ok = i.anyOf.isEmpty() ? !i.allOf.isEmpty() : std::any_of(i.anyOf.begin(), i.anyOf.end(), has);
    for (const QString& r : i.allOf)
        ok = ok && has(r);
    return ok;
}

// The keyed toolbar buttons, all disabled when nobody is at the desk.
const QStringList kButtons{QStringLiteral("btnREPORTS"), QStringLiteral("btnRESERVATION"), QStringLiteral("btnINVOICE"),
                           QStringLiteral("btnWEB"), QStringLiteral("btnCADEAUBON")};
}

// Built on first use and shared by every later call.
const QList<Item>& Items()
{
    static const QList<Item> items = build();
    return items;
}

// The separators are not items, so they are added by name here to give EnableDisable a state to
// show or hide.
States Initial()
{
    States s;
    for (const Item& i : Items())
        s.insert(i.name, State{});
    for (const char* sep : {"mnuSpace1", "mnuSpace2", "mnuSpace15"})
        s.insert(QString::fromLatin1(sep), State{});
    return s;
}

// Visibility is set first for every case, then enabled state in one of three branches. s[...]
// inserts a default visible and enabled State for a name not yet present, so the names touched
// here always end up with an entry.
void EnableDisable(States& s, const Desk& desk)
{
    const auto show = [&](const char* n, bool v) { s[QString::fromLatin1(n)].visible = v; };
    const auto enable = [&](const char* n, bool v) { s[QString::fromLatin1(n)].enabled = v; };
    for (const char* n : {"mnuHelpContents", "mnuHelpIndex", "mnuHelpSearch", "mnuSpace15"})
        show(n, desk.helpAvailable);
    show("mnuAnimalCageLink", !desk.cageUniqueAnimalType);
    show("mnuEditWeb", desk.customerWeb);
    for (const char* n : {"mnuWeb", "mnuLogiesManagerParams", "mnuLogiesManagerSync", "btnWEB", "mnuAccounting", "mnuUsers",
                          "mnuMainBackup", "mnuSpace2", "mnuRoomRates"})
        show(n, true);
    show("mnuLogin", !desk.oneUser);
    show("mnuLogout", !desk.oneUser);
    show("mnuSpace1", !desk.oneUser);

    // No user: the early return leaves every item not named here with the enabled state it had
    // before, except the buttons, which are all disabled.
    if (!desk.hasUser) {
        enable("mnuMainBackup", false);
        for (const char* n : {"mnuMainBackup", "mnuSpace2", "mnuOpenDocsFolder"})
            show(n, false);
        for (const char* n : {"mnuAccounting", "mnuLogout", "mnuLogiesManagerParams", "mnuLogiesManagerSync", "mnuReservations",
                              "mnuView", "mnuRooms", "mnuExtra", "mnuCadeaubons", "mnuWeb"})
            enable(n, false);
        enable("mnuLogin", true);
        for (const QString& b : kButtons)
            s[b].enabled = false;
        return;
    }
    // Set once here for both later branches; the ordinary-user loop skips these two names.
    enable("mnuLogin", false);
    enable("mnuLogout", true);
    // Every item but mnuLogin is enabled, adminOnly items included; the separators keep their
    // state.
    if (desk.isAdmin) {
        show("mnuOpenDocsFolder", true);
        show("mnuInvoiceLayout", true);
        for (const Item& i : Items())
            if (i.name != QLatin1String("mnuLogin"))
                s[i.name].enabled = true;
        return;
    }
    // The template folder and its separator show only with TRANSLATE, and the invoice layout is
    // never shown to an ordinary user.
    const bool translate = desk.hasRight && desk.hasRight(QStringLiteral("TRANSLATE"));
    show("mnuOpenDocsFolder", translate);
    show("mnuSpace2", translate);
    show("mnuInvoiceLayout", false);
    QHash<QString, bool> enabled;
    for (const Item& i : Items()) {
        if (i.name == QLatin1String("mnuLogin") || i.name == QLatin1String("mnuLogout"))
            continue;
        // mnuView is on for every user present, whatever byRights says.
        bool on = i.name == QLatin1String("mnuView") || byRights(i, desk);
        // Reads the state already stored for the parent; e.g. mnuBackup is on only when
        // mnuMainBackup passed with BACKUP, and a parent not yet seen counts as off.
        if (i.asParent)
            on = enabled.value(i.parent, false);
        enabled.insert(i.name, on);
        s[i.name].enabled = on;
    }
}
}
