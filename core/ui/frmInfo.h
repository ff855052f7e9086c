#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

// The about window: the supplier, the company, the program's version and a support link.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInfo(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;    // the supplier's name: a link
    QLabel* Label2;    // the supplier's address and telephone lines
    QTextEdit* Text1;  // the information text
    QPushButton* cmdClose;
    QLabel* Label3;  // "Support": a link

    // "<company>\n" "TavoHotel V<major>.<minor>.<revision>   <release date dd-mm-yyyy>".
    static QString InfoText(const QString& companyName);
    // A new message to the supplier.
    static QUrl SupplierMailUrl();
    // A new message to support with the subject "Vraag voor ondersteuning" and the text as body.
    static QUrl SupportMailUrl(const QString& infoText);
    // The supplier's lines and addresses (settings group "Support" may replace them).
    static QString SupplierName();
    static QString SupplierLines();
    static QString SupportAddress();

    // Opening a mail is handed to the desktop; tests replace it.
    static void SetUrlOpener(std::function<bool(const QUrl&)> opener);

public slots:
    void Label1_Click();
    void Label3_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
