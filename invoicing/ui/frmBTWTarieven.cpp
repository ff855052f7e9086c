/*
 * Edits the rate of each VAT code and the codes given to rooms and garages. The constructor builds
 * one numeric box per code and calls Form_Activate, which fills the widgets and keeps what it read
 * in m_read. OK parses every rate and stops at the first refusal. VatCodes::Save then compares
 * with m_read and returns the settings another desk changed meanwhile. The window reloads, puts
 * the user's values for those settings back and stays open, so a second OK writes them.
 */
#include "invoicing/ui/frmBTWTarieven.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/modForms.h"
#include "invoicing/VatCodes.h"
#include "core/app/MessageService.h"
#include "core/settings/ParamCatalog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmBTWTarieven::frmBTWTarieven(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmBTWTarieven"_s);
    setWindowTitle(u"BTW Tarieven"_s);
    auto* v = new QVBoxLayout(this);
    auto* rates = new QGroupBox(u"Tarieven"_s);
    auto* g = new QGridLayout(rates);
    g->addWidget(new QLabel(u"Code"_s), 0, 0);
    g->addWidget(new QLabel(u"Tarief %"_s), 0, 1);
    // One row per code, in the order of VatCodes::Codes(); index i of txtTarief matches code i.
    for (int i = 0; i < VatCodes::kCount; ++i) {
        auto* code = new QLabel(VatCodes::Codes()[i]);
        auto* box = new QLineEdit;
        box->setObjectName(u"txtTarief_%1"_s.arg(i));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(80);
        modForms::InstallNumericFilter(box, modForms::Decimal);
        box->installEventFilter(this);
        // The first code is applied to items that have no code, which the tooltip on both its
        // label and its box says.
        if (i == 0) {
            const QString tip = u"Tarief code die wordt toegepast op alle items waaraan geen code is toegekend"_s;
            box->setToolTip(tip);
            code->setToolTip(tip);
        }
        txtTarief[size_t(i)] = box;
        g->addWidget(code, i + 1, 0);
        g->addWidget(box, i + 1, 1);
    }
    v->addWidget(rates);

    auto* cages = new QGroupBox(u"BTW"_s);
    auto* f = new QGridLayout(cages);
    cboRoom = new QComboBox;
    cboRoom->setObjectName(u"cboRoom"_s);
    cboGarage = new QComboBox;
    cboGarage->setObjectName(u"cboGarage"_s);
    // Both combos list the same codes. Form_Activate selects by text, so a stored code missing
    // from the list leaves the current selection.
    for (QComboBox* c : {cboRoom, cboGarage})
        c->addItems(VatCodes::Codes());
    f->addWidget(new QLabel(u"Kamers"_s), 0, 0);
    f->addWidget(cboRoom, 0, 1);
    f->addWidget(new QLabel(u"Kamers (G-code)"_s), 1, 0);
    f->addWidget(cboGarage, 1, 1);
    v->addWidget(cages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(u"OK"_s);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Annuleer"_s);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {cmdOK, cmdCancel})
        buttons->addWidget(b);
    v->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Activate();
}

void frmBTWTarieven::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Queued after the dialog's own initial focus, so the second rate box ends up with the focus.
    QTimer::singleShot(0, txtTarief[1], [box = txtTarief[1]] { box->setFocus(); });
}

void frmBTWTarieven::Form_Activate()
{
    try {
        const VatCodes::Settings s = VatCodes::Load(Database::Main());
        // m_read changes only after a successful load; after a DbError it keeps its previous value
        // (empty before any load).
        m_read = s;
        for (int i = 0; i < VatCodes::kCount; ++i)
            txtTarief[size_t(i)]->setText(QString::number(s.rates[size_t(i)]));
        cboRoom->setCurrentText(s.roomCode);
        cboGarage->setCurrentText(s.garageCode);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Activate"_s, e.number, e.description);
    }
}

void frmBTWTarieven::cmdOK_Click()
{
    VatCodes::Settings s;
    for (int i = 0; i < VatCodes::kCount; ++i) {
        QString refusal;
        // The first rate that does not parse stops OK: its refusal text is shown and that box gets
        // the focus.
        const std::optional<int> rate = VatCodes::RateOf(txtTarief[size_t(i)]->text(), &refusal);
        if (!rate) {
            Msg::Box(refusal, windowTitle(), Msg::Ok, Msg::Warning);
            txtTarief[size_t(i)]->setFocus();
            return;
        }
        s.rates[size_t(i)] = *rate;
    }
    s.roomCode = cboRoom->currentText();
    s.garageCode = cboGarage->currentText();
    QList<RowMerge::Conflict> held;
    try {
        // The returned conflicts are the fields another desk changed since m_read; the other
        // settings are stored.
        held = VatCodes::Save(Database::Main(), s, m_read);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    if (!held.isEmpty()) {
        // The rest is stored; the window shows what is stored now with the settings both desks
        // changed as typed here: confirmed again, those are written.
        Form_Activate();
        for (const RowMerge::Conflict& c : held) {
            // A conflict field equal to a code name goes to that rate box, ROOM_BTW to the room
            // combo, anything else to the garage combo.
            const qsizetype i = VatCodes::Codes().indexOf(c.field);
            if (i >= 0)
                txtTarief[size_t(i)]->setText(QString::number(c.typed.toInt()));
            else if (c.field == QLatin1String(ParamKey::ROOM_BTW))
                cboRoom->setCurrentText(c.typed.toString());
            else
                cboGarage->setCurrentText(c.typed.toString());
        }
        Msg::Box(RowMerge::HeldMessage(u"de BTW-instelling"_s, held), windowTitle(), Msg::Ok, Msg::Warning);
        return;
    }
    // Accepts only when nothing was held back.
    accept();
}

void frmBTWTarieven::cmdCancel_Click() { reject(); }

bool frmBTWTarieven::eventFilter(QObject* watched, QEvent* event)
{
    // modForms::MoveFocusOnKey handles the navigation keys first; an event it consumed goes no
    // further.
    if (modForms::MoveFocusOnKey(this, event))
        return true;
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}
