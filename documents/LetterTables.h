#pragma once
#include "core/db/RowMerge.h"
#include "core/settings/clsParam.h"
#include "documents/LetterData.h"
#include "documents/LetterTable.h"

#include <QDate>
#include <functional>

class DocxLetter;

// The tables of the letters: the stays of a reservation with their prices, its other extras,
// its stays as a plain list, its animals and a customer's history. The builders answer the
// tables; the routines named after the markers put them into a letter (doc may be null: then
// only the total is worked out).
namespace modHotel {
// The marker the room tables look for (without regard to case).
inline constexpr char RoomTableMarker[] = "RoomDetailsTableparam";

// The priced room table (and the extras table when the reservation asks for the detail) at the
// room marker; answers the total of its lines and extras as the editor counts it (to the cent). With a discount the letter's
// "DiscountTotalParam" becomes the discount-included text, moved to the end of the data.
double GetRoomDetailsTableParam(DocxLetter* doc, qint64 resId, LetterData& data);
// The extras not tied to a stay as a table; answers their sum (0 and no rows when none).
double GetHireDetailsTableParam1bis(qint64 resId, LetterTable& table);
// One table per reservation of the customer (Key: reservation ID, Value: its number) under its
// number; answers the grand total. Without a room marker nothing is inserted and 0 answered;
// without a document (a Rich Text letter) only the grand total is worked out.
double GetHistoryTableParam(DocxLetter* doc, const QList<clsParam>& reservations);
// The stays of the reservation one per row, without merging.
void GetRoomListTableParam(DocxLetter* doc, qint64 resId);
// The animals of the reservation's stays, with the columns DOC_LAYOUT asks for.
void GetAnimalDetailsTableParam(DocxLetter* doc, qint64 resId);

// The builders behind them.
LetterTable RoomDetailsTable(qint64 resId, double discount, double& total);
LetterTable HistoryTable(qint64 resId, const QString& resNum, double& total);
LetterTable RoomListTable(qint64 resId);
LetterTable AnimalDetailsTable(qint64 resId, int docLayout);
// DOC_LAYOUT as a number; 0 when empty or not a number.
int DocLayout();
// DOC_LAYOUT as stored now (what the layout window shows and compares with). Throws DbError.
QString StoredDocLayout(Database& db);
// Stores DOC_LAYOUT typed over the value read while that is still stored (a parameter without a
// row gets one); when another desk stored another layout meanwhile nothing is written and the
// conflict is answered. Throws DbError.
RowMerge::Outcome StoreDocLayout(Database& db, const QString& typed, const QString& read);

// One room of the channel booking shown in the channel import window, for the letter that
// refuses it ("REJECT"). Everything in it came from the channel.
struct ChannelBookingRoom {
    QString roomType;
    QString persons;  // the booking's persons ("2 Adults, 1 Child")
    QDate arrival, departure;
    double rate = 0;
};
// Where the rooms come from (the import window, plugged in by the wiring); none without one.
void SetChannelBookingRooms(std::function<QList<ChannelBookingRoom>()> provider);
// The channel booking table at the room marker.
void GetRoomDetailsTableParam1(DocxLetter* doc);
LetterTable ChannelBookingTable(const QList<ChannelBookingRoom>& rooms);
}
