/*
 * Edits the sample texts that stay messages are written from. The list shows each sample's first
 * line and the box its whole text. Leaving the box stores the text through
 * StayMessages::SaveSample, along with the text as last read, so that a change made at another
 * desk meanwhile is noticed. A refused store keeps the list, a new sample and closing from moving
 * on until the text is edited. Fill reads the samples again and reselects one by id, and m_filling
 * keeps those selections made in code from counting as clicks.
 */
#include "board/ui/frmShortMessages.h"

#include <QScopedValueRollback>

#include "board/ui/BoardWindowParts.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmShortMessages"_s;
}

frmShortMessages::frmShortMessages(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(StayMessages::kSamplesCaption);
    resize(640, 400);
    DBList1 = new QListWidget(this);
    Label1 = new QLabel(u"Boodschap"_s, this);
    Text1 = new QPlainTextEdit(this);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblList = new QLabel(this);
    cmdNew = new QPushButton(u"Nieuwe boodschap"_s, this);
    cmdDelete = new QPushButton(u"Wissen boodschap"_s, this);
    cmdClose = new QPushButton(u"Sluiten"_s, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblList, 0, 0);
    grid->addWidget(DBList1, 1, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Text1, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // A new selection first stores the box. While that fails, or failed before with no typing
    // since (m_refused), the list is put back on the sample being edited.
    connect(DBList1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling)
            return;
        if (m_refused || !Text1_LostFocus()) {
            // The sample that could not be stored stays selected with its typing.
            int shown = -1;
            // Leaves -1, so no row is selected, when no sample has m_id, as for a new one.
            for (int i = 0; i < m_samples.size(); ++i)
                if (m_samples[i].id == m_id)
                    shown = i;
            m_filling = true;
            DBList1->setCurrentRow(shown);
            m_filling = false;
            return;
        }
        DBList1_Click(row);
    });
    // Any typing lifts the refusal, so the next leave tries to store again.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { m_refused = false; });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    Text1->installEventFilter(this);
    Fill();
}

bool frmShortMessages::run(const QString& procedure, const std::function<void()>& work) { return RunHandler(kWindow, procedure, work); }

bool frmShortMessages::eventFilter(QObject* o, QEvent* e)
{
    // A message shown while the sample is stored takes the focus too: that is no second leave.
    if (o == Text1 && e->type() == QEvent::FocusOut && !m_storing)
        Text1_LostFocus();
    return QDialog::eventFilter(o, e);
}

void frmShortMessages::Fill(qint64 select)
{
    // The return is not checked: the list is built from m_samples as it stands after the call.
    run(u"Form_Load"_s, [this] { m_samples = StayMessages::Samples(*gDB); });
    m_filling = true;
    DBList1->clear();
    // The first sample is chosen unless select names another. For example, select 0 with three
    // samples shows row 0, and an empty list shows row -1.
    int row = m_samples.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_samples.size(); ++i) {
        DBList1->addItem(m_samples[i].text.section(u'\n', 0, 0));
        if (m_samples[i].id == select)
            row = i;
    }
    DBList1->setCurrentRow(row);
    m_filling = false;
    // Called directly because the currentRowChanged handler returned early under m_filling. Row -1
    // clears the box and disables Delete.
    DBList1_Click(row);
}

void frmShortMessages::DBList1_Click(int row)
{
    const bool any = row >= 0 && row < m_samples.size();
    m_id = any ? m_samples[row].id : 0;
    Text1->setPlainText(any ? m_samples[row].text : QString());
    cmdDelete->setEnabled(any);
    lblList->setText(StayMessages::SamplePosition(row, int(m_samples.size())));
}

bool frmShortMessages::Text1_LostFocus()
{
    const QString text = Text1->toPlainText();
    const qint64 id = m_id;
    // Nothing changed: the list stays as it is (and a click on it keeps its place).
    StayMessages::Sample* read = nullptr;
    for (StayMessages::Sample& s : m_samples)
        if (s.id == id)
            read = &s;
    // An unchanged text of a known sample, or an empty new one, needs no store.
    if (read && read->text == text)
        return true;
    if (id == 0 && StayMessages::CleanText(text).isEmpty())
        return true;
    StayMessages::SampleSaved saved;
    // Keeps a message box raised during the store from counting as a second leave in the event
    // filter. The rollback resets it on every return.
    const QScopedValueRollback storing(m_storing, true);
    // A new sample passes no text as read; a known one passes the text it was shown with.
    if (!run(u"Text1_LostFocus"_s, [&] { saved = StayMessages::SaveSample(*gDB, id, text, read ? std::optional<QString>(read->text) : std::nullopt); })) {
        m_refused = true;
        return false;
    }
    // Stored without conflict: the list is read again with saved.id selected, so a new sample gets
    // its row.
    if (saved.held.isEmpty()) {
        Fill(saved.id);
        return true;
    }
    // Another desk changed or deleted the sample meanwhile: the typing stays on the screen; it
    // counts as typed over what is stored now, and is not stored again by itself.
    Msg::Box(saved.held, windowTitle(), Msg::Ok, Msg::Warning);
    if (read) {
        try {
            // With saved.id 0 the sample is gone, and the typed text itself becomes the
            // comparison. A failing read does the same. Either way, leaving again stores nothing
            // until the text changes.
            read->text = saved.id == 0 ? text
                                       : gDB->Scalar(u"SELECT Message FROM tblShortMessages WHERE ID = :pID"_s, {{u":pID"_s, id}}).toString();
        } catch (const DbError&) {
            read->text = text;
        }
    }
    return true;
}

void frmShortMessages::cmdNew_Click()
{
    // A text that cannot be stored keeps the box and selection as they are.
    if (!Text1_LostFocus())
        return;
    // Clearing the selection under m_filling skips the handler, which would store and reload.
    m_filling = true;
    DBList1->setCurrentRow(-1);
    m_filling = false;
    m_id = 0;
    Text1->clear();
    cmdDelete->setEnabled(false);
    Text1->setFocus();
}

void frmShortMessages::cmdDelete_Click()
{
    // A new sample not yet stored has nothing to delete.
    if (m_id == 0)
        return;
    const qint64 id = m_id;
    // The text as the list last read it; it stays empty when the id is not in the list.
    std::optional<QString> read;
    for (const StayMessages::Sample& s : m_samples)
        if (s.id == id)
            read = s.text;
    run(u"cmdDelete_Click"_s, [&] {
        // Changed at another desk meanwhile: deleted only when the user still wants to, as the
        // question showed it.
        AsShown::TextAnswered(
            read, [&](const std::optional<QString>& asShown) { return StayMessages::DeleteSample(*gDB, id, asShown); },
            [this](const QList<RowMerge::Conflict>& changed) {
                // No is the default button, so a quick Enter keeps the sample.
                return Msg::Box(RowMerge::DeleteQuestion(StayMessages::kSampleNamed, changed, [](const QString&) { return u"Boodschap"_s; }),
                                windowTitle(), Msg::Yes | Msg::No, Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
    });
    // Read again whether or not the delete ran, which selects the first sample.
    Fill();
}

void frmShortMessages::done(int r)
{
    // Every close, including the Close button and Escape through reject, waits while the text
    // cannot be stored.
    if (!Text1_LostFocus())
        return;
    QDialog::done(r);
}
