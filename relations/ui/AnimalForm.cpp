/*
 * Holds the animal editor widget and a date box that can stand for "no date". NullDateEdit uses
 * its minimum date, shown blank, as the null value. AnimalForm builds its boxes in build, connects
 * them in wire, and feeds every user edit into m_changes, which keeps, per field, whether the user
 * changed it against the record shown. While m_loading is set, the code itself is filling boxes
 * and the handlers record nothing. ShowAnimal fills the boxes from a record, ReadInto writes back
 * into a record only the typed fields of a stored animal, and ShowSaved marks the fields again
 * after a save. Each recorded change is followed by a call to changed().
 */
#include "relations/ui/AnimalForm.h"

#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/ui/Supercombo.h"
#include "core/ui/modForms.h"
#include "core/util/modFormsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// --- NullDateEdit -------------------------------------------------------------------------------

NullDateEdit::NullDateEdit(QWidget* parent) : DateBox(parent)
{
    // The minimum, 1 January 1900, stands for "no date" and shows as a blank through the special
    // value text, so the box starts empty.
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(u" "_s);
    setDate(minimumDate());
}

// The minimum itself reads as no date, so 1 January 1900 can never be given back as a real date.
QDate NullDateEdit::Date() const { return date() == minimumDate() ? QDate() : date(); }

// A null date and any date on or before the minimum both go to the minimum, so a stored 1899 date
// shows empty.
void NullDateEdit::SetDate(const QDate& d) { setDate(d.isValid() && d > minimumDate() ? d : minimumDate()); }

// Answers what Date() would give after SetDate(d): d itself, or null for a date the box cannot
// show. dateFlag uses this to compare.
QDate NullDateEdit::ShownFor(const QDate& d) const { return d.isValid() && d > minimumDate() ? d : QDate(); }

void NullDateEdit::keyPressEvent(QKeyEvent* e)
{
    // Delete or Backspace clears the date only outside Typing() and only when the whole text is
    // selected; any other key goes to the normal date editing.
    if (!Typing() && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
        SetDate(QDate());
        return;
    }
    DateBox::keyPressEvent(e);
}

// --- AnimalForm ---------------------------------------------------------------------------------

namespace {
QLineEdit* lineBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}
QGroupBox* frame(QWidget* parent, const QString& caption, QRadioButton*& yes, const QString& yesName, const QString& yesCaption,
                 QRadioButton*& no, const QString& noName, const QString& noCaption)
{
    auto* g = new QGroupBox(caption, parent);
    auto* l = new QHBoxLayout(g);
    yes = option(g, yesName, yesCaption);
    no = option(g, noName, noCaption);
    l->addWidget(yes);
    l->addWidget(no);
    l->addStretch();
    return g;
}
// Map vaccination slot 0..2 to its date and name fields in AnimalChanges, so the loops below can
// use an index.
const AnimalChanges::Field kVaccDate[3] = {AnimalChanges::VaccDate1, AnimalChanges::VaccDate2, AnimalChanges::VaccDate3};
const AnimalChanges::Field kVaccName[3] = {AnimalChanges::VaccName1, AnimalChanges::VaccName2, AnimalChanges::VaccName3};
}

AnimalForm::AnimalForm(const Options& options, QWidget* parent) : QWidget(parent), m_opt(options)
{
    // Between one and three vaccination rows are offered. m_window, the parent window's object
    // name ("" without a parent), prefixes the context of the error messages.
    m_opt.vaccinations = std::clamp(m_opt.vaccinations, 1, 3);
    m_window = parent ? parent->window()->objectName() : QString();
    build();
    wire();
    ClearFields();
}

void AnimalForm::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    txtName = lineBox(this, u"txtName"_s);
    // Labels for the combos are bound to Combo1, the combo inside the Supercombo, so the label's
    // shortcut gives it focus.
    cboAnimalType = new Supercombo(this);
    cboAnimalType->setObjectName(u"cboAnimalType"_s);
    cboAnimalRace = new Supercombo(this);
    cboAnimalRace->setObjectName(u"cboAnimalRace"_s);
    DTPickerBirthdate = new NullDateEdit(this);
    DTPickerBirthdate->setObjectName(u"DTPickerBirthdate"_s);
    txtChip = lineBox(this, u"txtChip"_s);
    txtColor = lineBox(this, u"txtColor"_s);
    txtAltitude = lineBox(this, u"txtAltitude"_s);
    modForms::InstallNumericFilter(txtAltitude, 0);

    grid->addWidget(label(u"Naam"_s, txtName), 0, 0);
    grid->addWidget(txtName, 0, 1);
    grid->addWidget(label(u"Type"_s, cboAnimalType->Combo1), 0, 2);
    grid->addWidget(cboAnimalType, 0, 3);
    grid->addWidget(label(u"Ras"_s, cboAnimalRace->Combo1), 1, 0);
    grid->addWidget(cboAnimalRace, 1, 1);
    grid->addWidget(label(u"Geboren"_s, DTPickerBirthdate), 1, 2);
    grid->addWidget(DTPickerBirthdate, 1, 3);
    grid->addWidget(label(u"Chip"_s, txtChip), 2, 0);
    grid->addWidget(txtChip, 2, 1);
    grid->addWidget(label(u"Kleur"_s, txtColor), 2, 2);
    grid->addWidget(txtColor, 2, 3);
    grid->addWidget(label(u"Schofthoogte"_s, txtAltitude), 3, 0);
    grid->addWidget(txtAltitude, 3, 1);
    // chkOwnFood exists only with the ownFood option and is null otherwise, which is why every
    // later use checks it first.
    if (m_opt.ownFood) {
        chkOwnFood = new QCheckBox(u"Eten zelf meegebracht"_s, this);
        chkOwnFood->setObjectName(u"chkOwnFood"_s);
        grid->addWidget(chkOwnFood, 3, 2, 1, 2);
    }
    auto* frames = new QHBoxLayout;
    frames->addWidget(frame(this, u"Sexe"_s, optMale, u"optMale"_s, u"M"_s, optFemale, u"optFemale"_s, u"V"_s));
    frames->addWidget(frame(this, u"Gecastreerd"_s, OptionCastrated, u"OptionCastrated"_s, u"Ja"_s, OptionNotCastrated,
                            u"OptionNotCastrated"_s, u"Neen"_s));
    frames->addWidget(frame(this, u"Langharig"_s, OptLongHair, u"OptLongHair"_s, u"Ja"_s, optShortHair, u"optShortHair"_s, u"Neen"_s));
    grid->addLayout(frames, 4, 0, 1, 4);

    auto* vacc = new QWidget(this);
    auto* vl = new QGridLayout(vacc);
    // All three rows are always created, even past m_opt.vaccinations, because wire, ClearFields,
    // LockFields and ShowVaccinations use all three pointers; the unused rows are just hidden and
    // left out of the layout.
    for (int i = 0; i < 3; ++i) {
        DTPickerVaccination[i] = new NullDateEdit(vacc);
        DTPickerVaccination[i]->setObjectName(u"DTPickerVaccination_%1"_s.arg(i));
        txtVaccination[i] = lineBox(vacc, u"txtVaccination_%1"_s.arg(i));
        if (i >= m_opt.vaccinations) {
            DTPickerVaccination[i]->hide();
            txtVaccination[i]->hide();
            continue;
        }
        vl->addWidget(new QLabel(u"Vaccinatie %1"_s.arg(i + 1), vacc), i, 0);
        vl->addWidget(DTPickerVaccination[i], i, 1);
        vl->addWidget(txtVaccination[i], i, 2);
    }
    vl->setColumnStretch(2, 1);
    vl->setRowStretch(3, 1);
    txtRemarks = new QPlainTextEdit(this);
    txtRemarks->setObjectName(u"txtRemarks"_s);
    txtRemarks->setTabChangesFocus(true);
    txtMedicines = new QPlainTextEdit(this);
    txtMedicines->setObjectName(u"txtMedicines"_s);
    txtMedicines->setTabChangesFocus(true);
    if (m_opt.tabs) {
        TabStripAnimal = new QTabBar(this);
        TabStripAnimal->setObjectName(u"TabStripAnimal"_s);
        // The tabs are added in the same order as the pages of PicAnimalTab below, so the index
        // passed by currentChanged (see wire) selects the matching page.
        for (const auto& [key, caption] : {std::pair{"1_", "Vaccinaties"}, std::pair{"2_", "Bemerkingen"}, std::pair{"3_", "Medicijnen"}}) {
            const int i = TabStripAnimal->addTab(QString::fromUtf8(caption));
            TabStripAnimal->setTabData(i, QString::fromLatin1(key));
        }
        PicAnimalTab = new QStackedWidget(this);
        PicAnimalTab->setObjectName(u"PicAnimalTab"_s);
        PicAnimalTab->addWidget(vacc);
        PicAnimalTab->addWidget(txtRemarks);
        PicAnimalTab->addWidget(txtMedicines);
        grid->addWidget(TabStripAnimal, 5, 0, 1, 4);
        grid->addWidget(PicAnimalTab, 6, 0, 1, 4);
        grid->setRowStretch(6, 1);
    } else {
        auto* g = new QGroupBox(u"Vaccinaties"_s, this);
        (new QVBoxLayout(g))->addWidget(vacc);
        grid->addWidget(g, 5, 0, 1, 4);
        grid->addWidget(label(u"Medicijnen"_s, txtMedicines), 6, 0, Qt::AlignTop);
        grid->addWidget(txtMedicines, 6, 1, 1, 3);
        grid->addWidget(label(u"Opmerkingen"_s, txtRemarks), 7, 0, Qt::AlignTop);
        grid->addWidget(txtRemarks, 7, 1, 1, 3);
        grid->setRowStretch(6, 1);
        grid->setRowStretch(7, 1);
    }
    // Only the input columns 1 and 3 grow; the label columns keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void AnimalForm::wire()
{
    using F = AnimalChanges;
    // textEdited fires only for the user's own typing, not for setText, so this handler needs no
    // m_loading check.
    auto text = [this](QLineEdit* e, F::Field f) {
        connect(e, &QLineEdit::textEdited, this, [this, e, f] {
            m_changes.Text(f, e->text());
            changed();
        });
    };
    text(txtName, F::Name);
    text(txtColor, F::Color);
    text(txtAltitude, F::Height);
    text(txtChip, F::Chip);
    auto date = [this](NullDateEdit* e, F::Field f) {
        // dateChanged also fires on SetDate from ShowAnimal, ShowVaccinations or ClearFields;
        // m_loading keeps those from counting as user changes.
        connect(e, &QDateEdit::dateChanged, this, [this, e, f] {
            if (m_loading)
                return;
            dateFlag(e, f);
            changed();
        });
    };
    date(DTPickerBirthdate, F::Birthdate);
    for (int i = 0; i < 3; ++i) {
        date(DTPickerVaccination[i], kVaccDate[i]);
        text(txtVaccination[i], kVaccName[i]);
    }
    auto memo = [this](QPlainTextEdit* e, F::Field f) {
        // textChanged also fires on setPlainText, hence the m_loading check. The event filter lets
        // eventFilter clean the text when focus leaves.
        connect(e, &QPlainTextEdit::textChanged, this, [this, e, f] {
            if (m_loading)
                return;
            m_changes.Text(f, e->toPlainText());
            changed();
        });
        e->installEventFilter(this);
    };
    memo(txtMedicines, F::Medicines);
    memo(txtRemarks, F::Remarks);
    // clicked fires only when the user clicks, so programmatic setChecked records nothing. The
    // handler's bool result is not used here.
    auto click = [this](QRadioButton* b, bool (AnimalChanges::*handler)(bool)) {
        connect(b, &QRadioButton::clicked, this, [this, b, handler] {
            (m_changes.*handler)(b->isChecked());
            changed();
        });
    };
    click(optMale, &AnimalChanges::Male);
    click(optFemale, &AnimalChanges::Female);
    click(OptionCastrated, &AnimalChanges::Castrated);
    click(OptionNotCastrated, &AnimalChanges::NotCastrated);
    click(OptLongHair, &AnimalChanges::LongHair);
    click(optShortHair, &AnimalChanges::ShortHair);
    if (chkOwnFood)
        connect(chkOwnFood, &QCheckBox::clicked, this, [this] {
            m_changes.OwnFoodClick(chkOwnFood->isChecked() ? 1 : 0);
            changed();
        });
    connect(cboAnimalType, &Supercombo::Click, this, [this] { cboAnimalType_Click(); });
    connect(cboAnimalRace, &Supercombo::Click, this, [this] { cboAnimalRace_Click(); });
    // The combo line edits are filtered for focus-out validation; eventFilter leaves their Enter
    // key alone.
    cboAnimalType->Combo1->lineEdit()->installEventFilter(this);
    cboAnimalRace->Combo1->lineEdit()->installEventFilter(this);
    // For these plain line edits, eventFilter turns Enter into a move to the next field.
    for (QLineEdit* e : {txtName, txtColor, txtChip, txtAltitude, txtVaccination[0], txtVaccination[1], txtVaccination[2]})
        e->installEventFilter(this);
    if (TabStripAnimal)
        connect(TabStripAnimal, &QTabBar::currentChanged, this, [this](int i) { PicAnimalTab->setCurrentIndex(i); });
}

bool AnimalForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Enter is swallowed and focus moves on, except in the two combo line edits, where Enter
        // still reaches the combo.
        if (enter && qobject_cast<QLineEdit*>(watched) && watched != cboAnimalType->Combo1->lineEdit()
            && watched != cboAnimalRace->Combo1->lineEdit()) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == txtChip || watched == txtColor) {
            auto* e = static_cast<QLineEdit*>(watched);
            // setText does not fire textEdited, so trimming records no change; ReadInto reads the
            // trimmed box text anyway.
            if (e->text() != e->text().trimmed())
                e->setText(e->text().trimmed());
        } else if (watched == txtMedicines || watched == txtRemarks) {
            auto* e = static_cast<QPlainTextEdit*>(watched);
            const QString cleaned = modForms::TrimBlankLines(e->toPlainText());
            // m_loading keeps the cleanup's setPlainText from being recorded through textChanged.
            // The cleaned text is then passed to CleanedText on its own.
            m_loading = true;
            if (cleaned != e->toPlainText())
                e->setPlainText(cleaned);
            m_loading = false;
            m_changes.CleanedText(watched == txtMedicines ? AnimalChanges::Medicines : AnimalChanges::Remarks, cleaned);
            changed();
        } else if (watched == cboAnimalType->Combo1->lineEdit()) {
            cboAnimalType_Validate();
        } else if (watched == cboAnimalRace->Combo1->lineEdit()) {
            cboAnimalRace_Validate();
        }
    }
    // The base filter is called for every event, so except the swallowed Enter each event still
    // reaches the box.
    return QWidget::eventFilter(watched, event);
}

void AnimalForm::dateFlag(const NullDateEdit* box, AnimalChanges::Field f)
{
    // A stored date the box cannot show (it shows empty) is unchanged while the box stays empty.
    const QDate loaded = m_changes.LoadedDate(f);
    const QDate now = box->Date();
    // Example: stored 1899-12-31 and the box is still empty. Date() and ShownFor(loaded) are both
    // null, so the stored date is recorded and the field stays unchanged. Without a stored animal,
    // the box's date is always taken.
    m_changes.Date(f, m_changes.HasAnimal() && now == box->ShownFor(loaded) ? loaded : now);
}

QString AnimalForm::typeKey() const { return cboAnimalType->Key().toString(); }
QString AnimalForm::raceKey() const { return cboAnimalRace->Key().toString(); }

void AnimalForm::FillTypes()
{
    // The typed text is put back after the refill, so a type being typed or shown survives
    // refreshing the list.
    const QString text = cboAnimalType->Text();
    cboAnimalType->Clear();
    try {
        for (const auto& [id, name] : AnimalEdit::Types(Database::Main()))
            cboAnimalType->AddItem(name, QString::number(id));
    } catch (const DbError& e) {
        // On a database error the list keeps whatever items were added before it, and the user
        // sees the error number and text.
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), m_window + u": FillcboAnimalType"_s);
    }
    cboAnimalType->SetText(text);
}

void AnimalForm::FillRaces()
{
    cboAnimalRace->Clear();
    try {
        // Races of the type now chosen. With no type chosen the key is empty and toLongLong gives
        // 0.
        for (const auto& [id, name] : AnimalEdit::Races(Database::Main(), typeKey().toLongLong()))
            cboAnimalRace->AddItem(name, QString::number(id));
    } catch (const DbError& e) {
        Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), m_window + u": FillcboAnimalRace"_s);
    }
}

void AnimalForm::selectRace(qint64 raceId)
{
    // A race ID of 0 (none) clears the selection instead of looking up key "0".
    if (raceId == 0)
        cboAnimalRace->SetListIndex(-1);
    else
        cboAnimalRace->SetKey(QString::number(raceId));
}

void AnimalForm::setPair(QRadioButton* yes, QRadioButton* no, bool value)
{
    yes->setChecked(value);
    no->setChecked(!value);
}

void AnimalForm::clearPair(QRadioButton* a, QRadioButton* b)
{
    // An auto-exclusive radio button cannot be unchecked by setChecked(false) while it is checked.
    // Turning exclusivity off for a moment allows both buttons of the pair to show empty.
    for (QRadioButton* r : {a, b}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

void AnimalForm::ShowAnimal(const clsAnimalData& d, bool hasAnimal)
{
    // m_loading stays set while the boxes are filled, so the date and memo handlers record
    // nothing.
    m_loading = true;
    txtAltitude->setText(AnimalEdit::HeightText(d.AnimalAltitude, true));
    DTPickerBirthdate->SetDate(d.AnimalBirthdate);
    setPair(optMale, optFemale, d.AnimalSex);
    setPair(OptionCastrated, OptionNotCastrated, d.AnimalCastrated);
    setPair(OptLongHair, optShortHair, d.AnimalHairSize);
    txtChip->setText(d.AnimalChip);
    txtColor->setText(d.AnimalColor);
    txtName->setText(d.AnimalName);
    txtMedicines->setPlainText(d.AnimalMedicines());
    txtRemarks->setPlainText(d.AnimalRemarks());
    // A type ID of 0 shows no type selected.
    if (d.AnimalTypeID == 0)
        cboAnimalType->SetListIndex(-1);
    else
        cboAnimalType->SetKey(QString::number(d.AnimalTypeID));
    // The race list is filled only after the type is set, because FillRaces reads the type from
    // the combo; the race can be selected only then.
    FillRaces();
    selectRace(d.AnimalRaceID);
    // m_lastTypeKey lets cboAnimalType_Validate tell a typed change of type from the type shown.
    // m_shown is the record that ShowVaccinations and a restored type compare with.
    m_lastTypeKey = typeKey();
    m_shown = d;
    m_changes.Start(d, hasAnimal);
    // The vaccinations compare with what the record holds, whatever the type suggests.
    m_loading = false;
    ShowVaccinations(true);
    m_loading = true;
    if (chkOwnFood)
        chkOwnFood->setChecked(d.AnimalOwnFood != 0);
    m_loading = false;
    // Called only after every box, the vaccinations and the own-food flag included, has been
    // filled.
    m_changes.Clear();
}

void AnimalForm::ShowSaved(const clsAnimalData& onScreen, const clsAnimalData& stored)
{
    // The boxes show what was on screen, held-back typing included, but the comparison base
    // becomes the stored row. Every box is then recorded against that row, so the fields that
    // still differ from what is stored count as changed and a second save writes them.
    ShowAnimal(onScreen, true);
    m_shown = stored;
    m_changes.Start(stored, true);
    using F = AnimalChanges;
    // Type and race keys are recorded as they are shown, before the other fields.
    m_changes.TypeKey(typeKey());
    m_changes.RaceKey(raceKey());
    for (const auto& [box, field] : {std::pair{txtName, F::Name}, std::pair{txtColor, F::Color}, std::pair{txtAltitude, F::Height},
                                     std::pair{txtChip, F::Chip}})
        m_changes.Text(field, box->text());
    dateFlag(DTPickerBirthdate, F::Birthdate);
    for (int i = 0; i < m_opt.vaccinations; ++i) {
        const QDate date = DTPickerVaccination[i]->Date();
        dateFlag(DTPickerVaccination[i], kVaccDate[i]);
        // A name shown for an empty date is the type's suggestion, not something typed.
        if (date.isValid() || !m_opt.typeVaccinations)
            m_changes.Text(kVaccName[i], txtVaccination[i]->text());
    }
    m_changes.Text(F::Medicines, txtMedicines->toPlainText());
    m_changes.Text(F::Remarks, txtRemarks->toPlainText());
    m_changes.Male(optMale->isChecked());
    m_changes.Castrated(OptionCastrated->isChecked());
    m_changes.LongHair(OptLongHair->isChecked());
    if (chkOwnFood)
        m_changes.OwnFoodClick(chkOwnFood->isChecked() ? 1 : 0);
    changed();
}

// fromLoaded shows the vaccinations of m_shown under the shown record's type; otherwise it uses
// the type now in the combo. m_loading is restored to its earlier value, so a caller that is
// filling boxes keeps its state.
void AnimalForm::ShowVaccinations(bool fromLoaded)
{
    const bool was = m_loading;
    m_loading = true;
    const clsAnimalData& d = m_shown;
    const QDate dates[3] = {d.AnimalVaccinationDate1, d.AnimalVaccinationDate2, d.AnimalVaccinationDate3};
    const QString names[3] = {d.AnimalVaccination1, d.AnimalVaccination2, d.AnimalVaccination3};
    std::optional<std::array<QString, 3>> required;
    const qint64 type = fromLoaded ? d.AnimalTypeID : typeKey().toLongLong();
    // Required vaccinations are looked up only with the typeVaccinations option and a type other
    // than 0. If the lookup fails, required stays empty and the names are left as they are.
    if (m_opt.typeVaccinations && type != 0) {
        try {
            required = AnimalEdit::RequiredVaccinations(Database::Main(), type);
        } catch (const DbError& e) {
            Msg::Box(u"%1: %2"_s.arg(e.number).arg(e.description), m_window + u": ShowVaccinations"_s);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // A slot keeps the record's date and name when it has a date, or always when types suggest
        // nothing. Otherwise the date is emptied and the type's required name for that slot is
        // shown. Example: slot 2 with no stored date shows an empty date and the type's second
        // required name.
        if (fromLoaded && (dates[i].isValid() || !m_opt.typeVaccinations)) {
            DTPickerVaccination[i]->SetDate(dates[i]);
            txtVaccination[i]->setText(names[i]);
            continue;
        }
        DTPickerVaccination[i]->SetDate(QDate());
        if (required)
            txtVaccination[i]->setText((*required)[static_cast<size_t>(i)]);
    }
    m_loading = was;
}

void AnimalForm::ClearFields()
{
    m_loading = true;
    for (QLineEdit* e : {txtName, txtChip, txtColor, txtAltitude, txtVaccination[0], txtVaccination[1], txtVaccination[2]})
        e->clear();
    txtMedicines->clear();
    txtRemarks->clear();
    DTPickerBirthdate->SetDate(QDate());
    for (NullDateEdit* e : DTPickerVaccination)
        e->SetDate(QDate());
    clearPair(optMale, optFemale);
    clearPair(OptionCastrated, OptionNotCastrated);
    clearPair(OptLongHair, optShortHair);
    cboAnimalType->SetListIndex(-1);
    cboAnimalType->SetText(QString());
    cboAnimalRace->SetListIndex(-1);
    cboAnimalRace->SetText(QString());
    if (chkOwnFood)
        chkOwnFood->setChecked(false);
    m_lastTypeKey.clear();
    // m_shown becomes a blank record, so a later type click or ShowVaccinations compares with an
    // empty animal.
    m_shown = clsAnimalData();
    m_shown.SetBlank();
    m_loading = false;
    m_changes.Clear();
}

void AnimalForm::LockFields(bool lock)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboAnimalType, cboAnimalRace, DTPickerBirthdate, DTPickerVaccination[0],
                                                      DTPickerVaccination[1], DTPickerVaccination[2], txtVaccination[0],
                                                      txtVaccination[1], txtVaccination[2], optMale, optFemale, OptionCastrated,
                                                      OptionNotCastrated, OptLongHair, optShortHair, txtAltitude, txtChip, txtColor,
                                                      txtMedicines, txtName, txtRemarks})
        w->setEnabled(!lock);
    // The own-food box is handled apart because it may not exist.
    if (chkOwnFood)
        chkOwnFood->setEnabled(!lock);
}

void AnimalForm::ReadInto(clsAnimalData& d, bool dropNameWithoutDate) const
{
    using F = AnimalChanges;
    // A stored animal takes from the fields only what the user changed; every other value stays
    // as loaded, also one a box cannot show (a date before 1900 shows empty).
    const bool keep = m_changes.HasAnimal();
    const clsAnimalData& base = m_changes.Base();
    auto typed = [&](F::Field f) { return !keep || m_changes.Is(f); };
    // For a new animal typed is true for every field, so all boxes are read. A height that is not
    // a number gives 0 through toLongLong.
    d.AnimalAltitude = typed(F::Height) ? txtAltitude->text().trimmed().toLongLong() : base.AnimalAltitude;
    d.AnimalBirthdate = typed(F::Birthdate) ? DTPickerBirthdate->Date() : base.AnimalBirthdate;
    d.AnimalCastrated = typed(F::Castration) ? OptionCastrated->isChecked() : base.AnimalCastrated;
    d.AnimalChip = typed(F::Chip) ? txtChip->text() : base.AnimalChip;
    d.AnimalColor = typed(F::Color) ? txtColor->text() : base.AnimalColor;
    d.AnimalName = typed(F::Name) ? txtName->text() : base.AnimalName;
    d.SetAnimalMedicines(typed(F::Medicines) ? txtMedicines->toPlainText() : base.AnimalMedicines());
    d.SetAnimalRemarks(typed(F::Remarks) ? txtRemarks->toPlainText() : base.AnimalRemarks());
    d.AnimalHairSize = typed(F::Hair) ? OptLongHair->isChecked() : base.AnimalHairSize;
    d.AnimalSex = typed(F::Sex) ? optMale->isChecked() : base.AnimalSex;
    // Type and race are one value: read together when either was changed.
    const bool kind = typed(F::Type) || typed(F::Race);
    d.AnimalRaceID = kind ? raceKey().toLongLong() : base.AnimalRaceID;
    d.AnimalTypeID = kind ? typeKey().toLongLong() : base.AnimalTypeID;
    QDate* dates[3] = {&d.AnimalVaccinationDate1, &d.AnimalVaccinationDate2, &d.AnimalVaccinationDate3};
    QString* names[3] = {&d.AnimalVaccination1, &d.AnimalVaccination2, &d.AnimalVaccination3};
    const QDate baseDates[3] = {base.AnimalVaccinationDate1, base.AnimalVaccinationDate2, base.AnimalVaccinationDate3};
    const QString baseNames[3] = {base.AnimalVaccination1, base.AnimalVaccination2, base.AnimalVaccination3};
    // Only the offered slots are read; slots beyond m_opt.vaccinations keep whatever d already
    // held. A slot is taken from the boxes when its date or its name was changed.
    for (int i = 0; i < m_opt.vaccinations; ++i) {
        if (!typed(kVaccDate[i]) && !typed(kVaccName[i])) {
            *dates[i] = baseDates[i];
            *names[i] = baseNames[i];
            continue;
        }
        const QDate date = DTPickerVaccination[i]->Date();
        *dates[i] = date;
        *names[i] = dropNameWithoutDate && !date.isValid() ? QString() : txtVaccination[i]->text();
    }
    if (chkOwnFood)
        d.AnimalOwnFood = typed(F::OwnFood) ? (chkOwnFood->isChecked() ? 1 : 0) : base.AnimalOwnFood;
}

// True only when exactly one of the two is checked; after ClearFields neither is, which gives
// false.
bool AnimalForm::SexChosen() const { return optMale->isChecked() != optFemale->isChecked(); }

void AnimalForm::cboAnimalType_Click()
{
    const QString key = typeKey();
    m_lastTypeKey = key;
    // When TypeKey answers true, the race is cleared, the races of the new type are loaded, and
    // the type's vaccinations are suggested. When it answers false, the type and race flags are
    // cleared and the shown record's race and vaccinations come back.
    if (m_changes.TypeKey(key)) {
        cboAnimalRace->SetListIndex(-1);
        cboAnimalRace->SetText(QString());
        FillRaces();
        if (m_opt.typeVaccinations)
            ShowVaccinations(false);
    } else {
        m_changes.Set(AnimalChanges::Type, false);
        m_changes.Set(AnimalChanges::Race, false);
        FillRaces();
        selectRace(m_shown.AnimalRaceID);
        if (m_opt.typeVaccinations)
            ShowVaccinations(true);
    }
    // Another type empties the vaccination dates it shows: a change a save writes (and undoes
    // when the type is put back).
    if (m_opt.typeVaccinations)
        for (int i = 0; i < m_opt.vaccinations; ++i)
            dateFlag(DTPickerVaccination[i], kVaccDate[i]);
    changed();
}

bool AnimalForm::cboAnimalType_Validate()
{
    const QString text = cboAnimalType->Text();
    // Text that matches no list item gives a message and puts focus back on the combo, and the
    // type stays unaccepted.
    if (!text.isEmpty() && typeKey().isEmpty()) {
        Msg::Box(u"Type staat niet in lijst"_s, m_window);
        cboAnimalType->Combo1->setFocus();
        return false;
    }
    // A type typed (not clicked) counts as chosen too.
    if (typeKey() != m_lastTypeKey)
        cboAnimalType_Click();
    else if (!typeKey().isEmpty() && cboAnimalRace->ListCount() == 0)
        FillRaces();
    return true;
}

void AnimalForm::cboAnimalRace_Click()
{
    m_changes.RaceKey(raceKey());
    changed();
}

void AnimalForm::cboAnimalRace_Validate()
{
    // With the raceValidate option, leaving the race box goes through RaceValidate instead of the
    // plain RaceKey that a click uses.
    if (m_opt.raceValidate)
        m_changes.RaceValidate(raceKey());
    else
        m_changes.RaceKey(raceKey());
    changed();
}
