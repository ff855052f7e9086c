#pragma once
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

// The start-up window that shows each step's text.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QTimer* Timer1;
    bool bNextStep = true;

    // The open splash window, or null.
    static frmSplash* Instance();

private slots:
    void Timer1_Timer();
};
