/*
 * Builds the "Wissen Extra's" dialog with two check lists, ordinary and daily extras, over a
 * read-only note on what "Doorvoeren" does. Init reads the stay's extras through
 * modCamp::StayExtras and fills the lists, Choice turns the ticks into a StayExtrasChoice, and
 * Choose runs Init, the dialog and Choice in that order over the main window.
 */
#include "stays/ui/frmRemoveExtra.h"

#include "core/ui/GlobalApp.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/app/Globals.h"
#include "core/db/Database.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmRemoveExtra::frmRemoveExtra(QWidget* parent) : CheckListDialog(parent)
{
    setObjectName(u"frmRemoveExtra"_s);
    setWindowTitle(u"Wissen Extra's"_s);
    QVBoxLayout* l = Column();
    const char* captions[] = {"Gewone extra's", "Extra's elke dag"};
    for (int i = 0; i < 2; ++i) {
        l->addWidget(new QLabel(QString::fromUtf8(captions[i]), this));
        List1[i] = new QListWidget(this);
        List1[i]->setObjectName(u"List1_%1"_s.arg(i));
        l->addWidget(List1[i]);
    }
    Text1 = new QTextEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setReadOnly(true);
    Text1->setPlainText(u"Bij 'Doorvoeren' worden de \naangevinkte items gewist, de andere \nworden bij de reservatie geplaatst \nzonder kamer identificatie.\n"_s);
    // Five line spacings plus 8 pixels: room for the note's four lines and the empty line after
    // its last newline.
    Text1->setFixedHeight(Text1->fontMetrics().lineSpacing() * 5 + 8);
    l->addWidget(Text1);
    AddButtons();
}

bool frmRemoveExtra::Init(qint64 rentId, qint64 resId, qint64 cageId, const QDateTime& dateFrom, const QString& cageName)
{
    Q_UNUSED(resId);
    Q_UNUSED(cageId);
    Q_UNUSED(dateFrom);
    setWindowTitle(u"Wissen Extra's : "_s + cageName);
    const QList<modCamp::StayExtra> extras = modCamp::StayExtras(*gDB, rentId);
    // With no extras a warning is shown and false keeps Choose from running the dialog; m_rentId
    // and m_listed then keep their earlier values.
    if (extras.isEmpty()) {
        Msg::Box(u"Er zijn Géén Extra's te verplaatsen!"_s, QString(), Msg::Ok, Msg::Warning);
        return false;
    }
    m_rentId = rentId;
    m_listed.clear();
    for (const modCamp::StayExtra& x : extras) {
        // A daily extra goes to list 1 and any other to list 0, with its id as data and its stored
        // tick as the starting state; m_listed keeps the whole record by id.
        AddItem(List1[x.daily ? 1 : 0], x.text, x.id, x.ticked);
        m_listed.insert(x.id, x);
    }
    return true;
}

modCamp::StayExtrasChoice frmRemoveExtra::Choice() const
{
    modCamp::StayExtrasChoice c;
    // remove joins the ticked ids of both lists, ordinary first, and the unticked ids are kept per
    // list. For example, ordinary 3 (ticked) and 5 with daily 8 (ticked) give remove [3, 8],
    // keepOrdinary [5] and keepDaily [].
    c.remove = Items(List1[0], true) + Items(List1[1], true);
    c.keepOrdinary = Items(List1[0], false);
    c.keepDaily = Items(List1[1], false);
    c.rentId = m_rentId;
    c.listed = m_listed;
    return c;
}

std::optional<modCamp::StayExtrasChoice> frmRemoveExtra::Choose(const modCamp::StayToDelete& stay)
{
    frmRemoveExtra dlg(Global::GetMainForm());
    // A DbError from the read is shown under "Form_Activate" and answers nullopt, as does a stay
    // without extras or a cancel.
    try {
        if (!dlg.Init(stay.rentId, stay.resId, stay.cageId, stay.dateFrom, stay.cageName))
            return std::nullopt;
    } catch (const DbError& e) {
        Global::HandlerError(u"frmRemoveExtra"_s, u"Form_Activate"_s, e.number, e.description);
        return std::nullopt;
    }
    if (!dlg.Run())
        return std::nullopt;
    return dlg.Choice();
}
