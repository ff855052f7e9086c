#pragma once
#include "channels/XmlFiles.h"
#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The channel import tests' booking files: a file in the xml folder with its tblXmlFiles row.
namespace ImportFixture {
inline void StoreBooking(Database& db, const QString& file, const QByteArray& xml, int state = XmlFiles::kNew)
{
    QFile f(QDir(XmlFiles::Folder()).filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    XmlFiles::Insert(db, file);
    db.Execute(QStringLiteral("UPDATE tblXmlFiles SET State = :s WHERE FileName = :f"), {{QStringLiteral(":s"), state}, {QStringLiteral(":f"), file}});
}

// A stored booking file as it is on disk; empty when it is not there.
inline QByteArray ReadBooking(const QString& file)
{
    QFile f(QDir(XmlFiles::Folder()).filePath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a stored booking file anew, as a fetch that received a modification does.
inline void RewriteBooking(const QString& file, const QByteArray& xml)
{
    QFile f(QDir(XmlFiles::Folder()).filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
}
}
