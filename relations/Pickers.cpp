#include "relations/Pickers.h"

namespace Pickers {
namespace {
struct Choosers {
    CustomerChooser customer;
    AgencyChooser agency;
    VeterinarianChooser veterinarian;
    AnimalChooser animal;
};
Choosers& choosers()
{
    static Choosers s;
    return s;
}
}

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
}
