/*
 * Shows one row per number pool, with its label, editable next number and save button, all built
 * once in the constructor from NumberSequences::List; whether the POLICE_REGISTRATION parameter is
 * "YES" is passed to that call. The vectors pools, lblNumber, txtNumber, cmdSave and m_previous
 * share one index i, and m_previous holds each field's number as first shown, the floor
 * txtNumber_Validate checks against. A save button validates its field before cmdSave_Click writes
 * it, and eventFilter validates when focus leaves a field by tab, mouse or other reasons.
 */
#include "invoicing/ui/frmNummers.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"
#include "core/util/TypedNumber.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmNummers::frmNummers(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmNummers"_s);
    setWindowTitle(u"Volgnummers"_s);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    // A failed read leaves pools empty, so no rows are built and the notice below is shown.
    try {
        const QList<NumberSequences::Pool> list =
            NumberSequences::List(Database::Main(), MParams::GetParam(u"POLICE_REGISTRATION"_s) == QLatin1String("YES"));
        pools.assign(list.begin(), list.end());
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
    }
    for (int i = 0; i < int(pools.size()); ++i) {
        auto* label = new QLabel(pools[size_t(i)].description);
        auto* box = new QLineEdit(pools[size_t(i)].next);
        box->setObjectName(u"txtNumber_%1"_s.arg(i));
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(120);
        modForms::InstallNumericFilter(box, modForms::WholeNumber);
        box->installEventFilter(this);
        // The pool index on the box tells eventFilter which row the event is for; widgets without
        // the property are passed straight on.
        box->setProperty("pool", i);
        auto* save = new QPushButton(u"Bewaren"_s);
        save->setObjectName(u"cmdSave_%1"_s.arg(i));
        // i is captured by value, so each button validates and saves its own row.
        connect(save, &QPushButton::clicked, this, [this, i] {
            if (txtNumber_Validate(i))
                cmdSave_Click(i);
        });
        g->addWidget(label, i, 0);
        g->addWidget(box, i, 1);
        g->addWidget(save, i, 2);
        lblNumber.push_back(label);
        txtNumber.push_back(box);
        cmdSave.push_back(save);
        // QString::toLongLong gives 0 for text that is not a plain integer.
        m_previous.push_back(box->text().toLongLong());
    }
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cmdClose = new QPushButton(u"Sluiten"_s);
    cmdClose->setObjectName(u"cmdClose"_s);
    bottom->addWidget(cmdClose);
    v->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The notice is deferred until events are processed, after the constructor has returned.
    if (pools.empty())
        QTimer::singleShot(0, this, [] { Msg::Info(u"Optie niet beschikbaar !"_s); });
}

bool frmNummers::txtNumber_Validate(int i)
{
    const NumberSequences::Pool& pool = pools[size_t(i)];
    // Taken whole or refused: a number too large for the pool is never cut to another one.
    const QString typed = txtNumber[size_t(i)]->text();
    QString message;
    // An empty field counts as 0; otherwise Whole accepts 0 to kMaxWhole and fills message on
    // refusal, naming the pool without its '#' characters.
    const std::optional<qint64> number =
        typed.trimmed().isEmpty() ? std::optional<qint64>(0) : TypedNumber::Whole(typed, {0, TypedNumber::kMaxWhole}, &message, QString(pool.description).remove(u'#'));
    if (number)
        message = NumberSequences::TooLowText(pool, *number, m_previous[size_t(i)]);
    if (message.isEmpty())
        return true;
    // m_validating keeps the focus moves caused by the message box and setFocus from validating
    // another field in turn, which would stack messages.
    m_validating = true;
    Msg::Box(message, QString(), Msg::Ok, Msg::Information);
    txtNumber[size_t(i)]->setFocus();
    m_validating = false;
    return false;
}

void frmNummers::cmdSave_Click(int i)
{
    QLineEdit* box = txtNumber[size_t(i)];
    // Parsed again here: text that Whole refuses becomes 0, and the field then shows the plain
    // number, or nothing for 0, before SetNext stores it.
    const qint64 number = TypedNumber::Whole(box->text(), {0, TypedNumber::kMaxWhole}).value_or(0);
    box->setText(number > 0 ? QString::number(number) : QString());
    try {
        NumberSequences::SetNext(Database::Main(), pools[size_t(i)], number);
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"cmdSave_Click"_s, e.number, e.description);
    }
}

bool frmNummers::eventFilter(QObject* watched, QEvent* event)
{
    const QVariant pool = watched->property("pool");
    if (pool.isValid() && !m_validating) {
        // Moving to another field checks the number; the window losing the focus does not.
        if (event->type() == QEvent::FocusOut) {
            // The cast holds because a FocusOut event is a QFocusEvent; focus lost through another
            // window becoming active has a reason not listed and skips the check.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason || why == Qt::OtherFocusReason) &&
                !txtNumber_Validate(pool.toInt()))
                return true;
        }
        // When MoveFocusOnKey reports it handled the event, the event stops here.
        if (modForms::MoveFocusOnKey(this, event))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
