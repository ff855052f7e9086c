#include "core/ui/PasswordWait.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {
PasswordWait::Waiter& waiter()
{
    static PasswordWait::Waiter w;
    return w;
}

QString noticeText(int seconds)
{
    // Two short lines: the window grows to show them whole.
    return QStringLiteral("Te veel foute pogingen.\nEven geduld: nog %1 %2.").arg(seconds).arg(seconds == 1 ? QStringLiteral("seconde") : QStringLiteral("seconden"));
}
}

namespace PasswordWait {
void SetWaiter(Waiter w) { waiter() = std::move(w); }

void Run(int seconds, QPushButton* ok, QLabel* notice, std::function<void()> check)
{
    if (seconds <= 0) {
        check();
        return;
    }
    if (waiter()) {
        waiter()(seconds, check);
        return;
    }
    ok->setEnabled(false);
    notice->setText(noticeText(seconds));
    notice->show();
    // The timer belongs to the notice: when the window goes during the wait, so does the check.
    auto* timer = new QTimer(notice);
    auto left = std::make_shared<int>(seconds);
    QObject::connect(timer, &QTimer::timeout, notice, [=] {
        if (--*left > 0) {
            notice->setText(noticeText(*left));
            return;
        }
        timer->deleteLater();
        timer->stop();
        notice->hide();
        ok->setEnabled(true);
        check();
    });
    timer->start(1000);
}
}
