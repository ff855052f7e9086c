/*
 * A dialog that steps through the users one row at a time, ticks each user's rights, adds a user,
 * clears a password, deletes a user and, for the administrator, stores the two fallback passwords.
 * Form_Load fills List1 with every right once. Refresh reads the users into m_users, and ShowUser
 * and LoadRights then show the user at m_pos. m_stored keeps the rights as they were read, so
 * UpdateChanged can tell when the ticks differ from them. m_ticking stops List1_ItemCheck from
 * running while code sets ticks. Moving, adding and closing first call AskSaveRights; m_newUser
 * switches the buttons between browsing and the new-user form.
 */
#include "core/ui/frmUsers.h"
#include "core/db/RowMerge.h"

#include "core/app/CUser.h"
#include "core/app/Rights.h"
#include "core/db/AsShown.h"
#include "core/db/Database.h"
#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/app/UserRights.h"
#include "core/settings/FallbackPasswords.h"
#include "core/ui/EnterKeys.h"
#include "core/ui/WindowPlace.h"
#include "core/util/modMathCrypto.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// The two coupled rights of the list: web reservations need the right to make reservations.
constexpr int kReservationsRow = 9;
// Both constants are row positions in List1, whose rows follow tblRights ordered by Sequence. If
// that order moves these rights, the coupling in List1_ItemCheck acts on other rights.
constexpr int kWebReservationsRow = 10;

// Gives the executable's file name without its suffixes, which serves as the caption of the
// message boxes. When that name is empty, the application name is used instead.
QString ProgramName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void Critical(const QString& text)
{
    Msg::Box(text, QString(), Msg::Ok, Msg::Critical);
}
}

frmUsers::frmUsers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Gebruikers"));
    auto* grid = new QGridLayout(this);
    Text2[0] = new QLineEdit(this);
    Text2[0]->setMaxLength(60);
    Text2[1] = new QLineEdit(this);
    // The code is meant to be exactly two characters. This length limit and the size check in
    // cmdOK_Click together hold it there.
    Text2[1]->setMaxLength(2);
    grid->addWidget(new QLabel(QStringLiteral("Naam / Login "), this), 0, 0);
    grid->addWidget(Text2[0], 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Code"), this), 1, 0);
    grid->addWidget(Text2[1], 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(2 tekens)"), this), 1, 2);
    lblPosition = new QLabel(this);
    grid->addWidget(lblPosition, 2, 0, 1, 4);
    lblRechten = new QLabel(QStringLiteral("Rechten"), this);
    grid->addWidget(lblRechten, 3, 0, 1, 4);
    List1 = new QListWidget(this);
    grid->addWidget(List1, 4, 0, 1, 4);

    // The index of cmdOK carries the meaning of the button: 0 saves the rights, 1 confirms a new
    // user and 2 cancels it. cmdOK_Click branches on the same index.
    const QString okCaptions[3] = {QStringLiteral("&Rechten aanpassen"), QStringLiteral("Gebruiker &bevestigen"),
                                   QStringLiteral("&Annuleren")};
    for (int i = 0; i < 3; ++i) {
        cmdOK[i] = new QPushButton(okCaptions[i], this);
        connect(cmdOK[i], &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    }
    cmdNew = new QPushButton(QStringLiteral("&Nieuwe Gebruiker"), this);
    cmdDelete[0] = new QPushButton(QStringLiteral("&paswoord wissen"), this);
    cmdDelete[1] = new QPushButton(QStringLiteral("Gebruiker &verwijderen"), this);
    cmdMove[0] = new QPushButton(QStringLiteral("vorige"), this);
    cmdMove[1] = new QPushButton(QStringLiteral("volgende"), this);
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    for (int i = 0; i < 2; ++i) {
        connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
        connect(cmdMove[i], &QPushButton::clicked, this, [this, i] { cmdMove_Click(i); });
    }
    connect(cmdNew, &QPushButton::clicked, this, &frmUsers::cmdNew_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmUsers::cmdClose_Click);
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {cmdMove[0], cmdMove[1], cmdNew, cmdOK[1], cmdOK[2]})
        row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {cmdOK[0], cmdDelete[0], cmdDelete[1], cmdClose})
        row2->addWidget(b);
    grid->addLayout(row1, 5, 0, 1, 4);
    grid->addLayout(row2, 6, 0, 1, 4);
    // The passwords the program knows without a user: the administrator alone changes them.
    cmdFallback[0] = new QPushButton(QStringLiteral("Noodpaswoord beheerder..."), this);
    cmdFallback[0]->setToolTip(QStringLiteral("Het paswoord dat de beheerder altijd toelaat. Wijzig het ingebouwde paswoord meteen."));
    cmdFallback[1] = new QPushButton(QStringLiteral("Paswoord kaartnummers..."), this);
    cmdFallback[1]->setToolTip(QStringLiteral("Het paswoord dat kaartnummers leesbaar toont. Wijzig het ingebouwde paswoord meteen."));
    auto* row3 = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        // The buttons are visible only when the user at the desk is administrator at the moment
        // the window is built. cmdFallback_Click checks this again when clicked.
        cmdFallback[i]->setVisible(gUser.IsAdmin());
        connect(cmdFallback[i], &QPushButton::clicked, this, [this, i] { cmdFallback_Click(i); });
        row3->addWidget(cmdFallback[i]);
    }
    row3->addStretch();
    grid->addLayout(row3, 7, 0, 1, 4);

    // itemChanged also fires when code sets a check state. For that reason every place that ticks
    // rows itself sets m_ticking first.
    connect(List1, &QListWidget::itemChanged, this, &frmUsers::List1_ItemCheck);
    // Codes are upper case, as they are typed.
    connect(Text2[1], &QLineEdit::textEdited, this, [this](const QString& t) {
        // The cursor position is put back because setText moves the cursor to the end. Without
        // this, typing in the middle would jump.
        const int cursor = Text2[1]->cursorPosition();
        Text2[1]->setText(t.toUpper());
        Text2[1]->setCursorPosition(cursor);
    });
    // The filter trims a box's text when the box loses focus; see eventFilter.
    for (QLineEdit* box : Text2)
        box->installEventFilter(this);
    Form_Load();
}

void frmUsers::Form_Load()
{
    Text2[0]->setReadOnly(true);
    Text2[1]->setReadOnly(true);
    cmdOK[1]->hide();
    cmdOK[2]->hide();
    try {
        // Creating each item and calling setCheckState emits itemChanged. m_ticking keeps those
        // calls from reaching List1_ItemCheck while rows are still being added.
        m_ticking = true;
        Recordset rs = Database::Main().Open(QStringLiteral("SELECT RightID, RightDescription FROM tblRights ORDER BY Sequence"));
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            auto* item = new QListWidgetItem(rs.Text(QStringLiteral("RightDescription")), List1);
            item->setData(Qt::UserRole, rs.Long(QStringLiteral("RightID")));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // Every right starts at 0 in m_stored under the key "_" plus its RightID, the same key
            // LoadRights, UpdateChanged and rightsShown build.
            m_stored.insert(QStringLiteral("_") + QString::number(rs.Long(QStringLiteral("RightID"))), 0);
        }
        m_ticking = false;
        Refresh();
    } catch (const DbError& e) {
        // The flag is reset on failure too, otherwise every later click on a tick would be
        // ignored.
        m_ticking = false;
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("Form_Load"), e.number, e.description);
    }
    m_changed = false;
}

const frmUsers::UserRow* frmUsers::Current() const
{
    // Returns null both when m_users is empty and when m_pos lies outside it.
    return m_pos >= 0 && m_pos < m_users.size() ? &m_users[m_pos] : nullptr;
}

// Rereads all users ordered by name and starts at the first one. The loop keeps overwriting m_pos,
// so the last case-insensitive match wins. Example: with users Anna, jan and Piet, positionOnName
// "Jan" gives m_pos 1; with no match m_pos stays 0.
void frmUsers::Refresh(const QString& positionOnName)
{
    m_users.clear();
    Recordset rs = Database::Main().Open(QStringLiteral("SELECT ID, Name, LoginName FROM tblUsers ORDER BY Name"));
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        m_users.append({rs.Long(QStringLiteral("ID")), rs.Text(QStringLiteral("Name")), rs.Text(QStringLiteral("LoginName"))});
    m_pos = 0;
    if (!positionOnName.isEmpty())
        for (int i = 0; i < m_users.size(); ++i)
            if (m_users[i].name.compare(positionOnName, Qt::CaseInsensitive) == 0)
                m_pos = i;
    ShowUser();
}

void frmUsers::ShowUser()
{
    // The change flag is cleared first, so any unsaved ticks count as dropped. In new-user mode
    // the boxes and ticks are left as typed, and only the labels and enabled states are updated.
    m_changed = false;
    const UserRow* user = Current();
    if (!m_newUser) {
        Text2[0]->setText(user ? user->name : QString());
        Text2[1]->setText(user ? user->code : QString());
        LoadRights();
    }
    const bool any = user != nullptr;
    if (any) {
        // Shows a 1-based position, for example m_pos 0 of three users shows "1 van 3".
        lblPosition->setText(QString::number(m_pos + 1) + QStringLiteral(" van ") + QString::number(m_users.size()));
        lblRechten->setText(QStringLiteral("Rechten van ") + user->name);
    } else {
        lblPosition->setText(QStringLiteral("Géén gebruikers!"));
        lblRechten->setText(QStringLiteral("Rechten"));
        cmdOK[0]->setEnabled(false);
    }
    List1->setEnabled(any);
    // These widgets are enabled only while a user is shown.
    for (QWidget* w : {static_cast<QWidget*>(cmdOK[1]), static_cast<QWidget*>(cmdOK[2]), static_cast<QWidget*>(cmdDelete[0]),
                       static_cast<QWidget*>(cmdDelete[1]), static_cast<QWidget*>(Text2[0]), static_cast<QWidget*>(Text2[1])})
        w->setEnabled(any);
}

// Clears every tick and sets every m_stored value to 0. It then ticks each right that
// UserRights::Read returns and marks it 1, all under m_ticking. A right read that has no row in
// List1 still gets an m_stored entry, but UpdateChanged only looks at the list's rows.
void frmUsers::LoadRights()
{
    m_ticking = true;
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setCheckState(Qt::Unchecked);
    for (auto it = m_stored.begin(); it != m_stored.end(); ++it)
        it.value() = 0;
    if (const UserRow* user = Current()) {
        for (const qint64 right : UserRights::Read(Database::Main(), user->id)) {
            for (int i = 0; i < List1->count(); ++i)
                if (List1->item(i)->data(Qt::UserRole).toLongLong() == right)
                    List1->item(i)->setCheckState(Qt::Checked);
            m_stored.insert(QStringLiteral("_") + QString::number(right), 1);
        }
    }
    m_ticking = false;
    List1->setCurrentRow(-1);
    // The ticks now equal m_stored, so there is nothing to save.
    cmdOK[0]->setEnabled(false);
}

// A row outside the list does nothing. The change goes through itemChanged, so the coupling in
// List1_ItemCheck applies just as for a click.
void frmUsers::SetTick(int row, bool ticked)
{
    if (QListWidgetItem* item = List1->item(row))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Keeps the two coupled rights consistent. Unticking reservations also unticks web reservations,
// and ticking web reservations also ticks reservations. m_ticking makes the nested itemChanged
// signals return at once, and UpdateChanged then runs once over the whole list.
void frmUsers::List1_ItemCheck(QListWidgetItem* item)
{
    if (m_ticking)
        return;
    m_ticking = true;
    const int row = List1->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    if (row == kReservationsRow && !ticked && List1->count() > kWebReservationsRow)
        List1->item(kWebReservationsRow)->setCheckState(Qt::Unchecked);
    if (row == kWebReservationsRow && ticked)
        List1->item(kReservationsRow)->setCheckState(Qt::Checked);
    m_ticking = false;
    UpdateChanged();
}

// Compares every row's tick with m_stored; a missing key reads as 0. Example: right 7 is stored as
// 1 and is now unticked, which sets m_changed and enables cmdOK[0]. Ticking it again clears the
// flag.
void frmUsers::UpdateChanged()
{
    m_changed = false;
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* item = List1->item(i);
        const int stored = m_stored.value(QStringLiteral("_") + QString::number(item->data(Qt::UserRole).toLongLong()));
        if ((item->checkState() == Qt::Checked ? 1 : 0) != stored)
            m_changed = true;
    }
    cmdOK[0]->setEnabled(m_changed);
}

// Copies the shown user rather than pointing at it, because Refresh may replace m_users before the
// copy is used. read holds the rights stored as 1, and ticked holds the rows checked now.
std::optional<frmUsers::RightsShown> frmUsers::rightsShown() const
{
    const UserRow* user = Current();
    if (!user)
        return std::nullopt;
    RightsShown shown{*user, {}, {}};
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* item = List1->item(i);
        const qint64 right = item->data(Qt::UserRole).toLongLong();
        if (m_stored.value(QStringLiteral("_") + QString::number(right)) != 0)
            shown.read.insert(right);
        if (item->checkState() == Qt::Checked)
            shown.ticked.insert(right);
    }
    return shown;
}

void frmUsers::SaveRights()
{
    if (const std::optional<RightsShown> shown = rightsShown())
        saveRights(*shown);
}

void frmUsers::saveRights(const RightsShown& shown)
{
    // Only the ticks changed here are written: a right another desk granted or withdrew
    // meanwhile stays as that desk left it.
    const UserRow* user = &shown.user;
    // When Save reports the user as gone, the users are read again and a warning is shown. No
    // rights are reloaded for the vanished row.
    if (UserRights::Save(Database::Main(), user->id, shown.read, shown.ticked).gone) {
        m_changed = false;
        Refresh();
        Msg::Box(UserRights::GoneMessage(), ProgramName(), Msg::Ok, Msg::Warning);
        return;
    }
    // The rights of the user at the desk apply at once.
    if (user->id == gUser.UserID() && !gUser.Name().isEmpty())
        gUser.SetName(gUser.Name());
    // Reads the rights again so that m_stored matches what was just written and the save button
    // goes off.
    LoadRights();
    m_changed = false;
    Msg::Box(QStringLiteral("Rechten aangepast"), ProgramName());
}

void frmUsers::AskSaveRights()
{
    if (!m_changed)
        return;
    // The ticks as the question leaves them on the screen: stored as they are, whatever the window
    // reads while it is open.
    const std::optional<RightsShown> shown = rightsShown();
    // If the answer is No, nothing is written. The caller then moves on, and ShowUser or
    // LoadRights replaces the ticks on screen.
    if (shown && Msg::Box(QStringLiteral("Rechten aanpassen?"), ProgramName(), Msg::Yes | Msg::No, Msg::Question) == Msg::Yes)
        saveRights(*shown);
}

// Index 0 steps back and index 1 steps forward, clamped at both ends. Example: at m_pos 0, index 0
// keeps 0. ShowUser rereads the rights even when the position did not change.
void frmUsers::cmdMove_Click(int index)
{
    try {
        AskSaveRights();
        if (index == 0 && m_pos > 0)
            --m_pos;
        else if (index == 1 && m_pos < m_users.size() - 1)
            ++m_pos;
        ShowUser();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("cmdMove_Click"), e.number, e.description);
    }
}

// Offers to save the pending ticks, then clears all ticks silently and disables the list. It hides
// the browse buttons, shows confirm and cancel, and opens both boxes for typing.
void frmUsers::cmdNew_Click()
{
    try {
        AskSaveRights();
        m_ticking = true;
        for (int i = 0; i < List1->count(); ++i)
            List1->item(i)->setCheckState(Qt::Unchecked);
        m_ticking = false;
        List1->setEnabled(false);
        for (QPushButton* b : {cmdOK[0], cmdDelete[0], cmdDelete[1], cmdMove[0], cmdMove[1]})
            b->hide();
        for (QPushButton* b : {cmdOK[1], cmdOK[2]}) {
            b->show();
            b->setEnabled(true);
        }
        for (QLineEdit* box : Text2) {
            box->clear();
            box->setEnabled(true);
            box->setReadOnly(false);
        }
        lblRechten->clear();
        Text2[0]->setFocus();
        // m_newUser is set last. From here on, ShowUser leaves the typed boxes and the cleared
        // ticks alone.
        m_newUser = true;
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("cmdNew_Click"), e.number, e.description);
    }
}

// Reverses the button changes of cmdNew_Click. Whether the list and buttons are enabled is left to
// the ShowUser call that follows.
void frmUsers::BrowseMode()
{
    for (QPushButton* b : {cmdOK[0], cmdDelete[0], cmdDelete[1], cmdMove[0], cmdMove[1]})
        b->show();
    cmdOK[1]->hide();
    cmdOK[2]->hide();
    Text2[0]->setReadOnly(true);
    Text2[1]->setReadOnly(true);
    m_newUser = false;
}

void frmUsers::cmdOK_Click(int index)
{
    try {
        if (index == 0) {
            SaveRights();
            return;
        }
        if (index == 2) {
            BrowseMode();
            Refresh();
            return;
        }
        // Confirming a new user.
        if (!Text2[0]->text().isEmpty() || !Text2[1]->text().isEmpty()) {
            const QString name = Text2[0]->text().trimmed();
            // setText from code does not emit textEdited, so a code that was set rather than typed
            // is upper-cased here as well.
            const QString code = Text2[1]->text().trimmed().toUpper();
            if (name.isEmpty()) {
                Critical(QStringLiteral("Naam ontbreekt!"));
                Text2[0]->setFocus();
                return;
            }
            if (code.isEmpty()) {
                Critical(QStringLiteral("Code ontbreekt!"));
                Text2[1]->setFocus();
                return;
            }
            // With the length limit of 2, only a one-character code gets here. Example: " A" trims
            // to "A" and is refused.
            if (code.size() < 2) {
                Critical(QStringLiteral("Code moet 2 lang zijn!"));
                Text2[1]->setFocus();
                return;
            }
            // The name and the code are checked unused where no other desk can take them before
            // the user is stored; the message comes after the write lock is given up.
            QString refusal;
            bool codeTaken = false;
            {
                Database& db = Database::Main();
                TransGuard trans(db, true);
                WriteRight::Require(db, {RightCode::USERS});
                // The name is checked before the code, so when both clash only the name is
                // reported.
                if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE Name = :pName"), {{QStringLiteral(":pName"), name}}).toInt() > 0) {
                    refusal = QStringLiteral("Deze gebruiker bestaat reeds");
                } else if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE LoginName = :pCode"), {{QStringLiteral(":pCode"), code}}).toInt() > 0) {
                    refusal = QStringLiteral("Deze Code is reeds gebruikt");
                    // Only a taken code keeps the form open. A taken name falls through to
                    // BrowseMode and Refresh(name), which then shows the user that already has
                    // that name.
                    codeTaken = true;
                } else {
                    db.Execute(QStringLiteral("INSERT INTO tblUsers (Name, LoginName) VALUES (:pName, :pCode)"),
                               {{QStringLiteral(":pName"), name}, {QStringLiteral(":pCode"), code}});
                    trans.Commit();
                }
            }
            if (!refusal.isEmpty())
                Msg::Box(refusal, ProgramName());
            if (codeTaken) {
                Text2[1]->setFocus();
                return;
            }
            BrowseMode();
            Refresh(name);
            return;
        }
        // Reached when both boxes were empty. It returns to browsing and shows the current user
        // again, without rereading the list.
        BrowseMode();
        ShowUser();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("cmdOK_Click"), e.number, e.description);
    }
}

// Index 0 clears the password of the shown user, and does nothing when there is no user. Index 1
// deletes the user after checking the row against the values the list showed.
void frmUsers::cmdDelete_Click(int index)
{
    try {
        const UserRow* user = Current();
        if (index == 0) {
            // Written at once: the user chooses a new password at the next log-in.
            if (user) {
                Database& db = Database::Main();
                TransGuard guard(db, true);
                WriteRight::Require(db, {RightCode::USERS});
                db.Execute(QStringLiteral("UPDATE tblUsers SET Password = '' WHERE ID = :pID"), {{QStringLiteral(":pID"), user->id}});
                guard.Commit();
            }
            return;
        }
        if (!user) {
            Msg::Box(QStringLiteral("No more records!"), ProgramName());
            return;
        }
        // The user goes while stored as the list read it; one another desk changed meanwhile
        // goes only when asked again, and only as the question showed it (a copy: the list may be
        // read again while the question is open).
        const UserRow shownUser = *user;
        user = &shownUser;
        // The row as the list read it. It is passed to AsShown::RowAnswered for comparison with
        // the stored row.
        const QVariantMap read{{QStringLiteral("Name"), user->name}, {QStringLiteral("LoginName"), user->code}};
        AsShown::RowAnswered(
            read,
            [&](const QVariantMap& asShown) {
                Database& db = Database::Main();
                TransGuard guard(db, true);
                WriteRight::Require(db, {RightCode::USERS});
                RowMerge::Stored stored(db, QStringLiteral("tblUsers"), QStringLiteral("ID = :pID"), {{QStringLiteral(":pID"), user->id}});
                const RowMerge::Outcome o = RowMerge::Delete(db, stored, user->id, asShown);
                // The user's rows in tblUserRights are removed only when RowMerge::Delete reported
                // no conflicts. With conflicts they stay, and the outcome goes back to
                // RowAnswered.
                if (o.conflicts.isEmpty())
                    db.Execute(QStringLiteral("DELETE FROM tblUserRights WHERE UserID = :pID"), {{QStringLiteral(":pID"), user->id}});
                guard.Commit();
                return o;
            },
            [&](const QList<RowMerge::Conflict>& changed) {
                // Asks about the changed fields, with No as the default button; only Yes returns
                // true.
                return Msg::Box(RowMerge::DeleteQuestion(QStringLiteral("de gebruiker ") + user->name, changed), ProgramName(), Msg::Yes | Msg::No,
                                Msg::Warning, Msg::No)
                       == Msg::Yes;
            });
        // Rereads the users, which puts m_pos back on the first one.
        Refresh();
    } catch (const DbError& e) {
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("cmdDelete_Click"), e.number, e.description);
    }
}

// Offers to save pending ticks before closing. A DbError leaves the window open with m_changed
// still set.
void frmUsers::cmdClose_Click()
{
    try {
        AskSaveRights();
    } catch (const DbError& e) {
        // The ticks stay on the screen; closing again, the user may leave them ("Nee").
        Global::HandlerError(QStringLiteral("frmUsers"), QStringLiteral("cmdClose_Click"), e.number, e.description);
        return;
    }
    // After Yes or No the window closes with m_changed cleared, so Changed() reads false
    // afterwards.
    m_changed = false;
    accept();
}

// In either box, Return, Enter and Down move focus forward, while Up moves back only from the code
// box. Every other key, and every key outside the boxes, goes to QDialog's default handling.
void frmUsers::keyPressEvent(QKeyEvent* e)
{
    QWidget* focus = focusWidget();
    const bool inBox = focus == Text2[0] || focus == Text2[1];
    if (inBox && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down)) {
        focusNextChild();
        return;
    }
    if (inBox && e->key() == Qt::Key_Up && focus != Text2[0]) {
        focusPreviousChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Trims a box's text on focus-out only while the box is editable, that is in new-user mode. The
// event is then passed on, so it is not swallowed.
bool frmUsers::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        for (QLineEdit* box : Text2)
            if (watched == box && !box->isReadOnly())
                box->setText(box->text().trimmed());
    return QDialog::eventFilter(watched, e);
}

namespace {
frmUsers::PasswordAsker& passwordAsker()
{
    // Empty by default; cmdFallback_Click then uses askNewPassword.
    static frmUsers::PasswordAsker asker;
    return asker;
}

// Shows the dialog until the two boxes match or the user cancels. Example: typing "abc" and "abd"
// shows the message, clears both boxes and shows the dialog again. Cancel returns nullopt.
std::optional<QString> askNewPassword(QWidget* parent, const QString& title)
{
    QDialog dlg(parent);
    dlg.setWindowTitle(title);
    auto* form = new QFormLayout(&dlg);
    QLineEdit* boxes[2];
    for (QLineEdit*& box : boxes) {
        box = new QLineEdit(&dlg);
        box->setEchoMode(QLineEdit::Password);
    }
    form->addRow(QStringLiteral("Nieuw paswoord"), boxes[0]);
    form->addRow(QStringLiteral("Bevestig paswoord"), boxes[1]);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
    // Enter in either box answers OK; two passwords that differ are refused and asked again.
    EnterKeys::SetEnterButton(buttons->button(QDialogButtonBox::Ok));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    WindowPlace::RoomForTitle(&dlg);
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        // Two empty boxes match and return an empty text. cmdFallback_Click refuses that.
        if (boxes[0]->text() == boxes[1]->text())
            return boxes[0]->text();
        Msg::Box(QStringLiteral("De twee paswoorden verschillen."), title, Msg::Ok, Msg::Critical);
        for (QLineEdit* box : boxes)
            box->clear();
        boxes[0]->setFocus();
    }
}
}

// Replaces the asker for every frmUsers. An empty function brings back the built-in dialog.
void frmUsers::SetPasswordAsker(PasswordAsker asker) { passwordAsker() = std::move(asker); }

// Runs only for the administrator, checked again in case the button was reached anyway. Index 0
// stores the administrator's fallback password and index 1 the card-number password.
void frmUsers::cmdFallback_Click(int index)
{
    if (!gUser.IsAdmin())
        return;
    const QString title = index == 0 ? QStringLiteral("Noodpaswoord beheerder") : QStringLiteral("Paswoord kaartnummers");
    const std::optional<QString> typed = passwordAsker() ? passwordAsker()(this, title) : askNewPassword(this, title);
    if (!typed)
        return;
    // The blank check trims the text, but the value stored is the text exactly as typed, including
    // any spaces around it.
    if (typed->trimmed().isEmpty()) {
        Msg::Box(QStringLiteral("Een leeg paswoord is niet toegelaten."), title, Msg::Ok, Msg::Critical);
        return;
    }
    bool stored = false;
    try {
        // A CryptError counts as a failure, just like a false return, and leads to the same
        // message.
        stored = index == 0 ? FallbackPasswords::SetAdmin(*typed) : FallbackPasswords::SetCardView(*typed);
    } catch (const modMath::CryptError&) {
        stored = false;
    }
    if (!stored) {
        Msg::Box(QStringLiteral("Het paswoord kon niet bewaard worden."), title, Msg::Ok, Msg::Critical);
        return;
    }
    // Logged only after a successful store. The log line names which password changed but not its
    // value.
    Global::AppLog(index == 0 ? QStringLiteral("Noodpaswoord beheerder gewijzigd") : QStringLiteral("Paswoord kaartnummers gewijzigd"));
    Msg::Box(QStringLiteral("Het nieuwe paswoord is bewaard."), title);
}
