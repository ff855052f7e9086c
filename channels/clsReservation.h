#pragma once
#include "channels/ChannelXml.h"
#include "channels/clsReservationRooms.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <optional>
#include <vector>

class Database;
class Recordset;

// A channel booking read from its file: guest, card, dates, rooms and extras. One reader takes
// the vocabularies of all three channels (channel manager, Booking.com, Hotels.nl).
class clsReservation {
public:
    // A group of rooms for the import window's tabs: the rooms sharing one RoomID.
    struct RoomGroup {
        qint64 ItemID = 0;  // the RoomID
        QString Text;       // the RoomType of the group's first room
        int x = 0;          // how many rooms
    };

    explicit clsReservation(Database& db);

    bool ExcludePartner = false;
    // The free-cage query (parameters :DagVan, :DagTot as "yyyy-mm-dd", :RoomType "*" for all),
    // and its variant that also leaves out partner dates.
    void SetSQLRooms(const QString& sql) { m_sqlRooms = sql; }
    void SetSQLRoomsNoPartner(const QString& sql) { m_sqlRoomsNoPartner = sql; }
    QString sSQLRooms() const { return ExcludePartner ? m_sqlRoomsNoPartner : m_sqlRooms; }
    QString sSQLRoomsNoPartner() const { return m_sqlRoomsNoPartner; }

    // The channel: "Stardekk", "Booking" or "Hotels.nl"; set before Load.
    QString HotelID;
    // Reads a booking element. Rooms and extras start empty and Lang "EN"; BookingNumber is kept
    // unless the element carries one. Unknown elements are told and logged; reading goes on.
    void Load(XmlNodePtr node);
    // Reads a booking as Load does, for a fetch, which reads many: what Load would tell in a box
    // (an element or attribute it does not know, a text it cannot read) is added to notes
    // instead, and the card is not looked up in the booking's row. The error log gets its lines
    // all the same.
    void Check(XmlNodePtr node, QStringList& notes);
    // The numbers of the booking read last that no booking can have (a negative or huge count of
    // persons, a negative or infinite amount), each named in Dutch; empty when all are possible.
    // A fetch refuses such a booking.
    const QStringList& ImpossibleNumbers() const { return m_impossible; }
    // The amounts of the booking read last that the reader could not convert (what each is for
    // and the text sent), each told with the conversion message while read. Such a booking is
    // never taken over with 0,00 in their place.
    const QStringList& UnreadAmounts() const { return m_unread; }

    double Commission = 0;
    QString Status = QStringLiteral("new");
    QString Name, FirstName;
    QString Lang = QStringLiteral("EN");
    QString Address, Zipcode, City, Country, Phone, Fax, Email;
    QDateTime Arrivaldate, Departuredate;
    // The expected arrival time of day; invalid when none was given.
    QTime Arrivaltime() const;
    QString Remarks;
    QString CCType, CCowner;
    // The card number, digits only.
    QString CCNumber() const;
    // The card code: the first 4 characters of the trimmed code.
    QString CCCode() const;
    // The card the booking's row keeps was sealed under a key this workstation does not have.
    bool CardUnreadable() const { return m_ccUnreadable; }
    QDateTime CCExpireDate;
    // The rooms keyed "R1", "R2", ... in the order added.
    const std::vector<std::pair<QString, std::shared_ptr<clsReservationRooms>>>& Rooms() const { return m_rooms; }
    clsReservationRooms* Room(const QString& key) const;
    const QList<clsReservationExtras>& Extras() const { return m_extras; }
    QString BookingNumber;
    int RoomCount() const { return static_cast<int>(m_rooms.size()); }
    // The booking's price: the sum of its rooms' totals.
    double TotalPrice() const;
    // Persons of all rooms: short "2A 0C 1B" or long "2 Adults, 1 Child" by Lang; "" for another
    // language.
    QString TotalPersons(bool shortForm) const;
    // Every room has a cage.
    bool AllRoomsReserved() const;
    QList<RoomGroup> RoomTypesCount() const;
    // The free cages for one room of the booking (sType, or every type with bAllRooms); the cages
    // chosen for its other rooms are left out. Throws DbError.
    Recordset ShowRooms(const QString& sType, bool bAllRooms, qint64 roomId) const;

    // What the readers of one fetch look up once for all its bookings: the cage type of a channel
    // room id, the country of a country code.
    struct Lookups {
        QHash<QString, QString> roomTypes, countries;
    };
    void SetLookups(Lookups* lookups) { m_lookups = lookups; }

    // The file the booking is stored in, by channel and booking number ("" when not valid).
    QString FileName() const;
    // The booking's own number as Load reads it from a booking element: the text of its "id"
    // child, or of the "bookingNumber" of its details (Hotels.nl); never an id of a room or of
    // anything else inside it. "" when it has none.
    static QString OwnNumber(XmlNodePtr booking);

    // Where the reader takes a card number or code from: a child of the guest ("personal" or
    // "customer") or of a "creditcard" element, by name without regard to case.
    struct CardElement {
        bool inCreditCard;  // a child of "creditcard", else of the guest
        const char* name;
        bool code;  // the verification code, else the number
    };
    static const QList<CardElement>& CardElements();
    // The card number and code of a booking document, as the reader would take them, cut out of
    // it: every element of CardElements() anywhere in the document is emptied (a guest's under
    // any parent, a card's under any "creditcard"). What remains may be stored.
    struct Card {
        QString number, code;
    };
    static Card TakeCard(XmlNodePtr root);

private:
    void readGeneral(XmlNodePtr node);
    void readDetails(XmlNodePtr node);
    void readPersonal(XmlNodePtr node);
    void readCard(XmlNodePtr node);
    void readBookingRoom(XmlNodePtr node);
    void readAccommodation(XmlNodePtr node);
    void roomDates(clsReservationRooms& room, const QString& name, const QString& text);
    void addRemark(const QString& text);
    // The first column the statement (on :pKey) reads for key, "" for none; through kept when given.
    QString lookUp(QHash<QString, QString>* kept, const QString& key, const char* sql);
    // A box, or a note while a fetch checks the booking.
    void tell(const QString& text, const QString& title);
    void unknown(const QString& name);
    void convertError(const QString& what);
    void cardFromRow();
    void addRoom(const QString& key, std::shared_ptr<clsReservationRooms> room);
    // "R" + the next room counter that no room has yet.
    QString nextRoomKey();
    // The number a channel wrote, as its amounts are read (ChannelText::AmountValue with the
    // channel's decimal sign).
    std::optional<double> numberIn(const QString& text, bool* ambiguous = nullptr) const;
    // Notes a count of persons or an amount that no booking can have.
    void checkCount(const QString& text, const char* what);
    void checkAmount(const QString& text, const char* what);
    // An amount of element (what it is for: what) through the one amount reader: an impossible
    // one is noted, one that does not convert is told and kept in UnreadAmounts(). Nothing for an
    // empty text or one not converted.
    std::optional<double> readAmount(const QString& element, const QString& text, const char* what);

    Database& m_db;
    QString m_sqlRooms, m_sqlRoomsNoPartner;
    QString m_ccNumber, m_ccCode;  // as read
    bool m_ccUnreadable = false;
    QString m_company;
    QDateTime m_bookingDate;
    QDateTime m_arrivalTime;  // as read: a time of day or a whole date-time
    int m_roomCounter = 0;
    std::vector<std::pair<QString, std::shared_ptr<clsReservationRooms>>> m_rooms;
    QList<clsReservationExtras> m_extras;
    Lookups* m_lookups = nullptr;
    QStringList* m_notes = nullptr;  // while Check reads
    QStringList m_impossible;
    QStringList m_unread;
};
