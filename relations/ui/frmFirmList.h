#pragma once
#include "core/ui/frmFilterList.h"
#include "relations/Firms.h"

#include <QVariantMap>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the travel agencies and the veterinarians windows share: a list and a card of one firm,
// "Nieuw", "Bewerken", "Overnemen", "OK", "Annuleren", "Verwijderen" and the mail button. In
// management mode (Init) firms are kept; in choice mode the window is shown without Init and
// hides itself once a firm is taken over; the caller then reads the card and unloads it.
class frmFirmList : public frmFilterList {
    Q_OBJECT
public:
    struct CardBox {
        QString field;
        QString caption;
    };
    frmFirmList(const QString& name, const QString& caption, const Firms::Table& table, const QList<CardBox>& card,
                const QStringList& searchCaptions, const QString& deleteTitle, QWidget* parent = nullptr);

    // Management mode.
    void Init();
    // Choice mode: the firm to bring into view (the text the reservation shows).
    void SetSearchText(const QString& text) { m_search = text; }

    // --- Buttons, as a click runs them.
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdOK0_Click();  // "Overnemen" on the list (also a double-click in choice mode)
    void cmdOK1_Click();  // "OK" or "Overnemen" on the card
    void cmdCancel_Click();
    // Asks first ("Ben je zeker?"), then deletes the firm the card shows and moves to the next row
    // (the one before when none follows). A firm another desk changed meanwhile goes only after a
    // second question; a veterinarian in use is set inactive instead. On a new card it drops the
    // card and deletes nothing stored.
    void cmdDelete_Click();
    void CmdEmail_Click();

    // Enables "Nieuw", "Bewerken" and "Verwijderen" and unlocks the card when the user holds the
    // register's right; without it the firms are only looked at and chosen.
    void ApplyRights();

    bool Adding() const { return m_adding; }
    qint64 CardKey() const { return m_cardKey; }
    // The card's box of a field.
    QLineEdit* Box(const QString& field) const;

    // --- Controls.
    std::vector<QLineEdit*> txtCard;
    QLineEdit* txtKey = nullptr;  // the hidden box bound to the key
    QCheckBox* Check1 = nullptr;  // "Aktief"
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOK[2] = {nullptr, nullptr};
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* CmdEmail = nullptr;
    QWidget* PicFiche = nullptr;

protected:
    const Firms::Table& table() const { return m_table; }
    void Form_Load() override;
    void Activated() override;
    void CurrentRowChanged() override;
    void ListRefreshed() override;
    bool TabChanging(const QString& from, const QString& to) override;
    void RowDoubleClicked(int row) override;
    bool BeforeLeave() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // The card as typed, and as read.
    QVariantMap cardValues() const;
    void loadCard();
    // Writes the card (a new firm when adding); follow makes the firm written the current row.
    // False when nothing could be written (the message was shown).
    bool writeCard(bool follow);
    // The card's boxes its user typed nothing in show what is stored now (now, as Firms::Read
    // gives it), which becomes what the next save compares with.
    void takeStored(const QVariantMap& now);
    // The buttons that add, edit and delete on (may) or off, the card editable or locked.
    void enableChanges(bool may);
    bool cardDirty() const;
    // Whether the current firm may be taken over (every firm; the veterinarians: active ones).
    virtual bool CanTakeOver() const { return true; }
    virtual void RowShown() {}
    // Whether the card may be written as it stands; a window that refuses tells the user why.
    virtual bool CardAcceptable() { return true; }
    QString m_search;
    bool m_inactive = false;

private:
    void takeOver();

    const Firms::Table& m_table;
    QString m_deleteTitle;
    QString m_emailField;
    bool m_adding = false;
    bool m_hasContent = false;
    bool m_cancelled = false;
    bool m_filling = false;
    qint64 m_cardKey = 0;
    QVariantMap m_cardLoaded;
};
