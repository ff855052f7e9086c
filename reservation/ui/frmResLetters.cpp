// The letters and e-mails of the header page (confirmation, option, cancellation) and the
// reservation's documents folder.
#include "core/ui/GlobalApp.h"
#include "core/app/Letters.h"
#include "core/app/MessageService.h"
#include "core/util/modMath.h"
#include "reservation/ResLifeCycle.h"
#include "reservation/ui/frmRes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// The busy flag and the hourglass for the time a letter is being made; both undone on every way
// out. The window may be closed while the screen repaints: its flag is then left alone.
class LetterBusy {
public:
    LetterBusy(QObject* window, bool& flag) : m_window(window), m_flag(flag)
    {
        m_flag = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LetterBusy()
    {
        QApplication::restoreOverrideCursor();
        if (m_window)
            m_flag = false;
    }
    LetterBusy(const LetterBusy&) = delete;
    LetterBusy& operator=(const LetterBusy&) = delete;

private:
    QPointer<QObject> m_window;
    bool& m_flag;
};

// The word written in front of the remarks once a letter went out by e-mail.
QString mailRemarkWord(const QString& kind)
{
    if (kind == u"OPTION")
        return u"optie email: "_s;
    if (kind == u"CANCEL")
        return u"annuleer email: "_s;
    return u"bevestiging email: "_s;
}
}

void frmRes::buildLetters(QGridLayout* states)
{
    auto button = [this](const QString& name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, picRes);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setEnabled(false);
        return b;
    };
    cmdConfirmPrint = button(u"cmdConfirmPrint"_s, u"Brief"_s, u"Afdruk BEVESTIGING"_s);
    cmdEMail = button(u"cmdEMail"_s, u"E-mail"_s, u"e-mail BEVESTIGING"_s);
    cmdOptionPrint = button(u"cmdOptionPrint"_s, u"Brief"_s, u"Afdruk OPTIE"_s);
    cmdEMailOption = button(u"cmdEMailOption"_s, u"E-mail"_s, u"e-mail OPTIE"_s);
    cmdCancelPrint = button(u"cmdCancelPrint"_s, u"Brief"_s, u"Afdruk ANNULATIE"_s);
    cmdEMailCancel = button(u"cmdEMailCancel"_s, u"E-mail"_s, u"e-mail ANNULATE"_s);
    // Each pair lies under its state button: BEVESTIGING, OPTIE, ANNULATIE.
    const std::array<std::pair<QPushButton*, QPushButton*>, 3> pairs{
        {{cmdConfirmPrint, cmdEMail}, {cmdOptionPrint, cmdEMailOption}, {cmdCancelPrint, cmdEMailCancel}}};
    for (int i = 0; i < 3; ++i) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(pairs[size_t(i)].first);
        pair->addWidget(pairs[size_t(i)].second);
        states->addLayout(pair, 1, i);
    }
    cmdDocuments = new QPushButton(u"Documenten"_s, picRes);
    cmdDocuments->setObjectName(u"cmdDocuments"_s);
    cmdDocuments->setToolTip(u"Gerelateerde documenten"_s);
    states->addWidget(cmdDocuments, 1, 4);

    connect(cmdConfirmPrint, &QPushButton::clicked, this, [this] { PrintLetter(u"CONFIRM"_s); });
    connect(cmdOptionPrint, &QPushButton::clicked, this, [this] { PrintLetter(u"OPTION"_s); });
    connect(cmdCancelPrint, &QPushButton::clicked, this, [this] { PrintLetter(u"CANCEL"_s); });
    connect(cmdEMail, &QPushButton::clicked, this, [this] { EMailLetter(u"CONFIRM"_s); });
    connect(cmdEMailOption, &QPushButton::clicked, this, [this] { EMailLetter(u"OPTION"_s); });
    connect(cmdEMailCancel, &QPushButton::clicked, this, [this] { EMailLetter(u"CANCEL"_s); });
    connect(cmdDocuments, &QPushButton::clicked, this, [this] { cmdDocuments_Click(); });
}

void frmRes::PrintLetter(const QString& kind)
{
    if (m_bLetterBusy)
        return;
    LetterBusy busy(this, m_bLetterBusy);
    // The letter reads the reservation as stored: a confirmation its state and numbers, an
    // option the whole header (its end date); a cancellation was stored by the cancel itself.
    // A confirmation is not made when another desk changed the state meanwhile.
    if (kind == u"CONFIRM") {
        if (!SaveStateBeforeLetter())
            return;
    } else if (kind == u"OPTION") {
        SaveData();
    }
    Letters::OpenLetterFile(m_ed.m_ResID, m_ed.m_CustID, kind, QString(), {});
}

void frmRes::EMailLetter(const QString& kind)
{
    if (m_bLetterBusy)
        return;
    LetterBusy busy(this, m_bLetterBusy);
    QPointer<frmRes> self(this);
    if (kind == u"OPTION") {
        SaveData();
        QApplication::processEvents();
        if (!self)
            return;
    }
    ShowCustomer();
    QApplication::processEvents();
    if (!self)
        return;
    const QString email = txtCust[9]->text();
    if (!modMath::IsEmailAddress(email)) {
        Msg::Box(u"E-Mail adres is niet correct !\n\n"_s + email, u"Informatie controle"_s, Msg::Ok, Msg::Warning);
        return;
    }
    if (!Letters::OpenLetterFile(m_ed.m_ResID, m_ed.m_CustID, kind, email, {}) || !self)
        return;
    // What went out is noted in front of the remarks and stored at once.
    collect();
    m_ed.header().resRemark = ResLifeCycle::DatedRemark(mailRemarkWord(kind), m_ed.header().resRemark);
    present();
    SaveData();
}

void frmRes::cmdDocuments_Click()
{
    QWidget* main = Global::GetMainForm();
    Letters::ShowDocuments(m_ed.m_ResID, txtResNum->text(), main ? main : this);
}
