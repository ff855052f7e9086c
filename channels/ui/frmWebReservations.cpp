/*
 * Lets the desk take over channel bookings. The list gathers waiting booking files from the
 * channels and from earlier fetches. A double click loads one into the form through ChannelImport.
 * The tabs let the desk pick a cage for each booked room, then "Reserveren" writes the reservation
 * or "Reservatie niet overnemen" leaves the booking. A StationLock taken on first show, refreshed
 * by a timer and released on close, keeps one workstation here at a time. m_booking, m_fileName,
 * m_provider, m_updateResId and m_shown describe the booking on screen; dropBooking clears them
 * together. The main window supplies the editor and board through the static Hooks.
 */
#include "channels/ui/frmWebReservations.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "channels/BookingFetch.h"
#include "channels/StardekkFetch.h"
#include "channels/XmlFiles.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/util/modMathCrypto.h"
#include "core/app/StationLock.h"
#include "core/db/Database.h"
#include "core/db/modBackup.h"
#include "core/settings/MParams.h"
#include "core/ui/frmPassword.h"
#include "core/util/Clock.h"
#include "core/util/Locale.h"
#include "core/util/modMath.h"
#include "relations/Pickers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kWindow = QStringLiteral("frmWebReservations");
// Dates before today, and the card number as the card check finds it.
const QString kPastStyle = QStringLiteral("background-color: #FFC0C0;");
const QString kValidCardStyle = QStringLiteral("background-color: #C8F0C8;");
const QString kInvalidCardStyle = QStringLiteral("background-color: #FFC0C0;");
const QString kMask = QStringLiteral("********");

// The name set by SetWorkstation. While it is empty, Workstation() falls back to the computer
// name.
QString& workstation()
{
    static QString name;
    return name;
}

// An invalid date gives empty text; a valid one is written as day/month/year.
QString dateText(const QDateTime& d) { return d.isValid() ? BeLocale::Locale().toString(d.date(), QStringLiteral("dd/MM/yyyy")) : QString(); }
// The reverse of dateText. After trimming, text not in dd/MM/yyyy gives an invalid QDateTime; a
// valid date gives midnight of that day.
QDateTime dateOf(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}
}  // namespace

// One set of hooks shared by every copy of the window. Each caller here checks a hook before
// calling it and skips one that was never set.
frmWebReservations::Hooks& frmWebReservations::Hook()
{
    static Hooks hooks;
    return hooks;
}

void frmWebReservations::SetWorkstation(const QString& name) { workstation() = name; }
// The same name is used to take, refresh and release the lock, so all three must agree.
QString frmWebReservations::Workstation() { return workstation().isEmpty() ? modBackup::ComputerName() : workstation(); }

Database& frmWebReservations::db() const { return Database::Main(); }

frmWebReservations::frmWebReservations(QWidget* parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Ophalen reservaties"));
    build();
    // The lock is taken only once the window shows: a second copy that the main window makes and
    // drops while one is open must not touch the open one's lock.
    m_lockTimer = new QTimer(this);
    m_lockTimer->setInterval(StationLock::kRefreshMs);
    connect(m_lockTimer, &QTimer::timeout, this, [this] {
        try {
            // Refreshes only while the lock is held. A failed refresh is logged, not shown, so a
            // timer tick never interrupts the desk.
            if (m_locked)
                StationLock::Refresh(db(), QString::fromLatin1(ChannelImport::kLockName), Workstation());
        } catch (const DbError& e) {
            Global::LogDbError(e, kWindow + QStringLiteral(": Refresh"));
        }
    });
}

bool frmWebReservations::TakeLock()
{
    // Taking the lock twice is harmless: once held, this returns true at once.
    if (m_locked)
        return true;
    try {
        StationLock::Holder other;
        // On refusal, other names the workstation that holds the lock when it is known; the
        // message adds that name in brackets.
        m_locked = StationLock::Take(db(), QString::fromLatin1(ChannelImport::kLockName), Workstation(), &other);
        if (!m_locked)
            Msg::Box(QStringLiteral("Men kan slechts met één persoon WEB-Reservaties behandelen") +
                         (other.workstation.isEmpty() ? QString() : QStringLiteral(" (bezig op ") + other.workstation + QLatin1Char(')')),
                     windowTitle(), Msg::Ok, Msg::Information);
        else
            m_lockTimer->start();
    } catch (const DbError& e) {
        // A database error leaves the lock untaken, so the window closes below.
        error(QStringLiteral("Form_Load"), e.number, e.description);
    }
    if (!m_locked)
        QTimer::singleShot(0, this, [this] { close(); });
    return m_locked;
}

void frmWebReservations::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show tries to take the lock.
    if (!m_shownOnce) {
        m_shownOnce = true;
        TakeLock();
    }
}

// The destructor releases too, for a window destroyed without a close.
frmWebReservations::~frmWebReservations() { releaseLock(); }

void frmWebReservations::releaseLock()
{
    if (!m_locked)
        return;
    // Cleared before the release, so a timer tick or a second call does nothing.
    m_locked = false;
    m_lockTimer->stop();
    try {
        StationLock::Release(db(), QString::fromLatin1(ChannelImport::kLockName), Workstation());
    } catch (const DbError& e) {
        // The lock goes stale by itself; nobody waits longer than its timeout.
        Global::LogDbError(e, kWindow + QStringLiteral(": cmdClose_Click"));
    }
}

void frmWebReservations::error(const QString& handler, int number, const QString& description)
{
    Msg::Box(QString::number(number) + QStringLiteral(": ") + description, kWindow + QStringLiteral(": ") + handler);
}

void frmWebReservations::build()
{
    auto* top = new QHBoxLayout(this);
    auto* fetchBox = new QGroupBox(QStringLiteral("Ophalen van WEB"), this);
    auto* fetchLayout = new QVBoxLayout(fetchBox);
    cmdGetFromWeb = new QPushButton(QStringLiteral("Ophalen"), fetchBox);
    List1 = new QListWidget(fetchBox);
    List1->setToolTip(QStringLiteral("Dubbelklik om te bewerken"));
    List1->setMinimumWidth(170);
    fetchLayout->addWidget(cmdGetFromWeb);
    fetchLayout->addWidget(List1, 1);
    top->addWidget(fetchBox);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    lblUpdate = new QLabel(this);
    lblUpdate->setStyleSheet(QStringLiteral("color: #B00000; font-weight: bold;"));
    right->addWidget(lblUpdate);

    auto* guest = new QGridLayout;
    right->addLayout(guest);
    // Each guest box is stored in txtCust under its field index, the same key the ChannelImport
    // guest map uses in showForm and CurrentForm. An editable box asks CompleteCustomerField when
    // it is left.
    const auto box = [this](int index, int maxLength, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        txtCust[index] = e;
        if (!readOnly)
            connect(e, &QLineEdit::editingFinished, this, [this, index] { CompleteCustomerField(index); });
        return e;
    };
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    guest->addWidget(label("Naam"), 0, 0);
    guest->addWidget(box(0, 30), 0, 1);
    guest->addWidget(label("Voornamen"), 0, 2);
    guest->addWidget(box(1, 20), 0, 3);
    guest->addWidget(label("Straat"), 1, 0);
    guest->addWidget(box(7, 120), 1, 1, 1, 3);
    guest->addWidget(label("Plaats"), 2, 0);
    guest->addWidget(box(5, 255), 2, 1);
    guest->addWidget(label("Land"), 2, 2);
    auto* country = new QHBoxLayout;
    // Field 12 takes the short country code and field 13 the country name beside it.
    QLineEdit* code = box(12, 10);
    code->setMaximumWidth(60);
    country->addWidget(code);
    country->addWidget(box(13, 80), 1);
    guest->addLayout(country, 2, 3);
    guest->addWidget(label("E-mail"), 3, 0);
    // Mail, phone and fax (9, 10, 19) are read-only; LookForCustomer fills them from the chosen
    // customer.
    QLineEdit* mail = box(9, 120, true);
    mail->setStyleSheet(QStringLiteral("color: blue;"));
    guest->addWidget(mail, 3, 1);
    guest->addWidget(label("Tel"), 3, 2);
    guest->addWidget(box(10, 60, true), 3, 3);
    guest->addWidget(label("Fax"), 4, 0);
    guest->addWidget(box(19, 25, true), 4, 1);
    guest->addWidget(label("Taal"), 4, 2);
    QLineEdit* lang = box(8, 2);
    lang->setMaximumWidth(40);
    guest->addWidget(lang, 4, 3, Qt::AlignLeft);
    // Fields 2, 3 and 4 get no place on screen but still belong to txtCust. They are filled, read
    // back and cleared with the others.
    for (int hidden : {2, 3, 4}) {
        QLineEdit* e = box(hidden, hidden == 2 ? 10 : hidden == 3 ? 80 : 15);
        e->hide();
    }
    guest->addWidget(label("Commissie"), 5, 0);
    txtCommissie = new QLineEdit(this);
    txtCommissie->setReadOnly(true);
    guest->addWidget(txtCommissie, 5, 1);
    auto* dates = new QHBoxLayout;
    txtFrom = new QLineEdit(this);
    txtTo = new QLineEdit(this);
    for (QLineEdit* d : {txtFrom, txtTo}) {
        d->setReadOnly(true);
        d->setMaximumWidth(100);
    }
    dates->addWidget(label("Van"));
    dates->addWidget(txtFrom);
    dates->addWidget(label("Tot"));
    dates->addWidget(txtTo);
    dates->addStretch();
    guest->addLayout(dates, 5, 2, 1, 2);
    guest->addWidget(label("Opmerking"), 6, 0, Qt::AlignTop);
    txtCustRem = new QPlainTextEdit(this);
    txtCustRem->setMaximumHeight(60);
    guest->addWidget(txtCustRem, 6, 1);
    guest->addWidget(label("Extra's"), 6, 2, Qt::AlignTop);
    txtResRemark = new QPlainTextEdit(this);
    txtResRemark->setMaximumHeight(60);
    guest->addWidget(txtResRemark, 6, 3);

    auto* card = new QGroupBox(this);
    auto* cardLayout = new QHBoxLayout(card);
    labCCNum = new QLabel(QStringLiteral("CCard"), card);
    labCCNum->setToolTip(QStringLiteral("Dubbelklik om het kaartnummer te tonen of te verbergen"));
    // The filter turns a double click on the label into labCCNum_DblClick.
    labCCNum->installEventFilter(this);
    txtResCCNum = new QLineEdit(card);
    txtResCCNum->setMaxLength(20);
    txtResCCNum->setReadOnly(true);
    // The card number and cvc stay masked until a password is given.
    txtResCCNum->setEchoMode(QLineEdit::Password);
    txtResCCName = new QLineEdit(card);
    txtResCCName->setMaxLength(120);
    txtResCCDate = new QLineEdit(card);
    txtResCCDate->setMaximumWidth(70);
    txtResCCDate->setPlaceholderText(QStringLiteral("mm/jjjj"));
    txtResCCCVC = new QLineEdit(card);
    txtResCCCVC->setMaximumWidth(50);
    txtResCCCVC->setEchoMode(QLineEdit::Password);
    txtResCCType = new QLineEdit(card);
    txtResCCType->setMaximumWidth(80);
    txtResCCType->setPlaceholderText(QStringLiteral("type"));
    cardLayout->addWidget(labCCNum);
    cardLayout->addWidget(txtResCCNum, 1);
    cardLayout->addWidget(new QLabel(QStringLiteral("Naam"), card));
    cardLayout->addWidget(txtResCCName, 1);
    cardLayout->addWidget(txtResCCDate);
    cardLayout->addWidget(new QLabel(QStringLiteral("cvc"), card));
    cardLayout->addWidget(txtResCCCVC);
    cardLayout->addWidget(txtResCCType);
    right->addWidget(card);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setExpanding(false);
    right->addWidget(TabStrip1);
    roomArea = new QScrollArea(this);
    roomArea->setWidgetResizable(true);
    roomArea->setMinimumHeight(120);
    m_rowsHost = new QWidget(roomArea);
    m_rowsGrid = new QGridLayout(m_rowsHost);
    m_rowsGrid->setAlignment(Qt::AlignTop);
    // Row 0 of the grid holds the headers; room rows start at row 1.
    m_rowsGrid->setColumnStretch(4, 1);
    const char* headers[] = {"Volwassenen", "Kinderen", "Babies", "Prijs", "Kamers"};
    for (int c = 0; c < 5; ++c)
        m_rowsGrid->addWidget(new QLabel(QString::fromLatin1(headers[c]), m_rowsHost), 0, c);
    roomArea->setWidget(m_rowsHost);
    right->addWidget(roomArea, 1);

    chkPartner = new QCheckBox(QStringLiteral("Partner-dagen vrijgeven"), this);
    chkNoLimitOnType = new QCheckBox(QStringLiteral("Alle types toestaan indien geen kamers van gewenst type meer beschikbaar"), this);
    // Hidden until a booking loads while the WEB_PARTNERDAYS parameter is "YES".
    chkPartner->hide();
    right->addWidget(chkPartner);
    right->addWidget(chkNoLimitOnType);
    auto* buttons = new QHBoxLayout;
    cmdMakeReservation = new QPushButton(QStringLiteral("Reserveren"), this);
    cmdRemove = new QPushButton(QStringLiteral("Reservatie niet overnemen"), this);
    cmdClear = new QPushButton(QStringLiteral("Kamers wissen"), this);
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    for (QPushButton* b : {cmdMakeReservation, cmdRemove, cmdClear})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    right->addLayout(buttons);

    connect(cmdGetFromWeb, &QPushButton::clicked, this, [this] { cmdGetFromWeb_Click(); });
    // itemActivated fires on a double click or on Enter.
    connect(List1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { List1_DblClick(item->text()); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(chkPartner, &QCheckBox::clicked, this, [this] { chkPartner_Click(); });
    // Rebuilds the current tab's rows so each cage list is filled again under the new all-types
    // rule.
    connect(chkNoLimitOnType, &QCheckBox::clicked, this, [this] {
        if (TabStrip1->currentIndex() >= 0)
            TabStrip1_Click();
    });
    connect(cmdMakeReservation, &QPushButton::clicked, this, [this] { cmdMakeReservation_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    resize(1000, 680);
}

// --- The list ---------------------------------------------------------------------------------

void frmWebReservations::cmdGetFromWeb_Click()
{
    // Needs write rights on both reservations and web reservations.
    if (!WriteRight::Check({RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}, windowTitle()))
        return;
    List1->clear();
    QStringList waiting;
    // While set, closeEvent refuses to close the window.
    m_fetching = true;
    {
        const StardekkFetch::Outcome sd = StardekkFetch::GetFromStardekk(db(), QString(), StardekkFetch::Caller::Window);
        waiting << sd.waiting;
        waiting << BookingFetch::GetFromHotelsNL(db(), QString()).waiting;
        waiting << BookingFetch::GetFromBooking(db(), QString(), StardekkFetch::Caller::Window).waiting;
    }
    m_fetching = false;
    // What an earlier fetch (the main window's timer) stored waits too, even when a channel
    // cannot be reached now.
    try {
        waiting << ChannelImport::WaitingFiles(db());
    } catch (const DbError& e) {
        Global::LogDbError(e, kWindow + QStringLiteral(": cmdGetFromWeb_Click"));
    }
    // An entry found both by a fresh fetch and among the stored files is listed once.
    for (const QString& w : waiting)
        if (List1->findItems(w, Qt::MatchExactly).isEmpty())
            List1->addItem(w);
    if (List1->count() == 0)
        Msg::Box(QStringLiteral("Geen nieuwe Reservaties gevonden"), windowTitle(), Msg::Ok, Msg::Information);
}

void frmWebReservations::ClearForm()
{
    // Clears every line and text box in the window, including the room rows' number boxes, and
    // empties the cage lists. The booking and the tabs stay; dropBooking removes those.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>())
        e->clear();
    for (RoomRow& r : rows)
        r.cboRooms->clear();
    lblUpdate->clear();
}

void frmWebReservations::dropBooking()
{
    // The booking goes before the tabs. Removing a tab fires TabStrip1_Click, which then finds no
    // booking and only clears the rows.
    m_booking.reset();
    m_shown = {};
    m_fileName.clear();
    m_provider.clear();
    m_updateResId = 0;
    m_custId = 0;
    m_types.clear();
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    for (RoomRow& r : rows)
        for (QWidget* w : {static_cast<QWidget*>(r.txtAdults), static_cast<QWidget*>(r.txtChildern), static_cast<QWidget*>(r.txtBabies),
                           static_cast<QWidget*>(r.txtPrice), static_cast<QWidget*>(r.cboRooms)})
            delete w;
    rows.clear();
}

void frmWebReservations::List1_DblClick(const QString& entry)
{
    if (!WriteRight::Check({RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}, windowTitle()))
        return;
    ClearForm();
    dropBooking();
    // Only channel-manager files carry a state here; other providers' entries are always read as
    // new bookings.
    const QString provider = ChannelImport::ProviderOf(entry);
    if (provider == QLatin1String(ChannelImport::kStardekk)) {
        try {
            Recordset rs = db().Open(QStringLiteral("SELECT tblXmlFiles.State, tblXmlFiles.ResID, tblReservations.ResNum, tblReservations.DateFrom, "
                                                    "tblReservations.DateTo FROM tblXmlFiles LEFT JOIN tblReservations ON tblXmlFiles.ResID = tblReservations.ID "
                                                    "WHERE tblXmlFiles.FileName = :pFile"),
                                     {{QStringLiteral(":pFile"), entry}});
            // An entry with no tblXmlFiles row opens nothing.
            if (rs.IsEOF())
                return;
            // resId is the reservation the file is linked to. 0 means none is linked, and a
            // modification then comes in as a new reservation.
            const qint64 resId = rs.Long(QStringLiteral("ResID"));
            const QString resNum = rs.Text(QStringLiteral("ResNum"));
            const QString period = dateText(rs.Date(QStringLiteral("DateFrom"))) + QStringLiteral(" - ") + dateText(rs.Date(QStringLiteral("DateTo")));
            const int state = static_cast<int>(rs.Long(QStringLiteral("State")));
            // A booking merged into another reservation: the desk changes that one itself; no
            // editor is closed and nothing is changed here. The booking is shown as it came, so
            // the desk can read it and take it off the list ("Reservatie niet overnemen").
            if (state == XmlFiles::kCancelledAtChannel || state == XmlFiles::kModified)
                if (const QString merged = ChannelImport::MergedRefusal(db(), entry); !merged.isEmpty()) {
                    Msg::Box(merged, windowTitle(), Msg::Ok, Msg::Information);
                    ProcessXML(entry, provider, resId);
                    lblUpdate->setText((state == XmlFiles::kCancelledAtChannel ? QStringLiteral("Annulatie van ") : QStringLiteral("Wijziging van "))
                                       + QStringLiteral("een boeking samengevoegd met ") + resNum);
                    return;
                }
            switch (state) {
            case XmlFiles::kCancelledAtChannel:
                if (Msg::Box(ChannelImport::CancellationQuestion(db(), entry, resId, resNum, period), windowTitle(),
                             Msg::Ok | Msg::Cancel, Msg::Information, Msg::Cancel)
                    == Msg::Ok) {
                    // The editor on a reservation the cancellation reaches is closed without its
                    // typing once the cancellation is stored (so it cannot save over it), never
                    // before: a refused cancellation (the invoice was exported) leaves the editor
                    // and its typing as they are.
                    const QList<qint64> reached = ChannelImport::ReservationsOfBooking(db(), entry, resId);
                    // Read before the cancellation, so the editor is closed on the same
                    // reservations the cancellation reached.
                    const bool cancelled = ChannelImport::CancelReservation(db(), resId, resNum, entry);
                    closeEditorOn(reached);
                    if (cancelled) {
                        XmlFiles::RemoveFile(entry);
                        for (QListWidgetItem* item : List1->findItems(entry, Qt::MatchExactly))
                            delete item;
                        if (Hook().repaintBoard)
                            Hook().repaintBoard();
                    } else {
                        // false means another workstation already carried the cancellation out;
                        // the entry still leaves the list.
                        Msg::Box(QStringLiteral("Deze annulatie werd intussen op een andere werkpost uitgevoerd."), windowTitle());
                        for (QListWidgetItem* item : List1->findItems(entry, Qt::MatchExactly))
                            delete item;
                    }
                } else if (Hook().openReservation && resId != 0) {
                    Hook().openReservation(resId);
                }
                break;
            case XmlFiles::kNew:
                ProcessXML(entry, provider, 0);
                break;
            case XmlFiles::kModified: {
                // A reservation the desk cancelled takes nothing of the channel's change: the
                // booking is shown to be taken over as a new reservation, or left.
                if (const QString deskCancelled = ChannelImport::DeskCancelledRefusal(db(), resId); !deskCancelled.isEmpty()) {
                    Msg::Box(deskCancelled, windowTitle(), Msg::Ok, Msg::Information);
                    ProcessXML(entry, provider, 0);
                    lblUpdate->setText(QStringLiteral("Nieuwe reservatie: ") + resNum + QStringLiteral(" werd door de balie geannuleerd"));
                    break;
                }
                closeEditorOn(ChannelImport::ReservationsOfBooking(db(), entry, resId));
                if (resId == 0) {
                    // A booking the desk did not take over: its change comes as a new reservation.
                    ProcessXML(entry, provider, 0);
                    lblUpdate->setText(QStringLiteral("Wijziging van een boeking die niet werd overgenomen"));
                    break;
                }
                ProcessXML(entry, provider, resId);
                lblUpdate->setText(QStringLiteral("Update van ") + resNum + QStringLiteral(" : ") + period);
                break;
            }
            // Any other state shows nothing.
            default:
                break;
            }
        } catch (const DbError& e) {
            error(QStringLiteral("List1_DblClick"), e.number, e.description);
        }
    } else if (!provider.isEmpty()) {
        ProcessXML(entry, provider, 0);
    }
    // When the list still has entries, every open unticks the all-types box again.
    if (List1->count() > 0)
        chkNoLimitOnType->setChecked(false);
}

void frmWebReservations::ProcessXML(const QString& entry, const QString& provider, qint64 updateResId)
{
    // Starts from nothing whoever calls, so a failed load leaves no earlier booking behind.
    dropBooking();
    const bool partnerDays = MParams::GetParam(QStringLiteral("WEB_PARTNERDAYS")) == QLatin1String("YES");
    chkPartner->setVisible(partnerDays);
    // The booking file is missing locally, so it is fetched again by its channel id.
    if (XmlFiles::PathOf(entry).isEmpty() || !QFile::exists(XmlFiles::PathOf(entry))) {
        // Fetched again by its number.
        const QString id = XmlFiles::IdOf(entry);
        if (!id.isEmpty()) {
            // Holds the window open during the fetch, as in cmdGetFromWeb_Click.
            m_fetching = true;
            if (provider == QLatin1String(ChannelImport::kStardekk))
                StardekkFetch::GetFromStardekk(db(), id, StardekkFetch::Caller::Window);
            else if (provider == QLatin1String(ChannelImport::kHotelsNl))
                BookingFetch::GetFromHotelsNL(db(), id);
            else
                BookingFetch::GetFromBooking(db(), id, StardekkFetch::Caller::Window);
            m_fetching = false;
        }
    }
    try {
        ChannelImport::Loaded loaded = ChannelImport::LoadBooking(db(), entry, provider);
        if (!loaded.ok) {
            Msg::Box(loaded.error, windowTitle(), Msg::Ok, Msg::Critical);
            // m_fileName is set only so KillReservationFile can find the entry to take off the
            // list. It is cleared again, so no booking stays loaded.
            if (loaded.removeFile) {
                m_fileName = entry;
                KillReservationFile();
                XmlFiles::RemoveFile(entry);
                m_fileName.clear();
            }
            return;
        }
        m_booking = std::move(loaded.booking);
        m_shown = loaded.shown;
        // Partner days are left out unless the parameter is on and the box is ticked.
        m_booking->ExcludePartner = partnerDays && !chkPartner->isChecked();
        m_fileName = entry;
        m_provider = provider;
        m_updateResId = updateResId;
        // The rooms are keyed by the channel's room ids while read; from here on a room's id is
        // the cage chosen for it, and no cage is chosen yet.
        for (const auto& [key, room] : m_booking->Rooms())
            room->RoomID = 0;
        showForm(ChannelImport::FormOf(db(), *m_booking));
        // One tab per booked type, with the number of rooms of that type.
        QMap<QString, int> counts;
        QStringList order;
        for (const auto& [key, room] : m_booking->Rooms()) {
            if (!counts.contains(room->RoomType))
                order << room->RoomType;
            ++counts[room->RoomType];
        }
        // Blocked so that adding tabs does not draw rows before the type map exists; the rows are
        // drawn once, at the end.
        const QSignalBlocker block(TabStrip1);
        for (const QString& type : order) {
            const int i = TabStrip1->addTab(counts.value(type) > 1 ? type + QStringLiteral(" (") + QString::number(counts.value(type)) + QLatin1Char(')') : type);
            TabStrip1->setTabData(i, type);
        }
        rebuildTypeMap();
    } catch (const DbError& e) {
        error(QStringLiteral("ProcessXML"), e.number, e.description);
    }
    TabStrip1_Click();
}

void frmWebReservations::showForm(const ChannelImport::Form& f)
{
    // Each booking opens with the card hidden again, whatever the last one showed.
    m_cardShown = false;
    txtResCCNum->setEchoMode(QLineEdit::Password);
    txtResCCCVC->setEchoMode(QLineEdit::Password);
    txtResCCNum->setText(f.ccNum);
    txtResCCName->setText(f.ccName);
    txtResCCCVC->setText(f.ccCvc);
    txtResCCDate->setText(f.ccDate);
    txtResCCType->setText(f.ccType);
    // An empty number gets no colour; otherwise the card check picks green or red.
    txtResCCNum->setStyleSheet(f.ccNum.isEmpty() ? QString() : modMath::IsValidCardNumber(f.ccNum) ? kValidCardStyle : kInvalidCardStyle);
    txtCustRem->setPlainText(f.custRemark);
    // Guest fields without a box are skipped.
    for (auto it = f.guest.constBegin(); it != f.guest.constEnd(); ++it)
        if (QLineEdit* e = txtCust.value(it.key()))
            e->setText(it.value());
    txtFrom->setText(dateText(f.from));
    txtTo->setText(dateText(f.to));
    // An arrival or departure before today is marked red.
    txtFrom->setStyleSheet(f.from.isValid() && f.from.date() < Clock::Today() ? kPastStyle : QString());
    txtTo->setStyleSheet(f.to.isValid() && f.to.date() < Clock::Today() ? kPastStyle : QString());
    txtCommissie->setText(f.commission);
    txtResRemark->setPlainText(f.extrasRemark);
}

ChannelImport::Form frmWebReservations::CurrentForm() const
{
    ChannelImport::Form f;
    for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
        f.guest[it.key()] = it.value()->text();
    // With a booking loaded, the dates come from the booking itself, not from the boxes. Only
    // without one is the box text parsed back.
    f.from = m_booking ? m_booking->Arrivaldate : dateOf(txtFrom->text());
    f.to = m_booking ? m_booking->Departuredate : dateOf(txtTo->text());
    f.ccNum = txtResCCNum->text();
    f.ccName = txtResCCName->text();
    f.ccDate = txtResCCDate->text();
    f.ccCvc = txtResCCCVC->text();
    f.ccType = txtResCCType->text();
    f.commission = txtCommissie->text();
    // The guest remark is cut to 255 characters.
    f.custRemark = txtCustRem->toPlainText().left(255);
    f.extrasRemark = txtResRemark->toPlainText();
    return f;
}

void frmWebReservations::CompleteCustomerField(int index)
{
    // The whole guest goes to the completion so it can use the other fields.
    ChannelImport::Guest g;
    for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
        g[it.key()] = it.value()->text();
    try {
        ChannelImport::CompleteCustomerField(db(), g, index);
    } catch (const DbError& e) {
        // Logged, not shown, since this runs each time a box is left.
        Global::LogDbError(e, kWindow + QStringLiteral(": CompleteCustomerField"));
        return;
    }
    for (auto it = g.constBegin(); it != g.constEnd(); ++it)
        if (QLineEdit* e = txtCust.value(it.key()); e && e->text() != it.value())
            e->setText(it.value());
}

// --- The rooms --------------------------------------------------------------------------------

void frmWebReservations::rebuildTypeMap()
{
    if (!m_booking)
        return;
    // m_types maps each cage id to its type; a chosen cage's type becomes the room's GivenType.
    m_types = ChannelImport::CageTypes(db(), *m_booking, m_updateResId, m_booking->ExcludePartner);
}

void frmWebReservations::fillCages(RoomRow& row, qint64 own)
{
    // Blocked so that refilling the list sends no selection signals.
    const QSignalBlocker block(row.cboRooms);
    row.cboRooms->clear();
    // Entry 0 is the empty choice, with id 0 meaning no cage.
    row.cboRooms->addItem(QString(), qint64(0));
    clsReservationRooms* room = m_booking ? m_booking->Room(row.key) : nullptr;
    if (!room)
        return;
    const QList<ChannelImport::Cage> cages =
        ChannelImport::FreeCages(db(), *m_booking, room->RoomType, chkNoLimitOnType->isChecked(), own, m_updateResId, m_booking->ExcludePartner);
    for (const ChannelImport::Cage& c : cages)
        row.cboRooms->addItem(c.name, c.id);
    // Selects the room's own cage again. With no cage, or a cage no longer offered, the index is
    // -1 and the box shows nothing.
    row.cboRooms->setCurrentIndex(own != 0 ? row.cboRooms->findData(own) : -1);
}

void frmWebReservations::TabStrip1_Click()
{
    // Rows are rebuilt from scratch on every tab change and every refill.
    for (RoomRow& r : rows)
        for (QWidget* w : {static_cast<QWidget*>(r.txtAdults), static_cast<QWidget*>(r.txtChildern), static_cast<QWidget*>(r.txtBabies),
                           static_cast<QWidget*>(r.txtPrice), static_cast<QWidget*>(r.cboRooms)})
            delete w;
    rows.clear();
    if (!m_booking || TabStrip1->currentIndex() < 0)
        return;
    const QString type = TabStrip1->tabData(TabStrip1->currentIndex()).toString();
    // Channel-manager bookings show the total price with two decimals in the local format; the
    // others show the rate as a plain number.
    const bool channelManager = m_booking->HotelID == QLatin1String(ChannelImport::kStardekk);
    try {
        // Rooms are keyed R1 up to RoomCount. A missing key, or a room of another type, is
        // skipped.
        for (int i = 1; i <= m_booking->RoomCount(); ++i) {
            const QString key = QStringLiteral("R") + QString::number(i);
            clsReservationRooms* room = m_booking->Room(key);
            if (!room || room->RoomType != type)
                continue;
            RoomRow r;
            r.key = key;
            const auto number = [this](const QString& text) {
                auto* e = new QLineEdit(text, m_rowsHost);
                e->setReadOnly(true);
                e->setMaximumWidth(90);
                return e;
            };
            r.txtAdults = number(QString::number(room->Adults));
            r.txtChildern = number(QString::number(room->Children));
            r.txtBabies = number(QString::number(room->Babies));
            r.txtPrice = number(channelManager ? BeLocale::Locale().toString(room->TotalPrice, 'f', 2) : QString::number(room->Rate));
            r.txtPrice->setAlignment(Qt::AlignRight);
            r.cboRooms = new QComboBox(m_rowsHost);
            r.cboRooms->setObjectName(key);
            r.cboRooms->installEventFilter(this);
            // +1 because grid row 0 holds the headers.
            const int line = static_cast<int>(rows.size()) + 1;
            m_rowsGrid->addWidget(r.txtAdults, line, 0);
            m_rowsGrid->addWidget(r.txtChildern, line, 1);
            m_rowsGrid->addWidget(r.txtBabies, line, 2);
            m_rowsGrid->addWidget(r.txtPrice, line, 3);
            m_rowsGrid->addWidget(r.cboRooms, line, 4);
            rows << r;
            // Filled after the row is added, with the cage stored on the room, so a choice
            // survives a tab switch.
            fillCages(rows.last(), room->RoomID);
            // The row is found by key at click time, since the rows list is rebuilt on every
            // refill.
            connect(r.cboRooms, &QComboBox::activated, this, [this, key] {
                for (int k = 0; k < rows.size(); ++k)
                    if (rows[k].key == key)
                        cboRooms_Validate(k);
            });
        }
    } catch (const DbError& e) {
        error(QStringLiteral("TabStrip1_Click"), e.number, e.description);
    }
}

void frmWebReservations::cboRooms_Validate(int index)
{
    if (!m_booking || index < 0 || index >= rows.size())
        return;
    try {
        // Rebuilt on each choice, so GivenType uses the cage types as they stand now.
        rebuildTypeMap();
        if (clsReservationRooms* room = m_booking->Room(rows[index].key)) {
            // No selection (-1) stores cage 0, meaning none.
            const qint64 id = rows[index].cboRooms->currentIndex() >= 0 ? rows[index].cboRooms->currentData().toLongLong() : 0;
            room->RoomID = id;
            room->GivenType = id != 0 ? m_types.value(id) : QString();
        }
        // Only the other rows of this tab are refilled; each keeps its own choice while the lists
        // change around it.
        for (int k = 0; k < rows.size(); ++k) {
            if (k == index)
                continue;
            const qint64 own = rows[k].cboRooms->currentIndex() >= 0 ? rows[k].cboRooms->currentData().toLongLong() : 0;
            fillCages(rows[k], own);
            // A row without a cage is set to the empty entry rather than showing nothing.
            if (own == 0)
                rows[k].cboRooms->setCurrentIndex(0);
        }
    } catch (const DbError& e) {
        error(QStringLiteral("cboRooms_Validate"), e.number, e.description);
    }
}

void frmWebReservations::SaveRooms()
{
    if (!m_booking)
        return;
    // Only the current tab's rows are read. Rooms on other tabs keep what cboRooms_Validate stored
    // for them.
    for (const RoomRow& r : rows) {
        clsReservationRooms* room = m_booking->Room(r.key);
        if (!room)
            continue;
        const qint64 id = r.cboRooms->currentIndex() >= 0 ? r.cboRooms->currentData().toLongLong() : 0;
        room->RoomID = id;
        room->GivenType = id != 0 ? m_types.value(id) : QString();
    }
}

bool frmWebReservations::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == labCCNum && event->type() == QEvent::MouseButtonDblClick) {
        labCCNum_DblClick();
        return true;
    }
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Every case either sets a target or returns, so -2 never reaches setCurrentIndex.
        int target = -2;
        switch (key->key()) {
        case Qt::Key_End:
            target = combo->count() - 1;
            break;
        case Qt::Key_Home:
            // Home goes to the first cage, after the empty entry, or to the empty entry when there
            // are no cages.
            target = combo->count() > 1 ? 1 : 0;
            break;
        case Qt::Key_Delete:
            // Delete clears the choice entirely.
            target = -1;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
        case Qt::Key_Space:
            // Navigation and opening keys are left to the combo box itself.
            return false;
        default:
            return !key->text().isEmpty();  // typing in a cage list is ignored
        }
        combo->setCurrentIndex(target);
        for (int k = 0; k < rows.size(); ++k)
            if (rows[k].cboRooms == combo)
                cboRooms_Validate(k);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmWebReservations::chkPartner_Click()
{
    if (!m_booking)
        return;
    // A tick brings partner days back in.
    m_booking->ExcludePartner = !chkPartner->isChecked();
    try {
        rebuildTypeMap();
    } catch (const DbError& e) {
        error(QStringLiteral("chkPartner_Click"), e.number, e.description);
    }
    TabStrip1_Click();
}

void frmWebReservations::cmdClear_Click()
{
    if (!m_booking)
        return;
    // Clears the cages of every room, not just the current tab's, then redraws the rows.
    for (const auto& [key, room] : m_booking->Rooms()) {
        room->RoomID = 0;
        room->GivenType.clear();
    }
    TabStrip1_Click();
}

void frmWebReservations::labCCNum_DblClick()
{
    if (!m_cardShown) {
        // A password is asked before showing the card, never before hiding it.
        if (!frmPassword::Ask(this))
            return;
        if (m_booking && m_booking->CardUnreadable() && m_booking->CCNumber().isEmpty()) {
            // Sealed under another workstation's key: said as such rather than shown empty.
            Msg::Box(modMath::CardUnreadableMessage(), QStringLiteral("frmWebReservations"), Msg::Ok, Msg::Warning);
            return;
        }
        txtResCCNum->setEchoMode(QLineEdit::Normal);
        txtResCCCVC->setEchoMode(QLineEdit::Normal);
        m_cardShown = true;
    } else {
        txtResCCNum->setEchoMode(QLineEdit::Password);
        txtResCCCVC->setEchoMode(QLineEdit::Password);
        m_cardShown = false;
    }
}

// --- Taking the booking over -------------------------------------------------------------------

qint64 frmWebReservations::LookForCustomer()
{
    // Reset first, so every early return reports no customer.
    m_custId = 0;
    for (;;) {
        // The picker starts from the surname box.
        const std::optional<qint64> chosen = Pickers::ChooseCustomer(txtCust.value(0)->text(), 0);
        // Closing the picker, or choosing 0, ends with no customer.
        if (!chosen || *chosen == 0)
            return 0;
        m_custId = *chosen;
        ChannelImport::Guest g;
        for (auto it = txtCust.constBegin(); it != txtCust.constEnd(); ++it)
            g[it.key()] = it.value()->text();
        try {
            const ChannelImport::Reconciled r = ChannelImport::ReconcileCustomer(db(), m_custId, g);
            if (!r.refused.isEmpty()) {
                // Deleted at another desk while the register was open: no customer taken.
                m_custId = 0;
                Msg::Box(r.refused, windowTitle(), Msg::Ok, Msg::Warning);
                return 0;
            }
            // The read-only mail, phone and fax boxes take the reconciled values.
            for (int index : {9, 10, 19})
                txtCust.value(index)->setText(g.value(index));
            if (r.differences.isEmpty())
                return m_custId;
            const Msg::Button answer = Msg::Box(ChannelImport::DifferencesQuestion(r.differences), windowTitle(),
                                                                Msg::Yes | Msg::No | Msg::Cancel, Msg::Question);
            // Cancel reopens the picker to choose another customer.
            if (answer == Msg::Cancel)
                continue;
            if (answer == Msg::Yes)
                // Only the customer as the question showed it is overwritten.
                if (const QString refused = ChannelImport::OverwriteCustomer(db(), m_custId, g, r.read); !refused.isEmpty())
                    Msg::Box(refused, windowTitle(), Msg::Ok, Msg::Warning);
            return m_custId;
        } catch (const DbError& e) {
            error(QStringLiteral("LookForCustomer"), e.number, e.description);
            // A database error keeps the customer already chosen.
            return m_custId;
        }
    }
}

void frmWebReservations::cmdMakeReservation_Click()
{
    if (!m_booking || !WriteRight::Check({RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}, windowTitle()))
        return;
    // The current tab's choices are stored before the check that every room has a cage.
    SaveRooms();
    if (!m_booking->AllRoomsReserved()) {
        Msg::Box(QString::fromLatin1(ChannelImport::kNotAllCages), QString::fromLatin1(ChannelImport::kTitle), Msg::Ok, Msg::Warning);
        return;
    }
    // An amount the reader could not convert is never taken over as 0,00.
    if (const QString unread = ChannelImport::UnreadAmountsRefusal(*m_booking); !unread.isEmpty()) {
        Msg::Box(unread, windowTitle(), Msg::Ok, Msg::Warning);
        return;
    }
    // A card this workstation cannot store stops the take-over before the customer is written
    // or the editor closed.
    if (m_updateResId != 0) {
        // An update is refused if the booking has since been merged into another reservation.
        QString merged;
        try {
            merged = ChannelImport::MergedRefusal(db(), m_fileName);
        } catch (const DbError& e) {
            error(QStringLiteral("cmdMakeReservation_Click"), e.number, e.description);
            return;
        }
        if (!merged.isEmpty()) {
            Msg::Box(merged, windowTitle(), Msg::Ok, Msg::Information);
            return;
        }
    }
    const QString cardRefusal = ChannelImport::CardRefusal(CurrentForm(), m_updateResId);
    if (!cardRefusal.isEmpty()) {
        Msg::Box(cardRefusal, windowTitle(), Msg::Ok, Msg::Critical);
        return;
    }
    const qint64 custId = LookForCustomer();
    if (custId == 0)
        return;
    // The editor must not save over what is written here: a new reservation's, or one of those
    // holding the booking's stays that a modification replaces.
    try {
        // For a new reservation, the editor is closed when it is on id 0 or on any reservation of
        // the booking. processEvents lets that close finish before anything is written.
        if (closeEditorOn(m_updateResId == 0 ? QList<qint64>{0} + ChannelImport::ReservationsOfBooking(db(), m_fileName, 0)
                                             : ChannelImport::ReservationsOfBooking(db(), m_fileName, m_updateResId)))
            QCoreApplication::processEvents();
    } catch (const DbError& e) {
        error(QStringLiteral("cmdMakeReservation_Click"), e.number, e.description);
        return;
    }
    ChannelImport::Attempt a;
    try {
        a = ChannelImport::MakeReservations(db(), *m_booking, CurrentForm(), custId, m_updateResId, m_fileName, m_shown);
    } catch (const DbError& e) {
        Msg::Box(QString::number(e.number) + e.description, kWindow + QStringLiteral(": MakeReservations"));
        TabStrip1_Click();
        return;
    }
    // After a refusal the booking is reloaded if the channel changed it; otherwise only the rows
    // are redrawn.
    if (!a.ok) {
        if (!a.refusal.isEmpty())
            Msg::Box(a.refusal, windowTitle());
        if (a.changed)
            reloadBooking();
        else
            TabStrip1_Click();
        return;
    }
    if (!a.kept.isEmpty())
        Msg::Box(a.kept, windowTitle(), Msg::Ok, Msg::Information);
    if (Hook().openReservation)
        Hook().openReservation(a.resId);
    // Copied before the form is cleared, since dropBooking empties m_fileName and m_shown.
    const QString file = m_fileName;
    const ChannelImport::Shown shown = m_shown;
    KillReservationFile();
    ChannelImport::RemoveFileAsShown(file, shown);
    ClearForm();
    dropBooking();
}

bool frmWebReservations::closeEditorOn(const QList<qint64>& resIds)
{
    // Returns true only when the editor was on one of the ids and was closed.
    const std::optional<qint64> open = Hook().editorResId ? Hook().editorResId() : std::nullopt;
    if (!open || !resIds.contains(*open) || !Hook().closeEditorWithoutSave)
        return false;
    Hook().closeEditorWithoutSave();
    return true;
}

void frmWebReservations::reloadBooking()
{
    // The booking as the channel left it: shown again while it still waits, else off the list.
    const QString entry = m_fileName;
    bool waiting = false;
    try {
        // A database error counts as not waiting, so the booking leaves the form.
        waiting = ChannelImport::WaitingFiles(db()).contains(entry);
    } catch (const DbError& e) {
        error(QStringLiteral("cmdMakeReservation_Click"), e.number, e.description);
    }
    if (waiting) {
        // Opens the booking again as it now stands.
        List1_DblClick(entry);
        return;
    }
    KillReservationFile();
    ClearForm();
    dropBooking();
}

void frmWebReservations::cmdRemove_Click()
{
    if (!m_booking || !WriteRight::Check({RightCode::RESERVATIONS, RightCode::WEBRESERVATIONS}, windowTitle()))
        return;
    // The booking as the question shows it: it is left at the desk as shown, whatever the window
    // reads while the question is open.
    const QString file = m_fileName;
    const ChannelImport::Shown shown = m_shown;
    // The question runs its own event loop, so the list can change while it is open.
    if (Msg::Box(QStringLiteral("Ben je zeker?"), windowTitle(), Msg::Ok | Msg::Cancel, Msg::Question) != Msg::Ok)
        return;
    // The booking's row stays, marked as handled here: the channel's later change or
    // cancellation of the booking is still known and reaches its stays.
    QString changed;
    try {
        // A non-empty answer means the booking changed since it was shown; the desk then sees it
        // reloaded.
        changed = ChannelImport::LeaveAtDesk(db(), file, shown);
    } catch (const DbError& e) {
        error(QStringLiteral("cmdRemove_Click"), e.number, e.description);
        return;
    }
    if (!changed.isEmpty()) {
        Msg::Box(changed, windowTitle());
        reloadBooking();
        return;
    }
    if (file != m_fileName) {
        // Another booking was opened while the question stood open: the one asked about only
        // leaves the list.
        for (QListWidgetItem* item : List1->findItems(file, Qt::MatchExactly))
            delete item;
        ChannelImport::RemoveFileAsShown(file, shown);
        return;
    }
    KillReservationFile();
    ChannelImport::RemoveFileAsShown(file, shown);
    ClearForm();
    dropBooking();
}

void frmWebReservations::KillReservationFile()
{
    if (m_fileName.isEmpty())
        return;
    // Only the first matching entry leaves the list; the file itself is left alone here.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == m_fileName) {
            delete List1->takeItem(i);
            return;
        }
}

// --- Closing ----------------------------------------------------------------------------------

void frmWebReservations::cmdClose_Click() { close(); }

// Esc goes through close, so closeEvent decides here too.
void frmWebReservations::reject() { close(); }

void frmWebReservations::closeEvent(QCloseEvent* e)
{
    // Refused while a fetch runs, so the window is not torn down mid-fetch.
    if (m_fetching) {
        e->ignore();
        return;
    }
    releaseLock();
    // Not the dialog's own close handling: it would reject, and rejecting closes this window,
    // which a close under way refuses, so the window would stay open.
    e->accept();
}
