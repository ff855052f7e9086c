#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// One extra on a room line of the letters' room summary.
class clsExtra {
public:
    QString Naam;
    double Prijs = 0;
    long Aantal = 1;
    // Naam, "_" and Aantal.
    QString Key() const;
};

// One room line of the letters' room summary: a cage over a period with its price and extras.
class clsRoom {
public:
    // Sets the line; Aantal becomes 1.
    void Init(const QString& naam, const QDateTime& van, const QDateTime& tot, double price, long persons, long babies);
    QString Naam() const { return m_naam; }
    QDateTime Van() const { return m_van; }
    QDateTime Tot() const { return m_tot; }
    long Personen() const { return m_persons; }
    // The discount in percent on the base price.
    void SetDiscount(double percent) { m_discount = percent; }
    void AddExtra(const clsExtra& extra) { m_extras.append(extra); }
    // Base price less the discount, plus every extra's price.
    double Prijs() const;
    // The extras with every run of neighbouring equal names merged (prices summed, counted).
    QList<clsExtra> Extras() const;
    // Naam, "|" and each extra name that differs from the one before, ":" and Prijs.
    QString Key() const;
    // How many equal lines this line stands for.
    long Aantal = 1;

private:
    QString m_naam;
    QDateTime m_van, m_tot;
    double m_price = 0;
    long m_persons = 0;
    long m_babies = 0;
    double m_discount = 0;
    QList<clsExtra> m_extras;
};
