#pragma once
#include <QString>
#include <QStringList>

// The connection parameters of the three booking channels (tblParams) and the names the channels
// go by in files, rows and catalogues.
namespace ChannelKeys {
inline constexpr char STARDEKK_STATION[] = "STARDEKK_STATION";
inline constexpr char STARDEKK_LOGIN[] = "STARDEKK_LOGIN";
inline constexpr char STARDEKK_PASSWORD[] = "STARDEKK_PASSWORD";
inline constexpr char STARDEKK_HOTELID[] = "STARDEKK_HOTELID";
inline constexpr char STARDEKK_INTERVAL[] = "STARDEKK_INTERVAL";
inline constexpr char STARDEKK_SERVER[] = "STARDEKK_SERVER";
inline constexpr char WEB_DAYS[] = "WEB_DAYS";
inline constexpr char WEB_LAST_GET[] = "WEB_LAST_GET";
inline constexpr char HOTELS_NL_LOGIN[] = "HOTELS_NL_LOGIN";
inline constexpr char HOTELS_NL_PASSWORD[] = "HOTELS_NL_PASSWORD";
inline constexpr char HOTELS_NL_SERVER[] = "HOTELS_NL_SERVER";
inline constexpr char BOOKING_STATION[] = "BOOKING_STATION";
inline constexpr char BOOKING_HOTEL_ID[] = "BOOKING_HOTEL_ID";
inline constexpr char BOOKING_LOGIN[] = "BOOKING_LOGIN";
inline constexpr char BOOKING_PASSWORD[] = "BOOKING_PASSWORD";
inline constexpr char BOOKING_XML_LOGIN[] = "BOOKING_XML_LOGIN";
inline constexpr char BOOKING_XML_PASSWORD[] = "BOOKING_XML_PASSWORD";
inline constexpr char BOOKING_SERVER[] = "BOOKING_SERVER";
}

// Channel names: clsReservation.HotelID and the catalogue providers.
namespace ChannelNames {
inline constexpr char Stardekk[] = "Stardekk";
inline constexpr char Booking[] = "Booking";
inline constexpr char HotelsNl[] = "Hotels.nl";
inline constexpr char HotelsNlProvider[] = "Hotels_nl";
}

namespace ChannelParams {
// True for the keys that hold a channel password.
bool IsPasswordKey(const QString& key);
// The cached value of a channel parameter; a password comes back in clear (it is stored sealed).
QString Value(const QString& key);
// Whether this workstation may log in to a channel with its stored password (key): false when the
// password is stored sealed under a card key this workstation lacks, for a login with the empty
// text that comes out would be refused, or taken for another account. Then nothing is fetched or
// sent with it: the user is told why once per session (UnreadablePasswordMessage), and every
// attempt leaves a line in the error log (where: the caller).
bool PasswordUsable(const QString& key, const QString& where);
// The Dutch message for the channel of password key.
QString UnreadablePasswordMessage(const QString& key);
// Starts a new session: the next unreadable password is told again.
void ForgetToldPasswords();
// What a parameter is stored as: a password is sealed (modMath::EncryptText), others as they are.
QString StoredForm(const QString& key, const QString& value);
// The workstation's name (COMPUTERNAME, else the host name).
QString ComputerName();
}
