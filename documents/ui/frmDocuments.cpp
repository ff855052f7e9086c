/*
 * Lists the files of one reservation's documents folder, sorted, and acts on them through
 * ReservationDocuments. Files can be opened with the desktop's program, deleted after a question
 * per file, copied in, or made from clsTemplates entries. Init must run first: it sets the
 * reservation ID and the folder every action uses. Before it, the folder is empty, so opening and
 * adding do nothing. Making, deleting and adding documents check the reservations write right
 * first. When the window closes with an empty list, the folder is handed to RemoveWhenEmpty.
 */
#include "documents/ui/frmDocuments.h"
#include "core/app/CUser.h"
#include "core/app/Rights.h"

#include "core/app/DesktopOpen.h"
#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/modTempDB.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The title for the message boxes when the application has no name set.
QString programName()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? u"TavoDierenHotel"_s : n;
}
}

frmDocuments::frmDocuments(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmDocuments"_s);
    setWindowTitle(u"Documenten"_s);
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    mnuNew = menuBar->addMenu(u"&Nieuw"_s);
    mnuNew->setObjectName(u"mnuNew"_s);
    mnuOpen = menuBar->addAction(u"&Openen"_s);
    mnuOpen->setObjectName(u"mnuOpen"_s);
    mnuRemove = menuBar->addAction(u"&Verwijderen"_s);
    mnuRemove->setObjectName(u"mnuRemove"_s);
    mnuAdd = menuBar->addAction(u"&Toevoegen"_s);
    mnuAdd->setObjectName(u"mnuAdd"_s);
    mnuClose = menuBar->addAction(u"&Sluiten"_s);
    mnuClose->setObjectName(u"mnuClose"_s);
    layout->setMenuBar(menuBar);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setSortingEnabled(true);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(List1);
    // The hidden placeholder takes position 0 of mnuTemplate, so the template actions Init adds
    // start at position 1. The menu stays hidden until Init finds template files.
    auto* separator = mnuNew->addAction(u"-"_s);
    separator->setVisible(false);
    mnuTemplate << separator;
    mnuNew->menuAction()->setVisible(false);
    connect(mnuOpen, &QAction::triggered, this, &frmDocuments::OpenSelected);
    connect(mnuRemove, &QAction::triggered, this, &frmDocuments::cmdDelete_Click);
    connect(mnuAdd, &QAction::triggered, this, &frmDocuments::chooseFiles);
    connect(mnuClose, &QAction::triggered, this, &frmDocuments::CloseWindow);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            openEntry(item->text());
    });
}

void frmDocuments::Init(qint64 resId, const QString& resNum)
{
    m_resId = resId;
    m_folder = ReservationDocuments::FolderFor(resNum);
    setWindowTitle(resNum.isEmpty() ? u"Documenten"_s : u"Documenten - "_s + resNum);
    RefreshList();
    // Each action keeps its template's path in its data and calls back with the entry's Index, not
    // its position in the menu.
    m_templates = clsTemplates::Entries(resId);
    for (const clsTemplates& t : std::as_const(m_templates)) {
        QAction* a = mnuNew->addAction(t.Caption());
        a->setObjectName(u"mnuTemplate_%1"_s.arg(t.Index));
        a->setData(t.TemplatePath);
        const int index = t.Index;
        connect(a, &QAction::triggered, this, [this, index] { mnuTemplate_Click(index); });
        mnuTemplate << a;
    }
    // A template file without an entry (a per-cage template on a reservation without coded
    // cages) still shows the menu.
    mnuNew->menuAction()->setVisible(!QDir(clsTemplates::TemplateFolder()).entryList({u"*.dot*"_s}, QDir::Files).isEmpty());
}

void frmDocuments::RefreshList()
{
    List1->clear();
    List1->addItems(ReservationDocuments::ListFiles(m_folder));
}

void frmDocuments::mnuTemplate_Click(int index)
{
    if (!WriteRight::Check({RightCode::RESERVATIONS}, windowTitle()))
        return;
    // Linear search by Index; an index without an entry does nothing. PrintDoc gets every name now
    // listed. A non-empty answer is added unless a case-insensitive match is already in the list.
    for (clsTemplates& t : m_templates)
        if (t.Index == index) {
            QStringList names;
            for (int i = 0; i < List1->count(); ++i)
                names << List1->item(i)->text();
            const QString made = t.PrintDoc(names);
            if (!made.isEmpty() && List1->findItems(made, Qt::MatchFixedString).isEmpty())
                List1->addItem(made);
            return;
        }
}

void frmDocuments::openEntry(const QString& name)
{
    // Before Init, or for an empty name, nothing is opened.
    if (m_folder.isEmpty() || name.isEmpty())
        return;
    if (!DesktopOpen::OpenFile(QDir(m_folder).filePath(name)))
        Msg::Info(u"Het document \"%1\" kan niet geopend worden: er is geen programma voor dit bestandstype.\nHet staat in %2."_s
                      .arg(name, QDir::toNativeSeparators(m_folder)),
                  windowTitle());
}

void frmDocuments::OpenSelected()
{
    // A lone file opens whether or not it is selected. With more files, only the selected ones
    // open, one after another.
    if (List1->count() == 0)
        return;
    if (List1->count() == 1) {
        openEntry(List1->item(0)->text());
        return;
    }
    for (QListWidgetItem* item : List1->selectedItems())
        openEntry(item->text());
}

void frmDocuments::cmdDelete_Click()
{
    if (List1->count() == 0 || !WriteRight::Check({RightCode::RESERVATIONS}, windowTitle()))
        return;
    bool refused = false;
    // The document as its question names it, taken before the question: the file of that name in
    // the folder shown goes, whatever the list holds by the time of the answer.
    struct Shown {
        QString folder;
        QString name;
    };
    // The folder is captured with the name, so a delete that follows a long-open question still
    // acts on the folder the question was about.
    const auto shownItem = [this](const QListWidgetItem* item) { return Shown{m_folder, item->text()}; };
    const auto remove = [this, &refused](const Shown& shown) {
        // Asked again at the delete: the question may have stood open while the right went.
        refused = !WriteRight::Check({RightCode::RESERVATIONS}, windowTitle());
        if (refused)
            return false;
        if (!ReservationDocuments::DeleteFile(shown.folder, shown.name)) {
            Global::HandlerError(windowTitle(), u"cmdDelete_Click"_s, 0,
                                 u"Het document \"%1\" kan niet gewist worden."_s.arg(shown.name));
            return false;
        }
        // Only list items with exactly that name (case-sensitive) go, and only while the window
        // still shows the same folder.
        if (shown.folder == m_folder)
            qDeleteAll(List1->findItems(shown.name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        return true;
    };
    const auto deselect = [this](const Shown& shown) {
        if (shown.folder == m_folder)
            for (QListWidgetItem* item : List1->findItems(shown.name, Qt::MatchFixedString | Qt::MatchCaseSensitive))
                item->setSelected(false);
    };
    const auto question = [](const QString& name) { return u"Wissen document :\r\n"_s + name + u"\r\nBen je zeker?"_s; };
    if (List1->count() == 1) {
        const Shown shown = shownItem(List1->item(0));
        if (Msg::Box(question(shown.name), programName(), Msg::Ok | Msg::Cancel, Msg::Question)
            == Msg::Ok)
            remove(shown);
        return;
    }
    // Every answer except Cancel either removes the item or deselects it. The selection therefore
    // shrinks on each pass, and the loop ends when nothing is selected.
    for (;;) {
        const QList<QListWidgetItem*> selected = List1->selectedItems();
        if (selected.isEmpty())
            return;
        QListWidgetItem* item = nullptr;
        // Scanning the list in its shown, sorted order, rather than selectedItems' order, makes
        // the questions come in the order the user sees.
        for (int i = 0; i < List1->count() && !item; ++i)
            if (List1->item(i)->isSelected())
                item = List1->item(i);
        const Shown shown = shownItem(item);
        const auto answer = Msg::Box(question(shown.name), programName(),
                                     Msg::Yes | Msg::No | Msg::Cancel, Msg::Question);
        if (answer == Msg::Yes) {
            // A file that cannot go is deselected, so the loop ends; refused, nothing more goes.
            if (!remove(shown)) {
                if (refused)
                    return;
                deselect(shown);
            }
        } else if (answer == Msg::No) {
            deselect(shown);
        } else {
            return;
        }
    }
}

void frmDocuments::chooseFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, u"Kies het toe te voegen bestand"_s, modTempDB::GetSpecialFolder(modTempDB::CSIDL_PERSONAL),
        u"All Files (*.*);;Text Files (*.txt *.doc *.docx);;Outlook Files (*.msg *.htm *.html);;"
        "Picture Files (*.bmp *.dib *.gif *.jpg *.wmf *.emf)"_s);
    if (!files.isEmpty())
        AddDocuments(files);
}

void frmDocuments::AddDocuments(const QStringList& files)
{
    if (files.isEmpty() || m_folder.isEmpty() || !WriteRight::Check({RightCode::RESERVATIONS}, windowTitle()))
        return;
    QStringList failed, why;
    // What was copied, taken before the question: only those originals may go.
    const QList<ReservationDocuments::Added> added = ReservationDocuments::AddFiles(m_folder, files, &failed, &why);
    for (const ReservationDocuments::Added& a : added) {
        bool present = false;
        // The case-insensitive comparison keeps a name already listed, in any case, from being
        // listed twice.
        for (int i = 0; i < List1->count() && !present; ++i)
            present = List1->item(i)->text().toUpper() == a.name.toUpper();
        if (!present)
            List1->addItem(a.name);
    }
    if (!failed.isEmpty()) {
        why.removeDuplicates();
        Msg::Info(u"Deze bestanden konden niet toegevoegd worden:\r\n"_s + failed.join(u"\r\n"_s) + u"\r\n\r\n"_s + why.join(u"\r\n"_s),
                  windowTitle());
    }
    // The originals question is asked only when at least one file was actually copied; its default
    // answer is No.
    if (std::none_of(added.begin(), added.end(), [](const ReservationDocuments::Added& a) { return a.copied; }))
        return;
    if (Msg::Box(u"Originelen wissen?"_s, programName(), Msg::Yes | Msg::No, Msg::Question,
                 Msg::No)
        != Msg::Yes)
        return;
    // An original that cannot go stays where it is, as the desktop's own delete would leave it.
    ReservationDocuments::DeleteOriginals(m_folder, added);
}

void frmDocuments::CloseWindow()
{
    // CloseWindow handles the empty folder itself and sets m_closing, so closeEvent does not
    // repeat it. A close from the title bar reaches only closeEvent.
    if (List1->count() == 0)
        ReservationDocuments::RemoveWhenEmpty(m_folder);
    m_closing = true;
    close();
}

void frmDocuments::closeEvent(QCloseEvent* event)
{
    if (!m_closing && List1->count() == 0)
        ReservationDocuments::RemoveWhenEmpty(m_folder);
    QDialog::closeEvent(event);
}

void frmDocuments::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter open the current item rather than the selection. Esc closes through
    // CloseWindow, Delete runs the delete, and every other key goes to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (List1->currentItem())
            openEntry(List1->currentItem()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        CloseWindow();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        cmdDelete_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
