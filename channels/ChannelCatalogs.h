#pragma once
#include "channels/ChannelHttp.h"

#include <QByteArray>
#include <QString>

class Database;

// The channels' room and rate catalogues (tblWEBRoomTypes, tblWEBRatesTypes), fetched by
// "Sychroniseren met Web" of the cage-type and rate-type windows. A provider's rooms are replaced
// in one transaction, and only by an answer that holds the expected list: anything else keeps
// the catalogue as it was. Each item is held once: a store waits for another desk's store of the
// catalogues (a lock between workstations), and an item the answer repeats is stored once.
namespace ChannelCatalogs {

enum class Rooms { Stardekk, HotelsNl, Booking };

// The request documents.
QString StardekkRequestXml(const QString& hotelId, const QString& login, const QString& password);
QString BookingRequestXml(const QString& login, const QString& password);
QString HotelsNlRequestXml(const QString& login, const QString& password);

// Stores the rooms of one answer; false (catalogue unchanged, the reason told) when the answer is
// no XML or lacks the list. window names the window in message titles. Throws DbError.
bool ReadRooms(Database& db, Rooms channel, const QByteArray& answer, const QString& window);
// Stores the rates of an answer of the channel manager: a known rate is renamed, a new one added,
// none removed. Throws DbError.
bool ReadRates(Database& db, const QByteArray& answer, const QString& window);

// Fetch and store; never throw (errors are told and logged). True when the catalogue was renewed.
bool SyncWithStardekk(Database& db, const QString& window, const ChannelHttp::Progress& progress = {});
bool SyncWithHotelsNl(Database& db, const QString& window, const ChannelHttp::Progress& progress = {});
bool SyncWithBookingDotCom(Database& db, const QString& window, const ChannelHttp::Progress& progress = {});
bool SyncRatesWithStardekk(Database& db, const QString& window, const ChannelHttp::Progress& progress = {});
}
