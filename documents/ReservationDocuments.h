#pragma once
#include "documents/DocxLetter.h"

#include <QList>
#include <QString>
#include <QStringList>

class Recordset;

// The documents of a reservation: the files of its own folder under "Documents" in the
// program's base folder, and the document templates of "sjablonen" that make new ones.
namespace ReservationDocuments {
// The folder that holds every reservation's documents folder.
QString DocumentsRoot();
// A text made safe as one file or folder name: no path separators, no characters that file
// systems refuse, no "." or ".."; "_" when nothing is left.
QString SafeFileName(const QString& name);
// The documents folder of a reservation number, always a folder directly inside DocumentsRoot;
// empty when the number is empty.
QString FolderFor(const QString& resNum);
// The names of the normal files in the folder, sorted.
QStringList ListFiles(const QString& folder);
// Copies files into the folder (made when missing), replacing copies of the same name; answers
// the names copied and in *failed the files that could not be copied.
QStringList AddFiles(const QString& folder, const QStringList& files, QStringList* failed = nullptr);
// Deletes a file of the folder (the name may hold no path); false when it could not.
bool DeleteFile(const QString& folder, const QString& name);
// Removes the folder when it holds nothing.
void RemoveWhenEmpty(const QString& folder);
}

// One entry of the documents window's "Nieuw" menu: a template made once for the reservation,
// or once per stay on a coded cage.
class clsTemplates {
public:
    QString TemplatePath;
    qint64 ResID = 0;
    qint64 RentID = 0;
    QString SaveAs;
    int Index = 0;
    QString Language;

    // The menu caption: SaveAs, with "_" and the language when there is one.
    QString Caption() const { return Language.isEmpty() ? SaveAs : SaveAs + u'_' + Language; }
    // Makes the document from the template with its form fields filled, saves it in the
    // reservation's documents folder, opens it and adds its name to the list. Answers the file
    // name, empty when nothing was made (the user was told why).
    QString PrintDoc(QStringList& list);
    // The text of a form field of that name (the key: the name less its last four characters,
    // "_" read as a blank). Card fields are never filled.
    DocxLetter::FieldValue SetFormFieldValue(const QString& fieldName);
    // A base name not yet used in the folder: BaseName, else BaseName(1), BaseName(2), ...
    static QString GetUniqueFileName(const QString& folder, const QString& baseName);
    // The template folder "sjablonen" in the program's base folder.
    static QString TemplateFolder();
    // The entries of the templates for a reservation, in menu order.
    static QList<clsTemplates> Entries(qint64 resId);

private:
    struct Records;
    std::shared_ptr<Records> m_records;  // while a document is made
};
