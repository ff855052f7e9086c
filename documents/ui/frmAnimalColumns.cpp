/*
 * Builds the layout dialog in code. Form_Load puts the stored DOC_LAYOUT value into the controls,
 * Value packs the controls back into one integer, and cmdOK_Click stores it. The text read at load
 * is kept in m_read and passed to StoreDocLayout with the new value. A layout another desk stored
 * in between therefore comes back as a conflict instead of being overwritten. The settings are
 * reloaded and the dialog accepted only after a store without conflicts.
 */
#include "documents/ui/frmAnimalColumns.h"

#include "core/app/Global.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/MParams.h"
#include "documents/LetterData.h"
#include "documents/LetterTables.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmAnimalColumns::frmAnimalColumns(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmAnimalColumns"_s);
    setWindowTitle(u"Documenten Layout"_s);
    auto* main = new QVBoxLayout(this);
    auto* columns = new QGroupBox(u"Kolommen met kenmerken"_s, this);
    auto* cl = new QVBoxLayout(columns);
    Check2 = new QCheckBox(u"Naam"_s, columns);
    Check2->setObjectName(u"Check2"_s);
    Check2->setChecked(true);
    // The name column cannot be switched off.
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2->setChecked(true); });
    cl->addWidget(Check2);
    const QString names[] = {u"Type"_s, u"Ras"_s, u"Sex"_s, u"Chip"_s, u"Medicijnen"_s};
    // Check1 index i stands for bit i+1: Type is bit 1 (value 2) and Medicijnen is bit 5 (value
    // 32).
    for (int i = 0; i < 5; ++i) {
        Check1[size_t(i)] = new QCheckBox(names[i], columns);
        Check1[size_t(i)]->setObjectName(u"Check1_%1"_s.arg(i));
        cl->addWidget(Check1[size_t(i)]);
    }
    main->addWidget(columns);
    auto* fit = new QGroupBox(u"Autoaanpassen tabel"_s, this);
    auto* fl = new QVBoxLayout(fit);
    Option1[0] = new QRadioButton(u"aan inhoud"_s, fit);
    Option1[1] = new QRadioButton(u"aan venster"_s, fit);
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)]->setObjectName(u"Option1_%1"_s.arg(i));
        fl->addWidget(Option1[size_t(i)]);
    }
    main->addWidget(fit);
    Label1 = new QLabel(QString::fromLatin1(LetterKeys::AnimalTable), this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setToolTip(u"De naam van de plaats van de dierentabel in de briefsjablonen"_s);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    main->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(u"&OK"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdClose = new QPushButton(u"&Sluiten"_s, this);
    cmdClose->setObjectName(u"cmdClose"_s);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    main->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmAnimalColumns::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmAnimalColumns::Form_Load()
{
    // The loaded parameter is only the fallback for a failed read. A stored text that is not a
    // number counts as 0: every optional column off and the table fitted to its contents.
    int layout = modHotel::DocLayout();
    try {
        m_read = modHotel::StoredDocLayout(Database::Main());
        bool ok = false;
        const int stored = m_read.trimmed().toInt(&ok);
        layout = ok ? stored : 0;
    } catch (const DbError& e) {
        Global::HandlerError(objectName(), u"Form_Load"_s, e.number, e.description);
        // m_read takes the fallback value, so OK later compares against the layout the window
        // shows.
        m_read = QString::number(layout);
    }
    // Option1[0] is checked first, so one of the pair is always on. The two radio buttons share a
    // group box, so checking Option1[1] for bit 0 unchecks it.
    Option1[0]->setChecked(true);
    if (layout & 1)
        Option1[1]->setChecked(true);
    for (int i = 0; i < 5; ++i)
        Check1[size_t(i)]->setChecked(layout & (1 << (i + 1)));
}

// Example: fit to the window with Ras and Chip checked gives 1 + 4 + 16 = 21.
int frmAnimalColumns::Value() const
{
    int value = Option1[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < 5; ++i)
        if (Check1[size_t(i)]->isChecked())
            value += 1 << (i + 1);
    return value;
}

void frmAnimalColumns::cmdOK_Click()
{
    const QString value = QString::number(Value());
    // StoreDocLayout gets both the new value and the text read earlier; conflicts lists what
    // another desk stored instead.
    RowMerge::Outcome o;
    try {
        o = modHotel::StoreDocLayout(Database::Main(), value, m_read);
    } catch (const DbError& e) {
        // The failure is in the error log; the window stays open with the choice.
        Global::HandlerError(objectName(), u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    if (!o.conflicts.isEmpty()) {
        // Another desk stored another layout meanwhile: it stays; the choice stays on the screen
        // and counts as made over that layout, so OK again stores it.
        m_read = o.conflicts.first().stored.toString();
        Msg::Box(RowMerge::HeldMessage(u"de documenten lay-out"_s, o.conflicts, [](const QString&) { return u"Lay-out"_s; }), windowTitle(),
                 Msg::Ok, Msg::Warning);
        return;
    }
    // The settings are reloaded only here, after a store without conflicts.
    MParams::LoadParams();
    accept();
}
