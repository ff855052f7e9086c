/*
 * Builds a splash window with a large title, a step label and a progress bar running from 0 to 20,
 * and registers itself as the window that Instance() returns. Each timeout of Timer1 moves the bar
 * one place, stops the timer and sets bNextStep, so each start of the timer gives exactly one
 * step.
 */
#include "core/ui/frmSplash.h"

#include "core/app/GlobalMain.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<frmSplash>& current()
{
    // A QPointer turns null once the window is deleted, as WA_DeleteOnClose does on close, so
    // Instance() then returns null.
    static QPointer<frmSplash> p;
    return p;
}
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TavoDierenHotel V") + AppVersion::Text());
    Label1 = new QLabel(this);
    Label1->setMinimumWidth(320);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 20);
    ProgressBar1->setTextVisible(false);
    auto* title = new QLabel(windowTitle(), this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    current() = this;
}

frmSplash* frmSplash::Instance() { return current().data(); }

void frmSplash::Timer1_Timer()
{
    // Each step moves the bar one place, starting again when it is full.
    ProgressBar1->setValue(ProgressBar1->value() >= ProgressBar1->maximum() ? 1 : ProgressBar1->value() + 1);
    Timer1->stop();
    bNextStep = true;
}
