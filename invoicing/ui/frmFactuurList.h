#pragma once
#include "relations/ui/frmFirmList.h"

#include <QPointer>
#include <functional>
#include <optional>

#include "core/ui/frmGetDataValue.h"
class QLabel;

// The invoice-address book "Facturatie": a list with a filter and a card of one address. In edit
// mode (the menu "Facturatie adressen") the addresses are kept; in pick mode the reservation
// editor and the bill window choose one ("Overnemen" hides the window; the caller reads
// ChosenID and unloads it). The VAT number is checked against its country's format and coloured
// light red when it does not fit; country and place are looked up with F4 or the small buttons.
// Adding, editing and deleting need the right "FACTUURADRES"; an address in use is set inactive
// instead of deleted, and an inactive address cannot be chosen.
class frmFactuurList : public frmFirmList {
    Q_OBJECT
public:
    explicit frmFactuurList(QWidget* parent = nullptr);
    // The address to stand on (0: none) and whether the window keeps the book (edit) or chooses
    // from it.
    void Init(qint64 factId, bool edit);
    // The chosen address.
    qint64 ChosenID() const { return CardKey(); }
    // The book as a chooser over the main window, standing on factId: the address taken over, or
    // nothing when the book was closed.
    static std::optional<qint64> Choose(qint64 factId);
    // Tests: replaces the modal run of Choose (nullptr restores exec()).
    static void SetModalRunner(std::function<void(frmFactuurList&)> runner);
    // The pick-a-row list's answer: "COUNTRY" (Code10, Name) or "PLACE" (Name, Postcode).
    Q_INVOKABLE void ReturnResult(const QString& callSubject, const QVariantMap& values);
    // F4 (or the small button) in "PostCode", "Stad", "Land" or the country code.
    void Lookup(const QString& field);
    // Leaving "Land" or the country code: both filled from the country list; then the VAT test.
    void CountryLeft(const QString& field);
    // The VAT test against the current pattern.
    void CheckVat();
    // Enables the buttons and locks the card by the user's right FACTUURADRES.
    void ApplyRights();
    void Check1_Click();

    QLabel* lblFormat = nullptr;  // the country's VAT format
    QLabel* lblHelp = nullptr;
    QString Pattern() const { return m_pattern; }
    bool VatMarkedWrong() const;
    frmGetDataValue* Chooser() const { return m_chooser; }

protected:
    void Form_Load() override;
    void Activated() override;
    void ListRefreshed() override;
    void RowShown() override;
    bool CanTakeOver() const override { return !m_inactive; }
    bool CardAcceptable() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void useFormatOf(const QString& code10);
    void capitalise(const QString& field);

    qint64 m_startId = 0;
    QString m_pattern;
    QPointer<frmGetDataValue> m_chooser;
};
