/*
 * A dialog for the connection parameters of three channels, one tab each: the channel manager,
 * Hotels.nl and Booking.com. Each box's parameter key comes from a table per page; boxes and keyOf
 * map a page and index to the box and its key, and an empty key marks a password confirmation,
 * which is compared but never stored. LoadPage reads a page through ChannelSettings and keeps what
 * it read in m_loaded. save passes that to SavePage with the typed values, so changes made
 * meanwhile on another workstation come back as conflicts. Closing reloads MParams and reports,
 * through a process-wide TimerSwitch, which timers this computer should run.
 */
#include "channels/ui/frmLogiesManager.h"

#include "channels/ChannelParams.h"
#include "channels/ChannelSettings.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/db/modBackup.h"
#include "core/settings/MParams.h"
#include "core/ui/modForms.h"
#include "core/util/modMathCrypto.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// One switch for the whole process, shared by every instance. It is empty until SetTimerSwitch
// sets it, and cmdClose_Click calls it only then.
frmLogiesManager::TimerSwitch& timerSwitch()
{
    static frmLogiesManager::TimerSwitch s;
    return s;
}

const QString kMismatch = QStringLiteral("Paswoorden komen niet overeen!");
const QString kUnreadable = QStringLiteral("niet leesbaar op deze werkpost");
const QString kThisPC = QStringLiteral("Deze computer gebruiken voor het automatisch opvragen van WEB reservaties");

// Which parameter each box edits; "" for a password confirmation.
const char* const kStardekkKeys[8] = {ChannelKeys::STARDEKK_STATION, ChannelKeys::STARDEKK_LOGIN, ChannelKeys::STARDEKK_PASSWORD, "",
                                      ChannelKeys::STARDEKK_HOTELID, ChannelKeys::STARDEKK_INTERVAL, ChannelKeys::STARDEKK_SERVER, ChannelKeys::WEB_DAYS};
// Index 2 is the password, 3 its confirmation.
const char* const kHotelsKeys[4] = {ChannelKeys::HOTELS_NL_SERVER, ChannelKeys::HOTELS_NL_LOGIN, ChannelKeys::HOTELS_NL_PASSWORD, ""};
// Indices 2 and 3 are the reservation password and its confirmation; 5 and 6 the XML password and
// its confirmation.
const char* const kBookingKeys[9] = {ChannelKeys::BOOKING_STATION,  ChannelKeys::BOOKING_LOGIN,    ChannelKeys::BOOKING_PASSWORD,
                                     "",                            ChannelKeys::BOOKING_XML_LOGIN, ChannelKeys::BOOKING_XML_PASSWORD,
                                     "",                            ChannelKeys::BOOKING_HOTEL_ID,  ChannelKeys::BOOKING_SERVER};

// The key goes into the box's "Tag" property; password boxes show masked text.
QLineEdit* box(QWidget* parent, const char* key, bool password = false)
{
    auto* e = new QLineEdit(parent);
    e->setProperty("Tag", QString::fromLatin1(key));
    if (password)
        e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(260);
    return e;
}
}  // namespace

void frmLogiesManager::SetTimerSwitch(TimerSwitch s) { timerSwitch() = std::move(s); }

frmLogiesManager::frmLogiesManager(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogiesManager"));
    setWindowTitle(QStringLiteral("Verbindings Parameters WEB"));
    auto* outer = new QVBoxLayout(this);
    TabStrip1 = new QTabWidget(this);
    outer->addWidget(TabStrip1);

    // The cast assumes into is a QVBoxLayout, which every call passes. The OK and Cancel buttons
    // are stored and connected by page, so each acts on its own page only.
    const auto buttons = [this](int page, QWidget* pic, QLayout* into, const QString& ok, const QString& cancel) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        cmdOK[page] = new QPushButton(ok, pic);
        cmdCancel[page] = new QPushButton(cancel, pic);
        row->addWidget(cmdOK[page]);
        row->addWidget(cmdCancel[page]);
        static_cast<QVBoxLayout*>(into)->addLayout(row);
        connect(cmdOK[page], &QPushButton::clicked, this, [this, page] { cmdOK_Click(page); });
        connect(cmdCancel[page], &QPushButton::clicked, this, [this, page] { cmdCancel_Click(page); });
    };

    // Page 0: the channel manager.
    Pic[0] = new QWidget(TabStrip1);
    {
        auto* v = new QVBoxLayout(Pic[0]);
        auto* f = new QFormLayout;
        for (int i = 0; i < 8; ++i)
            txtStardekk[i] = box(Pic[0], kStardekkKeys[i], i == 2 || i == 3);
        cmdThisPC[0] = new QPushButton(kThisPC, Pic[0]);
        auto* station = new QHBoxLayout;
        station->addWidget(txtStardekk[0]);
        // The station box sits in a row layout, so its label is given its buddy itself: Alt+Y
        // goes to the box and the "&" is no visible character.
        auto* stationLabel = new QLabel(QStringLiteral("S&ync-Station :"), Pic[0]);
        stationLabel->setBuddy(txtStardekk[0]);
        f->addRow(stationLabel, station);
        // Fills the station box with this computer's name.
        f->addRow(QString(), cmdThisPC[0]);
        f->addRow(QStringLiteral("&Login :"), txtStardekk[1]);
        f->addRow(QStringLiteral("&Paswoord :"), txtStardekk[2]);
        f->addRow(QStringLiteral("&Bevestig Paswoord :"), txtStardekk[3]);
        f->addRow(QStringLiteral("&HotelID :"), txtStardekk[4]);
        f->addRow(QStringLiteral("&Interval :"), txtStardekk[5]);
        f->addRow(QStringLiteral("&Url :"), txtStardekk[6]);
        f->addRow(QStringLiteral("&Dagen :"), txtStardekk[7]);
        // addRow with a string makes its own label, so the days label is found by its text, which
        // must match exactly.
        for (int i = 0; i < f->rowCount(); ++i)
            if (auto* l = qobject_cast<QLabel*>(f->itemAt(i, QFormLayout::LabelRole) ? f->itemAt(i, QFormLayout::LabelRole)->widget() : nullptr))
                if (l->text() == QLatin1String("&Dagen :"))
                    l->setToolTip(QStringLiteral("Aantal dagen voor synchonisatie met WEB"));
        txtStardekk[5]->setToolTip(QStringLiteral("Interval in minuten voor ophalen WEB reservaties"));
        txtStardekk[6]->setToolTip(QStringLiteral("bv. https://kanaalbeheer.example/plugins"));
        txtStardekk[7]->setToolTip(QStringLiteral("Aantal dagen vanaf heden voor volledige update Cubilis "));
        // Interval and days take whole numbers only.
        modForms::InstallNumericFilter(txtStardekk[5], modForms::WholeNumber);
        modForms::InstallNumericFilter(txtStardekk[7], modForms::WholeNumber);
        // Enter moves on to the next field.
        for (int i = 0; i < 8; ++i)
            connect(txtStardekk[i], &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        v->addLayout(f);
        v->addStretch();
        buttons(0, Pic[0], v, QStringLiteral("&Ok"), QStringLiteral("&Annuleren"));
        connect(cmdThisPC[0], &QPushButton::clicked, this, [this] { cmdThisPC_Click(0); });
    }
    // Page 1: Hotels.nl.
    Pic[1] = new QWidget(TabStrip1);
    {
        auto* v = new QVBoxLayout(Pic[1]);
        auto* f = new QFormLayout;
        for (int i = 0; i < 4; ++i)
            txtHotels_nl[i] = box(Pic[1], kHotelsKeys[i], i >= 2);
        txtHotels_nl[0]->setToolTip(QStringLiteral("bv. https://xml.hotels.example"));
        f->addRow(QStringLiteral("Url:"), txtHotels_nl[0]);
        f->addRow(QStringLiteral("Login:"), txtHotels_nl[1]);
        f->addRow(QStringLiteral("Paswoordr:"), txtHotels_nl[2]);
        f->addRow(QStringLiteral("Bevestig Paswoord:"), txtHotels_nl[3]);
        v->addLayout(f);
        v->addStretch();
        buttons(1, Pic[1], v, QStringLiteral("Ok"), QStringLiteral("Annuleren"));
    }
    // Page 2: Booking.com, a column for the reservations and one for the XML interface.
    Pic[2] = new QWidget(TabStrip1);
    {
        auto* v = new QVBoxLayout(Pic[2]);
        for (int i = 0; i < 9; ++i)
            txtBooking[i] = box(Pic[2], kBookingKeys[i], i == 2 || i == 3 || i == 5 || i == 6);
        // Booking.com's station can only be filled through the this-computer button; the channel
        // manager's can also be typed.
        txtBooking[0]->setReadOnly(true);
        txtBooking[1]->setMinimumWidth(160);
        txtBooking[4]->setMinimumWidth(160);
        txtBooking[8]->setToolTip(QStringLiteral("bv. https://xml.booking.example"));
        auto* top = new QFormLayout;
        top->addRow(QStringLiteral("Sync-Station"), txtBooking[0]);
        cmdThisPC[2] = new QPushButton(kThisPC, Pic[2]);
        top->addRow(QString(), cmdThisPC[2]);
        top->addRow(QStringLiteral("Hotel_id:"), txtBooking[7]);
        top->addRow(QStringLiteral("Url:"), txtBooking[8]);
        v->addLayout(top);
        auto* g = new QGridLayout;
        g->addWidget(new QLabel(QStringLiteral("Reservations"), Pic[2]), 0, 1);
        g->addWidget(new QLabel(QStringLiteral("XML"), Pic[2]), 0, 2);
        const QString rows[3] = {QStringLiteral("Login:"), QStringLiteral("Paswoordr:"), QStringLiteral("Bevestig Paswoord:")};
        for (int r = 0; r < 3; ++r) {
            g->addWidget(new QLabel(rows[r], Pic[2]), r + 1, 0);
            // Column 1 holds the reservation login, password and confirmation (boxes 1-3), column
            // 2 the XML ones (boxes 4-6).
            g->addWidget(txtBooking[1 + r], r + 1, 1);
            g->addWidget(txtBooking[4 + r], r + 1, 2);
        }
        v->addLayout(g);
        v->addStretch();
        buttons(2, Pic[2], v, QStringLiteral("Ok"), QStringLiteral("Annuleren"));
        connect(cmdThisPC[2], &QPushButton::clicked, this, [this] { cmdThisPC_Click(2); });
    }
    // The tab order is the page number that boxes, keyOf, LoadPage and save use.
    TabStrip1->addTab(Pic[0], QStringLiteral("Star&dekk"));
    TabStrip1->addTab(Pic[1], QStringLiteral("H&otels.nl"));
    TabStrip1->addTab(Pic[2], QStringLiteral("Boo&king.com"));

    // Leaving a box trims its text.
    for (int page = 0; page < 3; ++page) {
        int n = 0;
        // Trimming on editingFinished sets the text only when trimming changes something.
        QLineEdit** b = boxes(page, &n);
        for (int i = 0; i < n; ++i)
            connect(b[i], &QLineEdit::editingFinished, this, [e = b[i]] {
                if (e->text() != e->text().trimmed())
                    e->setText(e->text().trimmed());
            });
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdClose = new QPushButton(QStringLiteral("&Sluiten"), this);
    bottom->addWidget(cmdClose);
    outer->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Switching tabs reloads the page shown from the database, replacing anything typed on it
    // earlier and not saved.
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    // Page 0 is loaded now; the other pages load when their tab is first chosen.
    LoadPage(0);
}

void frmLogiesManager::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The dialog always opens on the first tab; the change of tab reloads page 0 through
    // currentChanged.
    if (TabStrip1->currentIndex() != 0)
        TabStrip1->setCurrentIndex(0);
}

void frmLogiesManager::done(int result)
{
    // The parameter cache sees what was saved however the window closes.
    MParams::LoadParams();
    QDialog::done(result);
}

QLineEdit** frmLogiesManager::boxes(int page, int* count) const
{
    // Any page other than 0 or 1 is treated as Booking.com. The counts 8, 4 and 9 are the sizes of
    // the arrays and key tables.
    QLineEdit* const* b = page == 0 ? txtStardekk : page == 1 ? txtHotels_nl : txtBooking;
    *count = page == 0 ? 8 : page == 1 ? 4 : 9;
    return const_cast<QLineEdit**>(b);
}

QString frmLogiesManager::keyOf(int page, int index) const
{
    const char* const* keys = page == 0 ? kStardekkKeys : page == 1 ? kHotelsKeys : kBookingKeys;
    return QString::fromLatin1(keys[index]);
}

void frmLogiesManager::failed(const QString& handler, int number, const QString& description)
{
    Global::HandlerError(objectName(), handler, number, description);
}

void frmLogiesManager::TabStrip1_Click(int index)
{
    LoadPage(index);
    TabStrip1->setCurrentIndex(index);
}

void frmLogiesManager::LoadPage(int page)
{
    // A page outside 0..2 is ignored.
    if (page < 0 || page > 2)
        return;
    ChannelSettings::Page loaded;
    try {
        // On a database error the boxes keep their text and m_loaded keeps the last page read.
        loaded = ChannelSettings::LoadPage(Database::Main(), page);
    } catch (const DbError& e) {
        failed(QStringLiteral("LoadPage"), e.number, e.description);
        return;
    }
    // This is the base that save's merge compares against, so it must be the state the boxes were
    // filled from.
    m_loaded[page] = loaded;
    int n = 0;
    QLineEdit** b = boxes(page, &n);
    for (int i = 0; i < n; ++i) {
        const QString key = keyOf(page, i);
        if (key.isEmpty())
            continue;
        // A key the page lacks leaves its box empty.
        b[i]->setText(loaded.values.value(key));
        // An empty box would look like no password at all.
        b[i]->setPlaceholderText(loaded.unreadable.contains(key) ? kUnreadable : QString());
    }
    // The confirmations start equal to their passwords.
    if (page == 0)
        txtStardekk[3]->setText(txtStardekk[2]->text());
    else if (page == 1)
        txtHotels_nl[3]->setText(txtHotels_nl[2]->text());
    else {
        txtBooking[3]->setText(txtBooking[2]->text());
        txtBooking[6]->setText(txtBooking[5]->text());
    }
}

bool frmLogiesManager::save(int page)
{
    int n = 0;
    QLineEdit** b = boxes(page, &n);
    // Boxes with an empty key, the confirmations, are left out of the save.
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < n; ++i) {
        const QString key = keyOf(page, i);
        if (!key.isEmpty())
            values.append({key, b[i]->text()});
    }
    QList<RowMerge::Conflict> held;
    try {
        // SavePage returns the conflicts it held back instead of storing them.
        held = ChannelSettings::SavePage(Database::Main(), m_loaded[page], values);
    } catch (const DbError& e) {
        failed(QStringLiteral("cmdOK_Click"), e.number, e.description);
        return false;
    } catch (const modMath::CryptError& e) {
        // Nothing was saved; the typing stays in the boxes.
        Msg::Box(QString::fromUtf8(e.what()), modBackup::ProgramName(), Msg::Ok, Msg::Critical);
        return false;
    }
    // Returning false keeps the dialog open.
    if (!held.isEmpty()) {
        // The rest is stored; the boxes another workstation changed too keep the typing, which
        // "Ok" again stores.
        Msg::Box(RowMerge::HeldMessage(QStringLiteral("de verbindingsparameters"), held), modBackup::ProgramName(), Msg::Ok, Msg::Warning);
        return false;
    }
    return true;
}

void frmLogiesManager::cmdOK_Click(int page)
{
    const QString title = modBackup::ProgramName();
    // On a mismatch here the confirmation keeps its text and focus goes to the password.
    // Booking.com's check below clears the confirmation.
    if (page == 0 || page == 1) {
        QLineEdit* pw = page == 0 ? txtStardekk[2] : txtHotels_nl[2];
        QLineEdit* confirm = page == 0 ? txtStardekk[3] : txtHotels_nl[3];
        if (confirm->text() != pw->text()) {
            Msg::Box(kMismatch, title, Msg::Ok, Msg::Critical);
            pw->setFocus();
            return;
        }
    } else if (page == 2) {
        if (txtBooking[3]->text() != txtBooking[2]->text()) {
            Msg::Box(QStringLiteral("Reservation ") + kMismatch, title, Msg::Ok, Msg::Critical);
            txtBooking[3]->clear();
            txtBooking[2]->setFocus();
            return;
        }
        if (txtBooking[6]->text() != txtBooking[5]->text()) {
            Msg::Box(QStringLiteral("XML ") + kMismatch, title, Msg::Ok, Msg::Critical);
            txtBooking[6]->clear();
            txtBooking[5]->setFocus();
            return;
        }
    }
    // The dialog closes only when the whole page was stored.
    if (save(page))
        accept();
}

// Cancel discards the typing on this page by reloading it; the dialog stays open.
void frmLogiesManager::cmdCancel_Click(int page) { LoadPage(page); }

void frmLogiesManager::cmdThisPC_Click(int page)
{
    // Only pages 0 and 2 have this button; any other page goes to Booking.com's station.
    QLineEdit* target = page == 0 ? txtStardekk[0] : txtBooking[0];
    target->setText(ChannelParams::ComputerName());
    // The button stays disabled for the life of the dialog; LoadPage does not enable it again.
    cmdThisPC[page]->setEnabled(false);
}

void frmLogiesManager::cmdClose_Click()
{
    // The cache is reloaded before asking which timers this computer's name should run.
    MParams::LoadParams();
    const ChannelSettings::Timers t = ChannelSettings::TimersFor(ChannelParams::ComputerName());
    // The switch gets the Booking.com flag first, then the channel manager's.
    if (timerSwitch())
        timerSwitch()(t.booking, t.stardekk);
    // reject ends in done, which loads the parameters once more.
    reject();
}
