#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CPrinter;
class Database;

// Messages about a stay, written by the staff and handed over later, and the ready-made sample
// texts they are written from. A message is known within its stay by the moment it was written
// or last changed (Created, to the second). The windows (the stay's messages, the overview and
// the samples) keep no rules of their own: they call these.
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
    qint64 resId = 0;
    qint64 rentId = 0;
    QDateTime created;
    QString createdBy;
    QString text;
    QDateTime delivered;  // invalid while pending
    QString deliveredBy;
    bool atCheckout = false;
    bool IsDelivered() const { return delivered.isValid(); }
};

// The messages of one stay in the order they were written; those handed over only when asked.
// Throws DbError.
QList<Message> List(Database& db, qint64 resId, qint64 rentId, bool includeDelivered);

// Writes a new empty message of the stay by user at now and answers its Created. A message of
// the stay written in the same second already is not overwritten: the new one takes the next
// free second, so every message keeps a moment of its own. Throws DbError.
QDateTime Add(Database& db, qint64 resId, qint64 rentId, const QString& user, const QDateTime& now);
// A change saved by its author: the text, the check-out mark, the author and the moment become
// those of the change. Answers the message's new Created. Throws DbError.
QDateTime SaveChange(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& text, bool atCheckout,
                     const QString& user, const QDateTime& now);
// The text and the check-out mark written as they stand, author and moment kept (leaving a
// message for another). Throws DbError.
void StoreText(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& text, bool atCheckout);
// Hands the message over: Delivered now, by user. Answers the rows changed. Throws DbError.
int Deliver(Database& db, qint64 resId, qint64 rentId, const QDateTime& created, const QString& user, const QDateTime& now);
// Deletes the message. Throws DbError.
void Delete(Database& db, qint64 resId, qint64 rentId, const QDateTime& created);

// A message's text as it is kept: blanks trimmed and the empty lines at its end removed.
QString CleanText(const QString& text);
// What closing the window stores: the message shown gets its cleaned text unless that leaves
// nothing (then its stored text stays), and every message of the stay without text goes. A
// failing clean-up of the empty ones is logged, not shown. Throws DbError for the rest.
void CloseStay(Database& db, qint64 resId, qint64 rentId, const QDateTime& shownCreated, const QString& shownText);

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
// Stores a sample's text cleaned (as a message): a new sample (id 0) with text is added, an
// existing one changed, an existing one left empty deleted, a new empty one not stored. Answers
// the sample's ID, 0 when none is stored. Throws DbError.
qint64 SaveSample(Database& db, qint64 id, const QString& text);
void DeleteSample(Database& db, qint64 id);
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
