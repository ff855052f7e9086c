/*
 * Keeps the choosers the registers plug in, in one function-local static, and answers each Choose
 * call through them. While a chooser is unset, its Choose call returns nullopt without asking
 * anything. The Check and Changes functions pass a picked ID to AsShown along with its table, its
 * key column and a Dutch caption for the messages.
 */
#include "relations/Pickers.h"

#include "core/db/AsShown.h"

using namespace Qt::StringLiterals;

namespace Pickers {
namespace {
struct Choosers {
    CustomerChooser customer;
    AgencyChooser agency;
    VeterinarianChooser veterinarian;
    AnimalChooser animal;
};
// The static is built on first use, so the choosers exist from the first Set or Choose call
// whatever the start-up order.
Choosers& choosers()
{
    static Choosers s;
    return s;
}
}

// Each setter replaces the previous chooser. An empty function turns choosing off again, because
// the Choose calls test the function before calling it.
void SetCustomerChooser(CustomerChooser f) { choosers().customer = std::move(f); }
void SetAgencyChooser(AgencyChooser f) { choosers().agency = std::move(f); }
void SetVeterinarianChooser(VeterinarianChooser f) { choosers().veterinarian = std::move(f); }
void SetAnimalChooser(AnimalChooser f) { choosers().animal = std::move(f); }

std::optional<qint64> ChooseCustomer(const QString& lastName, qint64 custId)
{
    return choosers().customer ? choosers().customer(lastName, custId) : std::nullopt;
}

std::optional<Agency> ChooseAgency(const QString& search)
{
    return choosers().agency ? choosers().agency(search) : std::nullopt;
}

std::optional<Veterinarian> ChooseVeterinarian(const QString& search)
{
    return choosers().veterinarian ? choosers().veterinarian(search) : std::nullopt;
}
}

namespace Pickers {
std::optional<qint64> ChooseAnimal(qint64 ownerId, const QList<qint64>& excluded)
{
    return choosers().animal ? choosers().animal(ownerId, excluded) : std::nullopt;
}

QString CheckAddress(Database& db, qint64 factId)
{
    return AsShown::CheckPicked(db, u"tblFacturatie"_s, u"FactID"_s, factId, u"het gekozen facturatieadres"_s);
}

QString CheckCustomer(Database& db, qint64 custId) { return AsShown::CheckPicked(db, u"tblCustomers"_s, u"ID"_s, custId, u"de gekozen klant"_s); }

QStringList CustomerChanges(Database& db, qint64 custId)
{
    return AsShown::Changes(db, {{u"tblCustomers"_s, custId, u"de gekozen klant"_s}});
}

QStringList VeterinarianChanges(Database& db, qint64 firmaId)
{
    return AsShown::Changes(db, {{u"tblVeterinarian"_s, firmaId, u"de gekozen dierenarts"_s, {}, {}, u"FirmaID"_s}});
}

// With an owner, an animal that was given to another customer is refused too. With 0 there is no
// owner place, so a different owner is not checked.
QString CheckAnimal(Database& db, qint64 animalId, qint64 ownerId)
{
    QList<AsShown::Place> owner;
    if (ownerId != 0)
        owner.append({u"OwnerID"_s, ownerId, u"hoort nu bij een andere klant"_s});
    return AsShown::CheckPicked(db, u"tblAnimals"_s, u"AnimalID"_s, animalId, u"het gekozen dier"_s, owner);
}
}
