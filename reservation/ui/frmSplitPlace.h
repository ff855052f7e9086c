#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Splits Postcode en Stad": the user selects the postcode part of the customer's place and
// presses OK; the selection is the postcode, the rest the city.
class frmSplitPlace : public QDialog {
    Q_OBJECT
public:
    explicit frmSplitPlace(const QString& place, QWidget* parent = nullptr);

    // The postcode and the city of place when the part from selStart over selLength is the postcode.
    static void Split(const QString& place, int selStart, int selLength, QString& postcode, QString& city);
    // Shows the prompt modally; false when cancelled, else postcode and city of the selection.
    static bool Ask(QWidget* parent, const QString& place, QString& postcode, QString& city);
    // Tests: drives the prompt in place of its modal run (nullptr restores exec()).
    static void SetModalRunner(std::function<void(frmSplitPlace&)> runner);

    QLineEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};
