#pragma once
#include "core/util/FreeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// An Office Open XML package (.docx, .dotx, .xlsx, .xltx): a zip of parts, each part a file
// with a name such as "word/document.xml", and the part "[Content_Types].xml" that says what
// each part is. The whole package is held in memory: open it, read and replace parts as bytes,
// and write it as a new package. Nothing in a package is ever run; part names never become
// paths on disk.
//
//     OfficePackage pkg;
//     if (!pkg.Open(templatePath)) report(pkg.ErrorText());
//     QByteArray xml = pkg.Part(u"word/document.xml"_s);
//     ... edit xml (see XmlTree) ...
//     pkg.SetPart(u"word/document.xml"_s, xml);
//     pkg.MakeDocument();                    // a .dotx/.xltx template becomes a .docx/.xlsx
//     if (!pkg.SaveAs(outPath)) report(pkg.ErrorText());
class OfficePackage {
public:
    static constexpr const char* ContentTypesPart = "[Content_Types].xml";

    // Reads the package at the path (or from bytes); false with ErrorText when it is not a
    // readable zip, a part is damaged, or it has no "[Content_Types].xml".
    bool Open(const QString& path);
    bool OpenData(const QByteArray& zip);
    // Writes the package as a new zip file, "[Content_Types].xml" first, replacing the file only
    // once it is whole; false with ErrorText when it cannot be written.
    bool SaveAs(const QString& path);
    // Writes it as a new file in folder under name, or under name with the first free counter
    // from `from` on: never over another file. Answers the path; "" with ErrorText.
    QString SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape, int from = 0);
    // The package as zip bytes.
    QByteArray Data() const;

    // The part names, in the package's order.
    QStringList Parts() const;
    bool HasPart(const QString& name) const;
    // The bytes of a part; empty when there is no such part.
    QByteArray Part(const QString& name) const;
    // Replaces a part, or adds it at the end when new (give a new part its content type).
    void SetPart(const QString& name, const QByteArray& bytes);
    void RemovePart(const QString& name);

    // The content type of a part: its override, else the default of its extension; empty when
    // neither is declared.
    QString ContentType(const QString& name) const;
    // Declares an override content type for one part (name without or with leading "/").
    void SetContentType(const QString& name, const QString& type);
    // Turns a word-processor or spreadsheet template into a document of the same kind by
    // changing the main part's content type; a document stays as it is. A macro template's
    // macros are left out (with the relationships and types naming them): the document made is
    // a plain one, and nothing of a template is ever run.
    void MakeDocument();

    // The frame of a new spreadsheet: content types, relationships and the workbook part naming
    // the sheets (xl/worksheets/sheet1.xml …) and xl/styles.xml; extra goes into the workbook
    // after its sheets (defined names, calculation settings). The sheets and styles are the
    // caller's parts.
    void SetWorkbookFrame(const QStringList& sheetNames, const QString& extra = QString());

    QString ErrorText() const { return m_error; }

    // Whether the bytes are well-formed XML; the parser's message in *error when not.
    static bool IsWellFormedXml(const QByteArray& xml, QString* error = nullptr);

private:
    struct Entry {
        QString name;
        QByteArray bytes;
    };
    int indexOf(const QString& name) const;
    bool fail(const QString& text);
    // Removes the macro parts, the relationships naming them and their content types.
    void dropMacros();
    QList<Entry> m_parts;
    QString m_error;
};
