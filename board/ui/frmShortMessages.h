#pragma once
#include "board/StayMessages.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

// The sample texts messages are written from.
class frmShortMessages : public QDialog {
    Q_OBJECT
public:
    explicit frmShortMessages(QWidget* parent = nullptr);

    QListWidget* DBList1;
    QLabel* Label1;  // "Boodschap"
    QPlainTextEdit* Text1;
    QLabel* lblList;
    QPushButton* cmdNew;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;

    void Fill(qint64 select = 0);
    void DBList1_Click(int row);
    // Leaving the text stores the sample (an emptied one goes). False when it could not be
    // stored: the typing then stays in the text, and the list, a new sample and closing wait.
    bool Text1_LostFocus();
    void cmdNew_Click();
    void cmdDelete_Click();
    qint64 CurrentID() const { return m_id; }

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool run(const QString& procedure, const std::function<void()>& work);
    QList<StayMessages::Sample> m_samples;
    qint64 m_id = 0;  // the sample in the text; 0 for a new one
    bool m_filling = false;
    bool m_storing = false;
    bool m_refused = false;  // the typing in the text could not be stored, and was not changed since
};
