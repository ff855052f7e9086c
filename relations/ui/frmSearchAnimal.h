#pragma once
#include "core/ui/frmFilterList.h"

#include <QList>

class QPushButton;

// "Dieren": the animal search. Opened for an owner (0: every owner) it lists that owner's animals,
// leaving out those excluded (the animals the reservation editor already shows); "Filter" searches
// the owner's animals by name, "Wis Filter " shows every animal of every owner, both still
// without the excluded ones. "Overnemen" or a double-click hands the animal back in m_gID.
class frmSearchAnimal : public frmFilterList {
    Q_OBJECT
public:
    explicit frmSearchAnimal(QWidget* parent = nullptr);

    // The owner and the animals left out at opening; call before showing.
    void Init(qint64 ownerId, const QList<qint64>& excluded = {});
    qint64 OwnerID() const { return m_ownerId; }

    QPushButton* cmdOK = nullptr;  // "Overnemen"

protected:
    void Form_Load() override;
    void ListRefreshed() override;
    bool FilterBase(bool clearing) override;

private:
    qint64 m_ownerId = 0;
    QList<qint64> m_excluded;
};
