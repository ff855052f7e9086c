#pragma once
#include "core/db/RowMerge.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The memos of the planning board's days (tblDateMemo): one text per day, the day its key.
// Several desks keep them at once, so a change or a delete compares with the memo as the window
// read it (see RowMerge). Every write asks the right on the memos inside it.
namespace DateMemos {

struct Memo {
    QDate day;
    QString text;
};
// Every memo, newest day first. Throws DbError.
QList<Memo> List(Database& db);
// Adds the memo of day. Throws DbError (DbErr::DuplicateKey when the day has one already).
void Add(Database& db, const QDate& day, const QString& text);
// Changes the memo of day to text in one write transaction while read is still stored; a memo
// another desk changed meanwhile keeps that desk's text (a conflict), one deleted meanwhile is
// not written again (gone). Throws DbError.
RowMerge::Outcome Change(Database& db, const QDate& day, const QString& text, const QString& read);
// Deletes the memo of day while it is still stored as read; one another desk changed meanwhile
// stays (the conflicts name its text now). Throws DbError.
RowMerge::Outcome Delete(Database& db, const QDate& day, const QString& read);
// "de memo van 10/12/2026": the memo as the messages name it.
QString Named(const QDate& day);
}
