/*
 * Builds the reservation state prompt as seven radio options, each beside a label with the state
 * letter that ReservationEditor::StateOfOption gives for its index, and runs it. Ask is the way
 * in: it builds the dialog, selects the present state through SetState, runs it modally or through
 * the test runner, and reads the chosen letter back through State only when the dialog was
 * accepted. The runner lives in a function-local static that every Ask uses.
 */
#include "reservation/ui/frmChangeRoomCode.h"

#include "core/ui/EnterKeys.h"
#include "reservation/ReservationEditor.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {
std::function<void(frmChangeRoomCode&)>& runner()
{
    static std::function<void(frmChangeRoomCode&)> r;
    return r;
}
}

frmChangeRoomCode::frmChangeRoomCode(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmChangeRoomCode"_s);
    setWindowTitle(u"Wijzigen Reservatie Code"_s);
    auto* grid = new QGridLayout(this);
    const QStringList captions{u"Onbepaald"_s, u"Ingecheckt"_s, u"Uitgecheckt"_s, u"Reservatie"_s, u"Optie"_s, u"Annulatie"_s,
                               u"Niet opgedaagd"_s};
    // The count 7 matches the size of Option1 and Label1 and of the caption list, and a caption's
    // index is also its option number.
    for (int i = 0; i < 7; ++i) {
        Option1[i] = new QRadioButton(captions[i], this);
        Option1[i]->setObjectName(u"Option1_%1"_s.arg(i));
        Label1[i] = new QLabel(ReservationEditor::StateOfOption(i), this);
        Label1[i]->setObjectName(u"Label1_%1"_s.arg(i));
        grid->addWidget(Option1[i], i, 0);
        grid->addWidget(Label1[i], i, 1);
    }
    cmdOK = new QPushButton(u"OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    // Enter takes the chosen state, as OK does.
    EnterKeys::SetEnterButton(cmdOK);
    cmdCancel = new QPushButton(u"Annuleer"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    grid->addWidget(cmdOK, 7, 0);
    grid->addWidget(cmdCancel, 7, 1);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChangeRoomCode::SetState(const QString& state)
{
    const int option = ReservationEditor::StateOption(state);
    for (int i = 0; i < 7; ++i) {
        // Auto-exclusivity is off while each button is set, because a checked button in an
        // exclusive group ignores setChecked(false); without this, a text that is no state could
        // not clear the old choice.
        Option1[i]->setAutoExclusive(false);
        Option1[i]->setChecked(i == option);
        Option1[i]->setAutoExclusive(true);
    }
}

QString frmChangeRoomCode::State() const
{
    for (int i = 0; i < 7; ++i)
        if (Option1[i]->isChecked())
            return ReservationEditor::StateOfOption(i);
    return QString();
}

QString frmChangeRoomCode::Ask(QWidget* parent, const QString& present)
{
    frmChangeRoomCode dlg(parent);
    dlg.SetState(present);
    if (runner())
        runner()(dlg);
    else
        dlg.exec();
    // Esc and the close box leave the result Rejected too, so they answer "" as Annuleer does.
    return dlg.result() == QDialog::Accepted ? dlg.State() : QString();
}

void frmChangeRoomCode::SetModalRunner(std::function<void(frmChangeRoomCode&)> r) { runner() = std::move(r); }
