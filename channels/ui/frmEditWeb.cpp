/*
 * A dialog that edits the three texts of the hotel's site in three plain-text boxes. The texts are
 * loaded from CustomerWeb's file when the dialog is built and written back on every way out:
 * upload, Close, Esc or the close box. Upload saves first and then opens frmUpdateWeb on the same
 * file, so what is sent is what was saved. A save that fails tells the user and keeps the dialog
 * open with the typing in place.
 */
#include "channels/ui/frmEditWeb.h"

#include "channels/ui/frmUpdateWeb.h"
#include "core/app/MessageService.h"
#include "core/util/FreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmEditWeb::frmEditWeb(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmEditWeb"_s);
    setWindowTitle(u"Edit My Web"_s);
    auto* outer = new QVBoxLayout(this);
    // Dutch names of the languages. The index order (Dutch, English, French) is the one LoadTexts
    // and SaveTexts use for Text1.
    const char* captions[3] = {"Nederlands", "Engels", "Frans"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(captions[i]), this);
        Text1[i] = new QPlainTextEdit(this);
        Text1[i]->setObjectName(u"Text1_%1"_s.arg(i));
        // Tab moves focus to the next box instead of typing a tab into the text.
        Text1[i]->setTabChangesFocus(true);
        Label1[i]->setBuddy(Text1[i]);
        outer->addWidget(Label1[i]);
        outer->addWidget(Text1[i], 1);
    }
    auto* row = new QHBoxLayout;
    cmdUpload = new QPushButton(u"Upload to &Web"_s, this);
    cmdUpload->setObjectName(u"cmdUpload"_s);
    cmdClose = new QPushButton(u"&Close"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    row->addWidget(cmdUpload);
    row->addStretch();
    row->addWidget(cmdClose);
    outer->addLayout(row);
    resize(520, 460);
    connect(cmdUpload, &QPushButton::clicked, this, [this] { cmdUpload_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // By default the upload window runs modally through exec.
    runUpdate = [](frmUpdateWeb& w) { w.exec(); };
    LoadTexts();
}

void frmEditWeb::LoadTexts()
{
    const QString path = CustomerWeb::TextsPath();
    // The site number is read with the texts and kept, so SaveTexts writes it back unchanged.
    const CustomerWeb::Texts t = CustomerWeb::ReadTexts(path, CustomerWeb::Current().siteNumber);
    if (t.unreadable) {
        // Kept aside before a save replaces it, beside (never over) a copy kept before.
        const QFileInfo file(path);
        const QString name = file.fileName() + u".onleesbaar"_s;
        QString kept = QDir(file.absolutePath()).filePath(name);
        QString error;
        // When an identical copy already exists, kept keeps that name and the message points to
        // it. An empty result from Copy means no copy could be made, and error holds the reason.
        if (!FreeFile::SameContent(path, kept))
            kept = FreeFile::Copy(path, file.absolutePath(), name, FreeFile::Shape::Spaced, &error);
        Msg::Box(kept.isEmpty() ? u"Het bestand %1 kon niet gelezen worden. Er kon geen kopie van bewaard worden: %2"_s.arg(path, error)
                                : u"Het bestand %1 kon niet gelezen worden. Een kopie staat in %2."_s.arg(path, kept),
                 windowTitle(), Msg::Ok, Msg::Warning);
    }
    // The boxes are filled even after an unreadable file, with whatever ReadTexts returned.
    m_siteNumber = t.siteNumber;
    Text1[0]->setPlainText(t.dutch);
    Text1[1]->setPlainText(t.english);
    Text1[2]->setPlainText(t.french);
}

bool frmEditWeb::SaveTexts()
{
    CustomerWeb::Texts t;
    t.siteNumber = m_siteNumber;
    t.dutch = Text1[0]->toPlainText();
    t.english = Text1[1]->toPlainText();
    t.french = Text1[2]->toPlainText();
    QString error;
    if (CustomerWeb::WriteTexts(CustomerWeb::TextsPath(), t, &error))
        return true;
    Msg::Box(error, windowTitle(), Msg::Ok, Msg::Warning);
    return false;
}

void frmEditWeb::cmdUpload_Click()
{
    // Nothing is uploaded unless the file was written, so the upload never sends stale texts.
    if (!SaveTexts())
        return;
    frmUpdateWeb w(CustomerWeb::TextsPath(), this);
    runUpdate(w);
}

void frmEditWeb::cmdClose_Click()
{
    // When the save fails, the dialog stays open.
    if (SaveTexts())
        accept();
}

// Esc and the close box keep the texts too: nothing typed is lost.
void frmEditWeb::reject()
{
    // When the save fails, the dialog stays open here too, unlike QDialog's own reject.
    if (SaveTexts())
        QDialog::reject();
}
