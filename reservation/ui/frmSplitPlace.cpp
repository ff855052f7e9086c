/*
 * Shows a modal prompt with the place in a read-only line edit, where the user selects the
 * postcode part and presses OK. Ask builds the dialog and runs it, either through the test hook
 * stored in the function-local static or through exec(). After an accept it reads the edit's
 * selection and passes it to Split, which cuts the place into postcode and city. A hook set by
 * SetModalRunner applies to every later Ask until it is reset.
 */
#include "reservation/ui/frmSplitPlace.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The function-local static is shared by all dialogs, and the hook stays set until it is replaced.
std::function<void(frmSplitPlace&)>& runner()
{
    static std::function<void(frmSplitPlace&)> r;
    return r;
}
}

frmSplitPlace::frmSplitPlace(const QString& place, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmSplitPlace"_s);
    setWindowTitle(QCoreApplication::applicationName() + u" - Splits Postcode en Stad"_s);
    Label1 = new QLabel(u"Selecteer het postcode gedeelte en druk OK"_s, this);
    Text1 = new QLineEdit(place, this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setReadOnly(true);
    Text1->setMinimumWidth(320);
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdCancel = new QPushButton(u"Annuleer"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Label1);
    box->addWidget(Text1);
    box->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSplitPlace::Split(const QString& place, int selStart, int selLength, QString& postcode, QString& city)
{
    // Out-of-range input is clamped, not refused. For example, with "1000 Brussel" and selStart
    // 20, the start becomes 12 and the length 0, so the postcode is empty and the city is the
    // whole place.
    selStart = qBound(0, selStart, int(place.size()));
    selLength = qBound(0, selLength, int(place.size()) - selStart);
    postcode = place.mid(selStart, selLength).trimmed();
    // Removing a middle piece leaves two blanks, which simplified() collapses: in "Brussel 1000
    // Centrum" with 8..12 selected, the city becomes "Brussel Centrum".
    city = (place.left(selStart) + place.mid(selStart + selLength)).simplified();
}

bool frmSplitPlace::Ask(QWidget* parent, const QString& place, QString& postcode, QString& city)
{
    frmSplitPlace dlg(place, parent);
    if (runner())
        runner()(dlg);
    else
        dlg.exec();
    // Reading result() rather than exec()'s return lets a runner decide the outcome by calling
    // accept() or reject().
    if (dlg.result() != QDialog::Accepted)
        return false;
    // When nothing is selected the start falls back to 0 and the length is 0, so the postcode is
    // empty and the city is the whole place.
    const int start = dlg.Text1->hasSelectedText() ? dlg.Text1->selectionStart() : 0;
    Split(place, start, int(dlg.Text1->selectedText().size()), postcode, city);
    return true;
}

void frmSplitPlace::SetModalRunner(std::function<void(frmSplitPlace&)> r) { runner() = std::move(r); }
