#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// Choosing a customer, a travel agency or a veterinarian from their registers, for the windows
// of higher folders (the reservation editor, the main window, the channel import). The registers'
// windows plug themselves in at start-up; until then nothing is offered (nullopt).
namespace Pickers {

// The customer register as a chooser, searching the last name and showing the customer first
// (0: none). The chosen customer's ID (a new, empty customer when "Nieuwe klant" was pressed);
// nullopt when the register was closed without a choice.
using CustomerChooser = std::function<std::optional<qint64>(const QString& lastName, qint64 custId)>;
struct Agency {
    QString name;
    QString korting;  // the discount as the card shows it ("" when none)
};
// The agency register as a chooser, starting on the first agency whose name begins with the text.
using AgencyChooser = std::function<std::optional<Agency>(const QString& search)>;
struct Veterinarian {
    qint64 id = 0;
    QString name;
};
// The veterinarian register as a chooser (only active veterinarians can be chosen).
using VeterinarianChooser = std::function<std::optional<Veterinarian>(const QString& search)>;

// The animal search as a chooser: the owner's animals (0: every owner's) less the excluded ones.
// The chosen animal's ID; nullopt when the search was cancelled.
using AnimalChooser = std::function<std::optional<qint64>(qint64 ownerId, const QList<qint64>& excluded)>;

void SetCustomerChooser(CustomerChooser f);
void SetAgencyChooser(AgencyChooser f);
void SetVeterinarianChooser(VeterinarianChooser f);
void SetAnimalChooser(AnimalChooser f);

std::optional<qint64> ChooseCustomer(const QString& lastName, qint64 custId);
std::optional<Agency> ChooseAgency(const QString& search);
std::optional<Veterinarian> ChooseVeterinarian(const QString& search);
std::optional<qint64> ChooseAnimal(qint64 ownerId, const QList<qint64>& excluded);

// What a register handed back is linked inside the caller's write only while it still stands as
// the register showed it: an address, a customer, a veterinarian another desk deleted meanwhile,
// an animal deleted or given to another owner, is not linked. Each answers the refusal to tell
// after the rollback ("" when it stands, held until the write ends). Throw DbError.
QString CheckAddress(Database& db, qint64 factId);
QString CheckCustomer(Database& db, qint64 custId);
// For a customer picked into a window that says itself what it shows then: what another desk
// did to it since, one line ("De gekozen klant werd gewist"); empty while it stands (held until
// the write ends).
QStringList CustomerChanges(Database& db, qint64 custId);
// For a veterinarian picked into a form that is saved later: what another desk did to it since,
// one line ("De gekozen dierenarts werd gewist"); empty while it stands (held until the write
// ends). The form tells the refusal with what it shows then (AsShown::Refusal).
QStringList VeterinarianChanges(Database& db, qint64 firmaId);
// ownerId: the owner whose animals the search showed (0: every owner's).
QString CheckAnimal(Database& db, qint64 animalId, qint64 ownerId);
}
