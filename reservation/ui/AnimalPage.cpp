#include "reservation/ui/AnimalPage.h"

#include "core/db/AsShown.h"

#include "core/app/Global.h"
#include "core/ui/GlobalApp.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "core/settings/ParamCatalog.h"
#include "relations/AnimalEdit.h"
#include "relations/Pickers.h"
#include "relations/clsAnimals.h"
#include "relations/ui/AnimalForm.h"
#include "reservation/ReservationEditor.h"
#include "reservation/StayAnimals.h"
#include "reservation/SuiteCard.h"
#include "reservation/ui/frmDeleteAnimalData.h"
#include "stays/BookingWrite.h"
#include "stays/StayAnimalLinks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString kWindow = u"frmRes"_s;

// The question before deleting what another desk changed on this page (what: "het dier \"Max\""),
// the changed fields named as the page shows them; true for "Ja".
bool askDelete(Database& db, const QString& what, QList<RowMerge::Conflict> changed)
{
    for (RowMerge::Conflict& c : changed)
        c.stored = AnimalEdit::ShownValue(db, c.field, c.stored);
    return Msg::Box(RowMerge::DeleteQuestion(what, changed, AnimalEdit::FieldLabel), u"Wissen"_s, Msg::Yes | Msg::No, Msg::Warning, Msg::No)
           == Msg::Yes;
}

AnimalPage::DialogRunner& dialogRunner()
{
    static AnimalPage::DialogRunner r;
    return r;
}
AnimalPage::SuiteCardExporter& exporter()
{
    static AnimalPage::SuiteCardExporter e;
    return e;
}
QString dbMessage(const DbError& e) { return u"%1: %2"_s.arg(e.number).arg(e.description); }
}

void AnimalPage::SetDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }
void AnimalPage::SetSuiteCardExporter(SuiteCardExporter e) { exporter() = std::move(e); }

AnimalPage::AnimalPage(ReservationEditor& editor, QWidget* parent) : QWidget(parent), m_ed(editor)
{
    setObjectName(u"AnimalPage"_s);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(u"Kooi"_s, this));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    left->addWidget(TreeView1);
    outer->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    AnimalForm::Options o;
    Form = new AnimalForm(o, this);
    Form->SetWindowName(kWindow);
    right->addWidget(Form, 1);
    auto* buttons = new QHBoxLayout;
    cmdSearchAnimal = new QPushButton(u"&Zoeken"_s, this);
    cmdSearchAnimal->setObjectName(u"cmdSearchAnimal"_s);
    cmdDeleteAnimal = new QPushButton(u"Wissen"_s, this);
    cmdDeleteAnimal->setObjectName(u"cmdDeleteAnimal"_s);
    cmdResetAnimal = new QPushButton(u"Reset"_s, this);
    cmdResetAnimal->setObjectName(u"cmdResetAnimal"_s);
    cmdSuiteCard = new QPushButton(this);
    cmdSuiteCard->setObjectName(u"cmdSuiteCard"_s);
    cmdSuiteCard->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdSuiteCard->setToolTip(u"Suitekaart"_s);
    for (QPushButton* b : {cmdSearchAnimal, cmdDeleteAnimal, cmdResetAnimal, cmdSuiteCard})
        buttons->addWidget(b);
    buttons->addStretch();
    right->addLayout(buttons);
    outer->addLayout(right, 3);

    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!m_building && current && current != m_CurrentNode)
            TreeView1_NodeClick(current);
    });
    // The check marks carry nothing of their own: a click on one acts as a click on its node.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (m_building)
            return;
        m_building = true;
        node->setCheckState(0, StayAnimals::IsAnimalKey(NodeKey(node)) ? Qt::Checked : Qt::Unchecked);
        m_building = false;
        TreeView1->setCurrentItem(node);
    });
    connect(Form, &AnimalForm::changesChanged, this, [this] { LockAnimalFields(false); });
    connect(cmdSearchAnimal, &QPushButton::clicked, this, [this] { cmdSearchAnimal_Click(); });
    connect(cmdDeleteAnimal, &QPushButton::clicked, this, [this] { cmdDeleteAnimal_Click(); });
    connect(cmdResetAnimal, &QPushButton::clicked, this, [this] { cmdResetAnimal_Click(); });
    connect(cmdSuiteCard, &QPushButton::clicked, this, [this] { cmdSuiteCard_Click(); });
    ClearAnimalFields();
    cmdSearchAnimal->setEnabled(false);
    LockAnimalFields(true);
}

AnimalPage::~AnimalPage() = default;

QString AnimalPage::NodeKey(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toString() : QString(); }

void AnimalPage::setNode(QTreeWidgetItem* node, const QString& key, const QString& text, bool ticked)
{
    const bool was = m_building;
    m_building = true;
    node->setData(0, Qt::UserRole, key);
    node->setText(0, text);
    if (node->parent())
        node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_building = was;
}

qint64 AnimalPage::stayOf(const QTreeWidgetItem* node) const
{
    return node && node->parent() ? StayAnimals::LeadingNumber(NodeKey(node->parent())) : 0;
}

QString AnimalPage::stayAnimalType(qint64 rentId) const
{
    for (const clsItemsInReservation& i : m_ed.m_cItemsInReservation)
        if (i.RentID == rentId)
            return i.AnimalType;
    return QString();
}

void AnimalPage::ShowAnimalPic()
{
    QCoreApplication::processEvents();
    if (Form->TabStripAnimal)
        Form->PicAnimalTab->setCurrentIndex(Form->TabStripAnimal->currentIndex());
    m_ed.GetAnimalCountForPolice(m_ed.m_ResID);
    LoadAnimalTree();
    QCoreApplication::processEvents();
    Form->FillTypes();
}

void AnimalPage::LoadAnimalTree()
{
    m_building = true;
    TreeView1->clear();
    m_CurrentNode = nullptr;
    m_building = false;
    ClearAnimalFields();
    cmdSearchAnimal->setEnabled(false);
    try {
        const QList<StayAnimals::Stay> tree = StayAnimals::Tree(m_ed.db(), m_ed.m_cItemsInReservation);
        m_building = true;
        for (const StayAnimals::Stay& s : tree) {
            auto* top = new QTreeWidgetItem(TreeView1);
            setNode(top, s.key, s.text, false);
            for (const StayAnimals::Node& n : s.children)
                setNode(new QTreeWidgetItem(top), n.key, n.text, n.ticked);
            top->setExpanded(true);
        }
        TreeView1->setCurrentItem(nullptr);
        m_building = false;
    } catch (const DbError& e) {
        m_building = false;
        Msg::Box(dbMessage(e), kWindow + u": LoadAnimalTree"_s);
    }
    LockAnimalFields(true);
}

void AnimalPage::ClearAnimalFields()
{
    Form->ClearFields();
    cmdDeleteAnimal->setEnabled(false);
    cmdResetAnimal->setEnabled(false);
    if (m_CurrentAnimal)
        m_CurrentAnimal->SetOriginalToBlank();
}

void AnimalPage::LockAnimalFields(bool lock)
{
    if (!lock)
        cmdResetAnimal->setEnabled(Form->Changes().Any());
    Form->LockFields(lock);
}

void AnimalPage::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    try {
        if (Form->Changes().Any() && m_CurrentNode) {
            // An animal that could not be stored keeps its node and its typed data.
            if (!SaveAnimalData()) {
                TreeView1->setCurrentItem(m_CurrentNode);
                return;
            }
            if (m_CurrentNode->text(0).isEmpty())
                m_CurrentNode->setText(0, u"???"_s);
        }
        const QString key = NodeKey(node);
        if (!node->parent()) {
            ClearAnimalFields();
            cmdSearchAnimal->setEnabled(false);
            m_CurrentNode = nullptr;
            LockAnimalFields(true);
            return;
        }
        m_CurrentNode = node;
        m_CurrentAnimal = std::make_unique<clsAnimals>(m_ed.db());
        const qint64 id = StayAnimals::IsAnimalKey(key) ? StayAnimals::AnimalIdOfKey(key) : 0;
        const bool found = m_CurrentAnimal->LoadData(id);
        m_CurrentAnimalID = id;
        clsAnimalData& current = m_CurrentAnimal->AnimalData();
        clsAnimalData& loaded = m_CurrentAnimal->OriginalAnimalData;
        if (StayAnimals::IsAnimalKey(key)) {
            // An animal deleted at another desk since the tree was read stays that animal: its
            // save finds it gone and says so, never adding it again.
            if (!found)
                current.AnimalID = loaded.AnimalID = id;
            current.AnimalOwnFood = loaded.AnimalOwnFood = StayAnimals::OwnFoodOfKey(key);
            m_CurrentAnimal->LinkRead = loaded.AnimalOwnFood;
            cmdDeleteAnimal->setEnabled(true);
        } else {
            current.AnimalOwnFood = loaded.AnimalOwnFood = 0;
            cmdDeleteAnimal->setEnabled(false);
            if (MParams::GetParam(QString::fromLatin1(ParamKey::CAGE_UNIQUE_ANIMALTYPE)) == u"YES"_s) {
                const qint64 rentId = stayOf(node);
                for (const clsItemsInReservation& i : m_ed.m_cItemsInReservation)
                    if (i.RentID == rentId)
                        current.AnimalTypeID = loaded.AnimalTypeID = i.AnimalTypeID;
            }
        }
        ShowAnimalData();
        cmdSearchAnimal->setEnabled(true);
        LockAnimalFields(false);
    } catch (const DbError& e) {
        Msg::Box(dbMessage(e), kWindow + u": TreeView1_NodeClick"_s);
    }
}

void AnimalPage::ShowAnimalData()
{
    if (!m_CurrentAnimal)
        return;
    // An animal picked by a search for an open place is compared with as stored, as a clicked one.
    Form->ShowAnimal(m_CurrentAnimal->OriginalAnimalData, m_CurrentAnimalID != 0 || m_CurrentAnimal->OriginalAnimalData.AnimalID != 0);
    cmdResetAnimal->setEnabled(false);
}

AnimalPage::Saving AnimalPage::writeAnimal()
{
    Saving s;
    if (!m_CurrentAnimal || !m_CurrentNode)
        return s;
    const QString key = NodeKey(m_CurrentNode);
    if (StayAnimals::IsAnimalKey(key)) {
        s.animalId = StayAnimals::AnimalIdOfKey(key);
        s.ownFood = StayAnimals::OwnFoodOfKey(key);
    }
    if (Form->Changes().Any()) {
        clsAnimalData& d = m_CurrentAnimal->AnimalData();
        Form->ReadInto(d, true);
        d.OwnerID = m_ed.m_CustID;
        s.animal = m_CurrentAnimal->Write();
        if (s.animal->outcome.gone)
            return s;
        s.animalId = s.animal->stored.AnimalID;
        s.ownFood = d.AnimalOwnFood;
    }
    // A record that could not be stored has no key to link.
    if (s.animalId != 0)
        s.link = StayAnimals::WriteLink(m_ed.db(), stayOf(m_CurrentNode), s.animalId, s.ownFood, m_CurrentAnimal->LinkRead);
    return s;
}

void AnimalPage::becomeOpenPlace()
{
    setNode(m_CurrentNode, QString(), stayAnimalType(stayOf(m_CurrentNode)), false);
    // The place is empty now: what is typed next is a new animal, never the one taken out.
    m_CurrentAnimal = std::make_unique<clsAnimals>(m_ed.db());
    ClearAnimalFields();
}

bool AnimalPage::takeSaved(const Saving& s)
{
    if (!m_CurrentNode || !m_CurrentAnimal)
        return true;
    clsAnimalData& current = m_CurrentAnimal->AnimalData();
    const QString name = current.AnimalName.trimmed().isEmpty() ? u"???"_s : current.AnimalName.trimmed();
    if (s.animal && s.animal->outcome.gone) {
        becomeOpenPlace();
        Msg::Box(AnimalEdit::GoneMessage(name), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return true;
    }
    QList<RowMerge::Conflict> held;
    QString broken;
    if (s.animal) {
        m_CurrentAnimal->Take(*s.animal);
        held = s.animal->outcome.conflicts;
        broken = s.animal->outcome.broken;
    }
    if (s.link && s.link->outcome.gone) {
        // The animal itself is kept (with what was written of it); the stay no longer has it.
        becomeOpenPlace();
        Msg::Box(AnimalEdit::LinkGoneMessage(name), u"Bewaren"_s, Msg::Ok, Msg::Warning);
        return true;
    }
    clsAnimalData& loaded = m_CurrentAnimal->OriginalAnimalData;
    if (s.link) {
        // The own food as stored now; a flag held back stays as typed.
        held += s.link->outcome.conflicts;
        loaded.AnimalOwnFood = s.link->stored;
        if (s.link->outcome.conflicts.isEmpty())
            current.AnimalOwnFood = s.link->stored;
        m_CurrentAnimal->LinkRead = s.link->stored;
    }
    if (current.AnimalID != 0)
        setNode(m_CurrentNode, StayAnimals::AnimalKey(current.AnimalOwnFood, current.AnimalID), current.AnimalName, true);
    cmdResetAnimal->setEnabled(false);
    cmdDeleteAnimal->setEnabled(current.AnimalID != 0);
    // What is stored is what the fields are compared with from now on; what was held back stays
    // as typed and still counts as changed.
    Form->ShowSaved(current, loaded);
    if (held.isEmpty() && broken.isEmpty())
        return true;
    Msg::Box(AnimalEdit::ConflictMessage(m_ed.db(), name, held, broken), u"Bewaren"_s, Msg::Ok, Msg::Warning);
    return false;
}

bool AnimalPage::SaveAnimalData()
{
    Saving s;
    try {
        BookingWrite guard(m_ed.db());
        s = writeAnimal();
        guard.Commit();
    } catch (const DbError& e) {
        reportSaveFailure(e);
        return false;
    }
    return takeSaved(s);
}

void AnimalPage::reportSaveFailure(const DbError& e)
{
    // The typed data stays on the page, still marked changed, so nothing is lost.
    Global::LogDbError(e, kWindow + u": SaveAnimalData"_s);
    // A link the stay refuses says why in words; an engine's error comes with its number.
    const bool refused = dynamic_cast<const StayAnimalLinks::Refused*>(&e) != nullptr;
    Msg::Box(u"Het dier kon niet bewaard worden; de gegevens staan nog op het scherm.\n"_s + (refused ? e.description : dbMessage(e)),
             u"Bewaren"_s, Msg::Ok, Msg::Critical);
    Global::SetStatusText(u"Bewaren"_s, u"Fout"_s);
}

bool AnimalPage::HasTyping() const { return m_CurrentNode && Form->Changes().Any(); }

void AnimalPage::SaveOnHeaderSave()
{
    m_headerSave.reset();
    if (!m_CurrentNode)
        return;
    try {
        m_headerSave = writeAnimal();
    } catch (DbError& e) {
        Global::LogDbError(e, kWindow + u": SaveAnimalData"_s);
        e.description = u"Het dier kon niet bewaard worden: "_s + e.description;
        throw;
    }
}

bool AnimalPage::AfterHeaderSave(bool committed)
{
    if (!m_headerSave)
        return true;
    const Saving s = *m_headerSave;
    m_headerSave.reset();
    // Rolled back: nothing was written, and the typed data is still marked changed.
    if (!committed || !m_CurrentNode)
        return true;
    if (!takeSaved(s))
        return false;
    m_CurrentNode = nullptr;
    // The fields stay in view but take no more edits until a node is clicked again: an edit
    // typed now would belong to no node and be lost.
    cmdSearchAnimal->setEnabled(false);
    cmdDeleteAnimal->setEnabled(false);
    cmdResetAnimal->setEnabled(false);
    Form->LockFields(true);
    return true;
}

bool AnimalPage::saveTypingFirst()
{
    if (!m_CurrentNode || !Form->Changes().Any())
        return true;
    if (!SaveAnimalData())
        return false;
    if (m_CurrentNode->text(0).isEmpty())
        m_CurrentNode->setText(0, u"???"_s);
    return true;
}

void AnimalPage::cmdSearchAnimal_Click()
{
    if (!m_CurrentNode || !m_CurrentAnimal)
        return;
    // What was typed for the animal in this place is stored before another animal takes it.
    if (!saveTypingFirst())
        return;
    const qint64 rentId = stayOf(m_CurrentNode);
    QList<qint64> shown;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* stay = TreeView1->topLevelItem(i);
        for (int c = 0; c < stay->childCount(); ++c)
            if (const QString k = NodeKey(stay->child(c)); StayAnimals::IsAnimalKey(k))
                shown << StayAnimals::AnimalIdOfKey(k);
    }
    try {
        // The stay's animals beyond the places the tree shows are not offered either.
        for (const qint64 id : StayAnimalLinks::AnimalsIn(m_ed.db(), rentId))
            if (!shown.contains(id))
                shown << id;
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdSearchAnimal_Click"_s);
        return;
    }
    const std::optional<qint64> chosen = Pickers::ChooseAnimal(m_ed.m_CustID, shown);
    if (!chosen || !m_CurrentNode)
        return;
    const QString key = NodeKey(m_CurrentNode);
    const int ownFood = StayAnimals::IsAnimalKey(key) ? StayAnimals::OwnFoodOfKey(key) : 0;
    try {
        // The place's animal makes way for the chosen one, both or neither; the chosen one still
        // as the search showed it.
        BookingWrite guard(m_ed.db());
        if (const QString refused = Pickers::CheckAnimal(m_ed.db(), *chosen, m_ed.m_CustID); !refused.isEmpty())
            throw StayAnimalLinks::Refused(refused);
        int food = ownFood;
        if (StayAnimals::IsAnimalKey(key)) {
            // The place's own-food flag goes to the chosen animal, as another desk set it meanwhile.
            const RowMerge::Outcome o = StayAnimals::DeleteLink(m_ed.db(), rentId, StayAnimals::AnimalIdOfKey(key), ownFood);
            if (!o.conflicts.isEmpty()) {
                const QVariant now = o.conflicts.first().stored;
                food = now.toLongLong() != 0 || now.toBool() ? 1 : 0;
                StayAnimals::DeleteLink(m_ed.db(), rentId, StayAnimals::AnimalIdOfKey(key));
            }
        }
        StayAnimals::InsertLink(m_ed.db(), rentId, *chosen, food);
        guard.Commit();
    } catch (const StayAnimalLinks::Refused& e) {
        Msg::Box(e.description, u"Zoeken"_s, Msg::Ok, Msg::Warning);
        return;
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdSearchAnimal_Click"_s);
        return;
    }
    try {
        m_CurrentAnimal = std::make_unique<clsAnimals>(m_ed.db());
        m_CurrentAnimal->LoadData(*chosen);
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdSearchAnimal_Click"_s);
    }
    m_CurrentAnimal->AnimalData().AnimalOwnFood = m_CurrentAnimal->OriginalAnimalData.AnimalOwnFood = ownFood;
    m_CurrentAnimal->LinkRead = ownFood;
    ShowAnimalData();
    setNode(m_CurrentNode, StayAnimals::AnimalKey(ownFood, *chosen), m_CurrentAnimal->AnimalData().AnimalName, true);
    cmdDeleteAnimal->setEnabled(false);
}

void AnimalPage::cmdDeleteAnimal_Click()
{
    if (!m_CurrentNode)
        return;
    const qint64 rentId = stayOf(m_CurrentNode);
    const QString key = NodeKey(m_CurrentNode);
    int links = 0;
    QList<qint64> linked;  // the stays the animal is in as the dialog offers its deletion
    try {
        if (StayAnimals::IsAnimalKey(key)) {
            linked = clsAnimals::LinkedStays(m_ed.db(), StayAnimals::AnimalIdOfKey(key));
            links = int(linked.size());
        }
    } catch (const DbError& e) {
        Global::LogDbError(e, kWindow + u": cmdDeleteAnimal_Click"_s);
        links = 2;  // unknown: the record is not offered for deletion
    }
    const AnimalShown shown = animalShown(StayAnimals::IsAnimalKey(key) ? StayAnimals::AnimalIdOfKey(key) : 0);
    frmDeleteAnimalData dlg(Global::GetMainForm() ? Global::GetMainForm() : window());
    dlg.Init(m_CurrentNode->parent()->text(0), m_CurrentNode->text(0), links);
    if (dialogRunner())
        dialogRunner()(dlg);
    else
        dlg.exec();
    if (dlg.result() != QDialog::Accepted || dlg.m_Clearmode == 0)
        return;
    // A save while the dialog was open (the editor left and back) may have let go of the place:
    // the place the dialog named is found again.
    if (!m_CurrentNode)
        m_CurrentNode = nodeOf(rentId, key);
    if (!m_CurrentNode) {
        Msg::Box(u"Deze plaats werd intussen opnieuw ingelezen en staat niet meer zo in de lijst; er werd niets gewist."_s, u"Wissen"_s,
                 Msg::Ok, Msg::Warning);
        return;
    }
    // Taken out of the stay, the animal keeps its data: what was typed for it is stored first.
    if (dlg.m_Clearmode == 1 && !saveTypingFirst())
        return;
    try {
        if (StayAnimals::IsAnimalKey(key)) {
            const qint64 animalId = StayAnimals::AnimalIdOfKey(key);
            if (dlg.m_Clearmode == 1 && !deleteLinkAsRead(rentId, animalId, shown))
                return;
            else if (dlg.m_Clearmode == 2 && !deleteAnimalAsRead(animalId, linked, shown))
                return;
        }
    } catch (const AsShown::Refused& e) {
        Msg::Box(e.message, u"Wissen"_s, Msg::Ok, Msg::Warning);
        return;
    } catch (const DbError& e) {
        Msg::Box(u"%1 (%2)"_s.arg(e.description).arg(e.number), kWindow + u": cmdDeleteAnimal_Click"_s);
        return;
    }
    becomeOpenPlace();
}

AnimalPage::AnimalShown AnimalPage::animalShown(qint64 animalId) const
{
    AnimalShown out;
    out.name = m_CurrentNode && !m_CurrentNode->text(0).isEmpty() ? m_CurrentNode->text(0) : u"???"_s;
    if (m_CurrentAnimal) {
        out.linkRead = m_CurrentAnimal->LinkRead;
        if (animalId != 0 && m_CurrentAnimal->AnimalData().AnimalID == animalId)
            out.read = m_CurrentAnimal->Read();
    }
    return out;
}

QTreeWidgetItem* AnimalPage::nodeOf(qint64 rentId, const QString& key) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* stay = TreeView1->topLevelItem(i);
        for (int c = 0; c < stay->childCount(); ++c)
            if (NodeKey(stay->child(c)) == key && stayOf(stay->child(c)) == rentId)
                return stay->child(c);
    }
    return nullptr;
}

bool AnimalPage::deleteLinkAsRead(qint64 rentId, qint64 animalId, const AnimalShown& shown)
{
    // The link as the dialog showed it: one whose own-food flag another desk changed since goes
    // only when the user still wants it to, and only as the question showed it.
    const std::optional<int> linkRead = shown.linkRead;
    const QVariantMap read = linkRead ? QVariantMap{{u"OwnFood"_s, *linkRead}} : QVariantMap();
    const QString name = shown.name;
    return AsShown::RowAnswered(
        read,
        [&](const QVariantMap& asShown) {
            const QVariant ownFood = asShown.value(u"OwnFood"_s);
            return StayAnimals::DeleteLink(m_ed.db(), rentId, animalId,
                                           linkRead ? std::optional<int>(ownFood.toLongLong() != 0 || ownFood.toBool() ? 1 : 0) : std::nullopt);
        },
        [&](const QList<RowMerge::Conflict>& changed) { return askDelete(m_ed.db(), u"het verblijf van \"%1\""_s.arg(name), changed); });
}

bool AnimalPage::deleteAnimalAsRead(qint64 animalId, const QList<qint64>& linked, const AnimalShown& shown)
{
    // Compared with the animal as the dialog showed it: one another desk changed since is deleted
    // only when the user still wants to, after being told what changed, and as the question
    // showed it. One that another desk gave to another customer or registered in another stay is
    // not deleted (AsShown::Refused).
    const QVariantMap& read = shown.read;
    const clsAnimals::Place place{RowMerge::ValueIn(read, u"OwnerID"_s).toLongLong(), linked};
    const QString name = shown.name;
    return AsShown::RowAnswered(
        read, [&](const QVariantMap& asShown) { return clsAnimals::DeleteAnimal(m_ed.db(), animalId, asShown, place); },
        [&](const QList<RowMerge::Conflict>& changed) { return askDelete(m_ed.db(), u"het dier \"%1\""_s.arg(name), changed); });
}

void AnimalPage::cmdResetAnimal_Click()
{
    ShowAnimalData();
    cmdResetAnimal->setEnabled(false);
}

void AnimalPage::cmdSuiteCard_Click()
{
    if (m_CurrentAnimalID == 0) {
        Msg::Box(u"Geen dier geselecteerd of nog data ingegeven!"_s, QString(), Msg::Ok, Msg::Critical);
        return;
    }
    if (m_CurrentNode) {
        Saving saved;
        try {
            // Nothing typed, the write only confirms what is stored: no right is asked for it.
            BookingWrite guard(m_ed.db(), Form->Changes().Any());
            saved = writeAnimal();
            guard.Commit();
        } catch (const DbError& e) {
            reportSaveFailure(e);
            return;
        }
        // No card of an animal whose typing was held back, or that is no longer in the stay.
        const bool gone = (saved.animal && saved.animal->outcome.gone) || (saved.link && saved.link->outcome.gone);
        if (!takeSaved(saved) || gone)
            return;
        m_CurrentNode = nullptr;
    }
    if (exporter())
        exporter()(m_ed.m_ResID, m_CurrentAnimalID);
    else
        SuiteCard::Export(m_ed.db(), m_ed.m_ResID, m_CurrentAnimalID);
}
