/*
 * Holds one room line of the letters' summary: base price less a percentage discount plus its
 * extras, with a key that lets equal lines be merged.
 */
#include "stays/clsRoom.h"

QString clsExtra::Key() const { return Naam + QLatin1Char('_') + QString::number(Aantal); }

// Leaves the discount and the extras as they are.
void clsRoom::Init(const QString& naam, const QDateTime& van, const QDateTime& tot, double price, long persons, long babies)
{
    m_naam = naam;
    m_van = van;
    m_tot = tot;
    m_price = price;
    m_persons = persons;
    m_babies = babies;
    Aantal = 1;
}

double clsRoom::Prijs() const
{
    // For example, a price of 200 with a 10% discount gives 180, and each extra's price is added
    // on top.
    double total = m_price * (100.0 - m_discount) / 100.0;
    for (const clsExtra& e : m_extras) total += e.Prijs;
    return total;
}

// Only runs of neighbours merge: A, A, B, A becomes A (2), B, A.
QList<clsExtra> clsRoom::Extras() const
{
    QList<clsExtra> merged;
    for (const clsExtra& e : m_extras) {
        if (!merged.isEmpty() && merged.last().Naam == e.Naam) {
            merged.last().Prijs += e.Prijs;
            merged.last().Aantal += 1;
        } else {
            clsExtra copy;
            copy.Naam = e.Naam;
            copy.Prijs = e.Prijs;
            copy.Aantal = 1;
            merged.append(copy);
        }
    }
    return merged;
}

QString clsRoom::Key() const
{
    QString key = m_naam;
    for (int i = 0; i < m_extras.size(); ++i)
        if (i == 0 || m_extras[i].Naam != m_extras[i - 1].Naam) key += QLatin1Char('|') + m_extras[i].Naam;
    // Prints the price with 15 significant digits, so only equal prices give equal keys.
    return key + QLatin1Char(':') + QString::number(Prijs(), 'g', 15);
}
