#pragma once
#include "stays/modCampNoShow.h"
#include "stays/ui/CheckList.h"

#include <optional>

class QLabel;
class QListWidget;

// "Niet opgedaagd": the stays of a no-show reservation that begin after its first day. The
// ticked ones are charged one day as an extra; every offered stay is deleted. The dialog reads
// the choice; the no-show itself is one transaction of modCamp::MarkNoShow.
class frmNoShow : public CheckListDialog {
    Q_OBJECT
public:
    explicit frmNoShow(QWidget* parent = nullptr);
    // Lists the stays of reservation resId; false (the error shown) when they cannot be read.
    bool Load(qint64 resId);
    const QList<clsNoSow>& Offered() const { return m_offered; }
    // The stays ticked for the charge, in list order.
    QList<qint64> Ticked() const;
    // The editor's no-show command: when the reservation has later stays, asks which are
    // charged. Answers nullopt when cancelled or when the stays could not be read (shown); the
    // editor marks the reservation as a no-show with the choice (modCamp::MarkNoShow).
    static std::optional<modCamp::NoShowChoice> Ask(qint64 resId);

    QLabel* Label1 = nullptr;
    QListWidget* List1 = nullptr;

private:
    QList<clsNoSow> m_offered;
};
