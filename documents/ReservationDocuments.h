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
// A file added to the folder: where it came from and its name in the folder. copied is false for
// a file that already stood in the folder itself, under whatever path it was picked (nothing was
// copied, so nothing is an original).
struct Added {
    QString source;
    QString name;
    bool copied = true;
};
// Copies files into the folder (made when missing), each under a name of its own there: a name
// that is taken gets a counter ("scan (2).pdf"), so no file of the folder is replaced. Answers
// the files added and in *failed the files that could not be copied, with in *why in Dutch why
// (a copy not written whole is not left in the folder).
QList<Added> AddFiles(const QString& folder, const QStringList& files, QStringList* failed = nullptr, QStringList* why = nullptr);
// Deletes the originals of the files that were copied, each only while its copy is still in the
// folder, another file than the original with the same bytes; answers the originals that stay.
QStringList DeleteOriginals(const QString& folder, const QList<Added>& added);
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
    // A base name not yet used in the folder: BaseName when no file has it (with any extension),
    // else BaseName with the counter after the highest of BaseName(1), BaseName(2), ...
    static QString GetUniqueFileName(const QString& folder, const QString& baseName);
    // The counter GetUniqueFileName puts after BaseName (0: none).
    static int UniqueFileCounter(const QString& folder, const QString& baseName);
    // The template folder "sjablonen" in the program's base folder.
    static QString TemplateFolder();
    // The entries of the templates for a reservation, in menu order.
    static QList<clsTemplates> Entries(qint64 resId);

private:
    struct Records;
    std::shared_ptr<Records> m_records;  // while a document is made
};
