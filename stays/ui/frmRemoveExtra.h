#pragma once
#include "stays/modCampLines.h"
#include "stays/ui/CheckList.h"

#include <array>

class QLabel;
class QListWidget;
class QTextEdit;

// "Wissen Extra's": a stay that has extras is deleted; the ticked extras go with it, the others
// stay on the reservation without a stay. The dialog writes nothing itself: the stay's delete
// applies the choice in its own transaction.
class frmRemoveExtra : public CheckListDialog {
    Q_OBJECT
public:
    explicit frmRemoveExtra(QWidget* parent = nullptr);
    // The stay, reservation, cage, first day and cage name; reads the stay's extras. False (with
    // "Er zijn Géén Extra's te verplaatsen!") when it has none: the dialog is then not shown.
    bool Init(qint64 rentId, qint64 resId, qint64 cageId, const QDateTime& dateFrom, const QString& cageName);
    // The choice as ticked now.
    modCamp::StayExtrasChoice Choice() const;
    // What DelRent calls: the dialog over the main window; nothing when cancelled.
    static std::optional<modCamp::StayExtrasChoice> Choose(const modCamp::StayToDelete& stay);

    std::array<QListWidget*, 2> List1{};  // 0 ordinary extras, 1 daily extras
    QTextEdit* Text1 = nullptr;           // the locked explanation

private:
    qint64 m_rentId = 0;
    QHash<qint64, modCamp::StayExtra> m_listed;  // the extras as listed
};
