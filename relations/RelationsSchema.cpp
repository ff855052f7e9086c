#include "relations/RelationsSchema.h"

#include "core/db/Schema.h"

namespace relations {
namespace {
const QString kOwner = QStringLiteral("relations");

void declareCustomers()
{
    // Names, addresses and identity numbers are searched with LIKE and compared without regard
    // to case (the placeholder "nieuw gast", the identity card lookup), so they ignore case.
    // FirstName defaults to '' because a placeholder is written with its last name only and the
    // clean-ups find placeholders by their empty first name. PCard and Fax stay: the card, the
    // identity card lookup and the channel import still use them.
    Schema::Declare(TableBuilder(QStringLiteral("tblCustomers"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .TextCi(QStringLiteral("LastName"))
                        .TextCi(QStringLiteral("FirstName"), QStringLiteral(""))
                        .TextCi(QStringLiteral("Street"))
                        .TextCi(QStringLiteral("Place"))
                        .TextCi(QStringLiteral("AdresCode10"))
                        .TextCi(QStringLiteral("AdresCountry"))
                        .TextCi(QStringLiteral("Code10"))
                        .TextCi(QStringLiteral("Country"))
                        .TextCi(QStringLiteral("Nat"))
                        .TextCi(QStringLiteral("PCard"))
                        .Text(QStringLiteral("PCardPlace"))
                        .TextCi(QStringLiteral("NationalNumber"))
                        .Text(QStringLiteral("BornPlace"))
                        .Date(QStringLiteral("BornDate"))
                        .TextCi(QStringLiteral("Lang"))
                        .TextCi(QStringLiteral("EMail"))
                        .Text(QStringLiteral("Telephone"))
                        .Text(QStringLiteral("GSM"))
                        .Memo(QStringLiteral("Remarks"))
                        .Text(QStringLiteral("Fax"))
                        .Index({QStringLiteral("LastName"), QStringLiteral("FirstName")})
                        .Index({QStringLiteral("PCard")})
                        .Index({QStringLiteral("NationalNumber")})
                        // The register's filter boxes search names and addresses from their start.
                        .IndexOn(QStringLiteral("ix_tblcustomers_lastname_ci"), [](const Database& db) { return db.CiPrefixKey(QStringLiteral("LastName")); })
                        .IndexOn(QStringLiteral("ix_tblcustomers_firstname_ci"), [](const Database& db) { return db.CiPrefixKey(QStringLiteral("FirstName")); })
                        .IndexOn(QStringLiteral("ix_tblcustomers_street_ci"), [](const Database& db) { return db.CiPrefixKey(QStringLiteral("Street")); })
                        .IndexOn(QStringLiteral("ix_tblcustomers_place_ci"), [](const Database& db) { return db.CiPrefixKey(QStringLiteral("Place")); })
                        // The register opens in the order of the last names: its first keys read from here.
                        .IndexOn(QStringLiteral("ix_tblcustomers_lastname_sort"),
                                 [](const Database& db) { return db.CiSortKey(QStringLiteral("LastName")) + QStringLiteral(", ID"); }));

    // Postcodes and municipalities ("8000 BRUGGE"), looked up by the start of either column.
    Schema::Declare(TableBuilder(QStringLiteral("tblPlaces"), kOwner)
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("Postcode"))
                        .Index({QStringLiteral("Postcode")})
                        .Index({QStringLiteral("Name")}));
}

void declareAnimals()
{
    // A new animal is castrated unless said otherwise. The third vaccination came later and
    // stands right after the second vaccination date, as older databases have it.
    Schema::Declare(TableBuilder(QStringLiteral("tblAnimals"), kOwner)
                        .Id(QStringLiteral("AnimalID"))
                        .Long(QStringLiteral("OwnerID"))
                        .Long(QStringLiteral("AnimalTypeID"))
                        .Long(QStringLiteral("AnimalRaceID"))
                        .TextCi(QStringLiteral("AnimalName"))
                        .Date(QStringLiteral("AnimalBirthdate"))
                        .Bool(QStringLiteral("AnimalSex"))
                        .Bool(QStringLiteral("AnimalCastrated"), 1)
                        .TextCi(QStringLiteral("AnimalChip"))
                        .Date(QStringLiteral("AnimalVaccinationDate1"))
                        .Date(QStringLiteral("AnimalVaccinationDate2"))
                        .Date(QStringLiteral("AnimalVaccinationDate3"))
                        .Text(QStringLiteral("AnimalVaccination3"))
                        .Text(QStringLiteral("AnimalVaccination1"))
                        .Text(QStringLiteral("AnimalVaccination2"))
                        .Memo(QStringLiteral("AnimalMedicines"))
                        .Memo(QStringLiteral("AnimalRemarks"))
                        .Long(QStringLiteral("AnimalAltitude"))
                        .Bool(QStringLiteral("AnimalHairSize"))
                        .TextCi(QStringLiteral("AnimalColor"))
                        .Index({QStringLiteral("OwnerID")}));
}

void declareGuestRegister()
{
    Schema::Declare(TableBuilder(QStringLiteral("tblPolice"), kOwner)
                        .Id(QStringLiteral("PoliceID"))
                        .Long(QStringLiteral("ResID"))
                        .Long(QStringLiteral("ForRentID"))
                        .Long(QStringLiteral("SequenceNumber"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("GivenNames"))
                        .Date(QStringLiteral("DateOfBirth"))
                        .TextCi(QStringLiteral("PlaceOfBirth"))
                        .Text(QStringLiteral("Nationality"))
                        .Text(QStringLiteral("CardNumber"))
                        .Text(QStringLiteral("NationalNumber"))
                        .Text(QStringLiteral("CompanyNumber"))
                        .Index({QStringLiteral("ForRentID")})
                        .Index({QStringLiteral("ResID")}));

    Schema::Declare(TableBuilder(QStringLiteral("tblPoliceChildern"), kOwner)
                        .Long(QStringLiteral("PoliceID"))
                        .Long(QStringLiteral("ForRentID"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("GivenNames"))
                        .Index({QStringLiteral("PoliceID")})
                        .Index({QStringLiteral("ForRentID")})
                        .GoesWith(QStringLiteral("PoliceID"), QStringLiteral("tblPolice"), QStringLiteral("PoliceID")));
}

void declareRelations()
{
    // Reservations name their agency by text, so the name is looked up and joined without
    // regard to case.
    Schema::Declare(TableBuilder(QStringLiteral("tblTCompanies"), kOwner)
                        .Id(QStringLiteral("ID"))
                        .TextCi(QStringLiteral("Name"))
                        .TextCi(QStringLiteral("Adres"))
                        .Text(QStringLiteral("City"))
                        .Text(QStringLiteral("Country"))
                        .Text(QStringLiteral("Telefoon"))
                        .Text(QStringLiteral("E-mail"))
                        .Dbl(QStringLiteral("Korting"), 0)
                        .Index({QStringLiteral("Name")}));

    // A veterinarian added from the chooser must be choosable at once (the "Aktief" box cannot
    // be ticked there), so a new one is active.
    Schema::Declare(TableBuilder(QStringLiteral("tblVeterinarian"), kOwner)
                        .Id(QStringLiteral("FirmaID"))
                        .Bool(QStringLiteral("FirmaActive"), 1)
                        .TextCi(QStringLiteral("FirmaNaam"))
                        .TextCi(QStringLiteral("FirmaAdres"))
                        .Text(QStringLiteral("FirmaCity"))
                        .Text(QStringLiteral("FirmaCountry"))
                        .Text(QStringLiteral("FirmaTel"))
                        .Text(QStringLiteral("FirmaEmail")));
}
}  // namespace

void DeclareSchema()
{
    declareCustomers();
    declareAnimals();
    declareGuestRegister();
    declareRelations();
}
}
