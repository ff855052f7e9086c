#pragma once
#include "core/db/RowMerge.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class CPrinter;
class Database;

// Messages about a stay, written by the staff and handed over later, and the ready-made sample
// texts they are written from. A message is known by its own key (ID); several desks may show and
// change it at once, so every write compares with the message as the window read it and writes
// only what its user changed. The windows (the stay's messages, the overview and the samples)
// keep no rules of their own: they call these.
namespace StayMessages {

// --- Texts of the windows.
inline const QString kCaptionPrefix = QStringLiteral("Boodschappen : ");
inline const QString kDeleteQuestion = QStringLiteral("Ben je zeker");
inline const QString kDeleteTitle = QStringLiteral("Wissen Boodschap");
inline const QString kSamplesCaption = QStringLiteral("Voorbeeld Boodschappen");
// The title of the printed message, in the three languages of the guests.
inline const QString kPrintTitle = QStringLiteral("Boodschap - Message - Mitteilung");
// The grid's date-times and the printed ones.
inline const QString kGridTimeFormat = QStringLiteral("dd/MM/yy HH:mm");
inline const QString kPrintTimeFormat = QStringLiteral("dd-MMM-yyyy HH:mm");

struct Message {
    qint64 id = 0;
    qint64 resId = 0;
    qint64 rentId = 0;
    QDateTime created;
    QString createdBy;
    QString text;
    QDateTime delivered;  // invalid while pending
    QString deliveredBy;
    bool atCheckout = false;
    // The fields a save may change (Message, AtCheckout, Delivered, DeliveredBy) as read: what
    // the next save compares with.
    QVariantMap read;
    bool IsDelivered() const { return delivered.isValid(); }
};
// The fields of a message that a save compares, as the window read them.
QStringList ReadFields();

// The messages of one stay in the order they were written; those handed over only when asked.
// Throws DbError.
QList<Message> List(Database& db, qint64 resId, qint64 rentId, bool includeDelivered);

// Writes a new empty message of the stay by user at now and answers its ID; 0, writing nothing,
// when the stay is no longer stored in that reservation (deleted or moved at another desk). A
// message of the stay written in the same second already keeps its moment: the new one takes the
// next free second. Throws DbError.
qint64 Add(Database& db, qint64 resId, qint64 rentId, const QString& user, const QDateTime& now);
// The message as stored now; none when it is gone. Throws DbError.
std::optional<Message> Find(Database& db, qint64 id);

// What a save of one message did. Each save is one write transaction that holds the message
// while it compares: a field typed over what was read is written only while the read value is
// still stored; a field another desk changed meanwhile keeps that desk's value (a conflict);
// a message deleted meanwhile is not written again (gone).
struct Saved {
    RowMerge::Outcome outcome;
    std::optional<Message> now;  // the message as stored after the save (none when gone)
};
// What was typed for a message: its text and check-out mark.
struct Typed {
    QString text;
    bool atCheckout = false;
};
// A change saved by its author: when text or mark is written, the author and the moment become
// those of the change. Throws DbError.
Saved SaveChange(Database& db, const Message& m, const Typed& typed, const QString& user, const QDateTime& now);
// The text and the check-out mark as they stand, author and moment kept (leaving a message for
// another). Throws DbError.
Saved StoreText(Database& db, const Message& m, const Typed& typed);
// Hands the message over (Delivered now, by user) in one transaction with the text typed, when
// given (as StoreText). Nothing is handed over when typed text was held back. A message another
// desk handed over meanwhile keeps that hand-over (a conflict). Throws DbError.
Saved Deliver(Database& db, const Message& m, const std::optional<Typed>& typed, const QString& user, const QDateTime& now);
// Deletes the message when it is still stored as read; one another desk changed meanwhile is
// kept (the conflicts name what changed there). Throws DbError.
RowMerge::Outcome Delete(Database& db, const Message& m);

// A message's text as it is kept: blanks trimmed and the empty lines at its end removed.
QString CleanText(const QString& text);
// What closing the window stores: the message shown gets its cleaned text unless that leaves
// nothing (then its stored text stays), compared as StoreText does (cleaning alone never counts
// as a change over another desk's text); the messages the window made itself (own) that are still
// without text go; another desk's empty message, still being written there, stays. A failing
// clean-up of the empty ones is logged, not shown. Throws DbError for the rest.
Saved CloseStay(Database& db, qint64 resId, qint64 rentId, const Message* shown, const QString& shownText, const QList<qint64>& own);
// "Nieuw" on a stay that is gone.
inline const QString kStayGone = QStringLiteral(
    "Dit verblijf werd intussen op een andere werkpost gewist of naar een andere reservatie verplaatst; er werd geen nieuwe "
    "boodschap gemaakt.");

// --- What the windows tell their user when another desk changed or deleted a message.
// "de boodschap van 11/12/2026 09:00", with " (Kooi 1)" when a cage is given.
QString Which(const QDateTime& created, const QString& cage = QString());
// The fields another desk changed, each with what is stored there now, and what became of this
// desk's action (tail).
QString ChangedElsewhere(const QString& which, const QList<RowMerge::Conflict>& conflicts, const QString& tail);
// The message was deleted at another desk.
QString GoneMessage(const QString& which);
// The tails of ChangedElsewhere.
inline const QString kTypedHeld =
    QStringLiteral("Uw tekst werd niet bewaard en staat nog op het scherm; bewaart u opnieuw, dan wordt hij toch bewaard.");
inline const QString kNotDelivered = QStringLiteral("De boodschap werd hier niet overhandigd.");
inline const QString kNotRevoked = QStringLiteral("De overhandiging werd hier niet teruggenomen.");
inline const QString kNotDeleted = QStringLiteral("De boodschap werd niet gewist.");

// A sample inserted into the text being written: it and a line break replace the selection
// [selStart, selEnd). Answers the new text; caret gets the place right after the insertion.
QString InsertSample(const QString& text, int selStart, int selEnd, const QString& sample, int* caret);

// --- Sample texts (tblShortMessages).
struct Sample {
    qint64 id = 0;
    QString text;
};
// Every sample, sorted by its text. Throws DbError.
QList<Sample> Samples(Database& db);
// What a save of a sample did: the sample's ID (0 when none is stored) and, when another desk
// changed or deleted it meanwhile, what to tell the user (nothing was written; the typing stays).
struct SampleSaved {
    qint64 id = 0;
    QString held;
};
// Stores a sample's text cleaned (as a message): a new sample (id 0) with text is added, an
// existing one changed, an existing one left empty deleted, a new empty one not stored. An
// existing one is written (or deleted) only while its text as read (read; none: as stored) is
// still stored. Throws DbError.
SampleSaved SaveSample(Database& db, qint64 id, const QString& text, const std::optional<QString>& read = std::nullopt);
// Deletes a sample while its text as read (read; none: as stored) is still stored; answers what
// another desk changed meanwhile (then it stays) or that it is gone. Throws DbError.
RowMerge::Outcome DeleteSample(Database& db, qint64 id, const std::optional<QString>& read = std::nullopt);
// How the samples window names a sample in its messages.
inline const QString kSampleNamed = QStringLiteral("dit voorbeeld");
// The position line of the samples window: "Lijst (2/5)", or "Lijst" without samples.
QString SamplePosition(int row, int count);

// --- Printing.
// One printed message: to whom, in which cage, written when, and its text.
struct Printed {
    QString persons;
    QString cage;
    QDateTime created;
    QString text;
};
// Prints the messages on the printer object, each under the three-language title with the print
// time, or several on one page under one title when together. Prepares the portrait page and the
// left margin (LEFT_MARGIN millimetres) and ends the document. The caller chooses the printer.
void Print(CPrinter& printer, const QList<Printed>& messages, bool together, const QDateTime& now);
}
