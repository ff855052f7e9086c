#pragma once
#include "core/util/OfficePackage.h"
#include "core/util/XmlTree.h"
#include "documents/LetterTable.h"

#include <QMap>
#include <functional>
#include <memory>

// A word-processor letter or document (.docx, or a .dotx template) filled in memory: placeholders
// replaced wherever Word split them over runs, tables put at their markers, form fields filled.
// Replacing works on the text of the body, the headers and the footers, field codes included.
class DocxLetter {
public:
    bool Open(const QString& path);
    QString ErrorText() const { return m_error; }

    // Replaces every occurrence of the placeholder (without regard to case) by the value and
    // answers how many there were. wholeWord: only where no letter or digit touches it. In the
    // value a tab is a tab and character 11, CR-LF or LF a line break.
    int Replace(const QString& placeholder, const QString& value, bool wholeWord = false);
    // Whether the text occurs (without regard to case).
    bool Contains(const QString& text) const;
    // Removes the first occurrence of the marker and puts the tables in its place (after its
    // paragraph, which goes when nothing else is left in it). False when there is no marker.
    bool InsertTables(const QString& marker, const QList<LetterTable>& tables);
    // Removes the first occurrence of a text; false when there is none.
    bool RemoveFirst(const QString& text);

    // The names of the legacy form fields, in document order.
    QStringList FormFieldNames() const;
    // Fills every form field: fill(name) answers its text, or nullopt to leave it; a table answer
    // (tables non-empty) replaces the field by that table.
    struct FieldValue {
        bool set = false;
        QString text;
        QList<LetterTable> tables;
    };
    void FillFormFields(const std::function<FieldValue(const QString& name)>& fill);

    // The text of the body, paragraphs on their own lines, cells separated by " | ", tabs as
    // tabs (for tests and previews).
    QString PlainText() const;
    // Writes the letter as a document (a template becomes a document).
    bool SaveAs(const QString& path);
    // Writes it as a new file in folder under name, or under name with the first free counter
    // from `from` on (never over another file); answers the path, or "" with *error.
    QString SaveNew(const QString& folder, const QString& name, FreeFile::Shape shape, QString* error, int from = 0);

private:
    struct Part {
        QString name;
        XmlTree tree;
    };
    std::vector<std::unique_ptr<Part>> m_parts;  // body first, then headers and footers
    OfficePackage m_package;
    QString m_error;
    QString m_w;  // the prefix of Word's namespace ("w")
    QString q(const QString& local) const;
    // The parts written back into the package, made a document.
    void toPackage();
    XmlNode* newElement(XmlNode* parent, int index, const QString& local);
    void insertTable(XmlNode* parent, int index, const LetterTable& table);
    // The width the body's text takes on the page, in twips.
    int textWidthTwips() const;
    void insertParagraph(XmlNode* parent, int index, const QString& text);
    void fillRun(XmlNode* run, const QString& text);
    // Splits a text element at tabs and line breaks into Word's tab and break elements.
    void splitText(XmlNode* t);
};
