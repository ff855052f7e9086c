#pragma once
#include "core/app/DesktopOpen.h"
#include "core/util/OfficePackage.h"
#include "documents/LetterTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtTest>

// For tests of letters and documents: what the program hands to the desktop is recorded and
// nothing is really opened; letters go to a documents folder of the test's own.
class DesktopRecorder {
public:
    explicit DesktopRecorder(const QString& documentsFolder)
    {
        DesktopOpen::SetLauncher({[this](const QUrl& url) {
                                      opened << url.toString();
                                      return true;
                                  },
                                  [this](const QString& program, const QStringList& arguments) {
                                      opened << (QStringList{program} + arguments).join(u' ');
                                      return true;
                                  }});
        DesktopOpen::SetDocumentsFolder(documentsFolder);
    }
    ~DesktopRecorder()
    {
        DesktopOpen::SetLauncher({});
        DesktopOpen::SetDocumentsFolder(QString());
    }
    DesktopRecorder(const DesktopRecorder&) = delete;
    DesktopRecorder& operator=(const DesktopRecorder&) = delete;

    // One line each: the URL opened, or the program and its arguments joined by blanks.
    QStringList opened;
};

// Writes a word-processor template whose body is the given WordprocessingML ("w:" prefix).
inline void WriteDocxTemplate(const QString& path, const QString& bodyXml)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    OfficePackage pkg;
    QVERIFY(pkg.OpenData(LetterTemplates::MakeTemplate({QStringLiteral("x")})));
    pkg.SetPart(QStringLiteral("word/document.xml"),
                (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>")
                 + bodyXml + QStringLiteral("<w:sectPr/></w:body></w:document>"))
                    .toUtf8());
    QVERIFY(pkg.SaveAs(path));
}
