/*
 * Builds and runs the invoice layout dialog: one distance field per DocumentLayout::kDistances,
 * each tied to a line of a page sketch (Line1) and to the group box that holds it (m_frameOf),
 * plus the company check boxes, a free text, a logo path and a hide-invoice-number box. The
 * constructor lays everything out and then calls Form_Activate, which loads the stored layout into
 * m_read and copies it to the widgets through fill; Values reads the widgets back. cmdOK_Click
 * checks the distances and saves against m_read so that settings another desk changed are
 * detected; when some are held, it reloads m_read and refills the fields before warning. While a
 * distance field has the focus, eventFilter and highlight colour its sketch line and its frame
 * title.
 */
#include "invoicing/ui/frmInvoiceLayout.h"

#include "core/app/Global.h"
#include "core/app/Globals.h"
#include "core/app/MessageService.h"
#include "core/db/Database.h"
#include "core/settings/CDictionary.h"
#include "core/settings/GlobalCompany.h"
#include "core/ui/modForms.h"
#include "core/util/modMath.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Uses the loaded dictionary's text for code; without a dictionary it falls back to
// CDictionary::ProperCase of the code itself, so the captions still read.
QString dictionaryText(const QString& code)
{
    if (gDictionary)
        return gDictionary->Text(code);
    return CDictionary::ProperCase(code);
}

// A distance as the field shows it: the number's short form with the decimal comma.
QString distanceText(double cm)
{
    // Format 'g' with 10 significant digits drops trailing zeros, so 2.5 gives "2.5" and 3.0 gives
    // "3"; the replace then turns "2.5" into "2,5" where the separator is a comma.
    QString t = QString::number(cm, 'g', 10);
    t.replace(u'.', modForms::DecimalSeparator());
    return t;
}
}

frmInvoiceLayout::frmInvoiceLayout(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmInvoiceLayout"_s);
    setWindowTitle(u"Factuur lay-out"_s);
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    // A sketch of the page: one line per distance, coloured while its field has the focus.
    auto* sketch = new QFrame(this);
    sketch->setFrameShape(QFrame::Box);
    sketch->setFixedSize(170, 240);
    // Each rectangle is x, y, width, height inside the 170 by 240 sketch; a width of 2 draws a
    // vertical line and a height of 2 a horizontal one, and entry i belongs to distance field i.
    const QRect lines[DocumentLayout::kDistances] = {{10, 0, 2, 60},   {0, 70, 40, 2},   {60, 0, 2, 30},   {0, 40, 90, 2},
                                                     {0, 110, 30, 2},  {100, 0, 2, 100}, {120, 180, 2, 60}, {0, 220, 30, 2},
                                                     {40, 225, 2, 15}, {0, 160, 20, 2},  {140, 0, 2, 150}};
    for (int i = 0; i < DocumentLayout::kDistances; ++i) {
        // The lines are children of the sketch frame; highlight later restyles them by the same
        // index as their field.
        Line1[size_t(i)] = new QFrame(sketch);
        Line1[size_t(i)]->setObjectName(u"Line1_%1"_s.arg(i));
        Line1[size_t(i)]->setGeometry(lines[i]);
        Line1[size_t(i)]->setAutoFillBackground(true);
        // The stylesheet background is what highlight switches between black and red.
        Line1[size_t(i)]->setStyleSheet(u"background: black"_s);
    }
    top->addWidget(sketch);

    // The frames in two columns, so that the window fits a screen of 768 pixels high.
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    // The frame lambda captures frames by reference, so reassigning it (to right, then back to
    // left) decides which column each following group box lands in.
    QVBoxLayout* frames = left;
    // Makes a titled group box with one label and numeric edit per (index, label) pair, stores
    // each edit in Text1 at that index and its box in m_frameOf, and makes this dialog each edit's
    // event filter so focus changes reach eventFilter. It returns the box and its grid so callers
    // can add rows under the fields, which for a two-field frame start at grid row 2.
    auto frame = [&](const QString& title, std::initializer_list<std::pair<int, QString>> fields) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [i, label] : fields) {
            auto* edit = new QLineEdit(box);
            edit->setObjectName(u"Text1_%1"_s.arg(i));
            modForms::InstallNumericFilter(edit, modForms::Decimal);
            edit->installEventFilter(this);
            Text1[size_t(i)] = edit;
            m_frameOf[size_t(i)] = box;
            grid->addWidget(new QLabel(label, box), row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
        }
        frames->addWidget(box);
        return std::pair{box, grid};
    };
    auto [hotel, hotelGrid] = frame(u"Hotelgegevens"_s, {{0, u"Van boven (cm)"_s}, {1, u"Van links (cm)"_s}});
    // A box whose company value is still empty says what it stands for and where it is entered.
    const auto shown = [](const QString& value, const QString& what) {
        // For example, a blank company name gives "Naam (nog leeg: Parameters, Bedrijfsgegevens)";
        // a filled value is shown as stored, untrimmed.
        return value.trimmed().isEmpty() ? what + u" (nog leeg: Parameters, Bedrijfsgegevens)"_s : value;
    };
    // A VAT number that is empty or only "BE" in any case counts as not filled, so the caption
    // shows where to enter it instead of the bare prefix.
    const bool noNumber = gCompanyNumber.trimmed().compare(u"BE"_s, Qt::CaseInsensitive) == 0 || gCompanyNumber.trimmed().isEmpty();
    // captions[i] becomes the text of Check1[i]. The bank caption passes an empty what, so an
    // empty account yields " (nog leeg: ...)" and trimmed drops its leading space.
    const QString captions[InvoiceLayout::kChecks] = {
        shown(gCompanyName, u"Naam"_s),
        shown(gCompanyAddress1, u"Adres: straat"_s),
        shown(gCompanyAddress2, u"Adres: gemeente"_s),
        shown(gCompanyTel, u"Telefoon"_s),
        shown(gCompanyFax, u"Fax"_s),
        shown(gCompanyEmail, u"E-mail"_s),
        shown(gCompanyWebsite, u"Website"_s),
        dictionaryText(u"BTW"_s) + u": "_s + (noNumber ? u"(nog leeg: Parameters, Bedrijfsgegevens)"_s : gCompanyNumber),
        dictionaryText(u"BANK"_s) + u": "_s + shown(gCompanyBankAccount, QString()).trimmed()};
    for (int i = 0; i < InvoiceLayout::kChecks; ++i) {
        Check1[size_t(i)] = new QCheckBox(captions[i], this);
        Check1[size_t(i)]->setObjectName(u"Check1_%1"_s.arg(i));
    }
    // The first eight boxes go under the hotel distances from grid row 2, each spanning both
    // columns; Check1[8], the bank account, goes into the bank frame below.
    for (int i = 0; i < 8; ++i)
        hotelGrid->addWidget(Check1[size_t(i)], 2 + i, 0, 1, 2);
    // Address, invoice and bank frames go into the right column.
    frames = right;
    frame(u"Adresgegevens"_s, {{2, u"Van boven (cm)"_s}, {3, u"Van links (cm)"_s}});
    frame(u"Factuur"_s, {{4, u"Van links (cm)"_s}, {5, u"Van boven (cm)"_s}, {6, u"Van onder (cm)"_s}});
    auto [bank, bankGrid] = frame(u"Bankgegevens"_s, {{7, u"Van links (cm)"_s}, {8, u"Van onder (cm)"_s}});
    bankGrid->addWidget(Check1[8], 2, 0, 1, 2);
    // The stretch keeps the right column's frames at the top when the left column is taller.
    right->addStretch(1);
    // Back to the left column, so the free text frame sits under the hotel frame.
    frames = left;
    auto [freeBox, freeGrid] = frame(u"Vrije tekst"_s, {{9, u"Van links (cm)"_s}, {10, u"Van boven (cm)"_s}});
    Text2 = new QPlainTextEdit(freeBox);
    Text2->setObjectName(u"Text2"_s);
    Text2->setMinimumHeight(60);
    freeGrid->addWidget(Text2, 2, 0, 1, 2);
    // hotel and bank are bound only so their grids can be used; Q_UNUSED silences the warning for
    // the boxes.
    Q_UNUSED(hotel);
    Q_UNUSED(bank);

    auto* logoRow = new QHBoxLayout;
    main->addWidget(new QLabel(u"Logo / afbeelding voor 'Samenvatting'/'Factuur'"_s, this));
    txtLogo = new QLineEdit(this);
    txtLogo->setObjectName(u"txtLogo"_s);
    // Read-only: the path changes only through ChooseLogo, reached by the browse button, or
    // through cmdClear.
    txtLogo->setReadOnly(true);
    cmdBrowse = new QPushButton(u"..."_s, this);
    cmdBrowse->setObjectName(u"cmdBrowse"_s);
    cmdBrowse->setToolTip(u"doorblader voor afbeelding"_s);
    cmdClear = new QPushButton(u"X"_s, this);
    cmdClear->setObjectName(u"cmdClear"_s);
    cmdClear->setToolTip(u"doorblader voor afbeelding"_s);
    logoRow->addWidget(txtLogo, 1);
    logoRow->addWidget(cmdBrowse);
    logoRow->addWidget(cmdClear);
    main->addLayout(logoRow);
    chkInvoiceNumber = new QCheckBox(u"Niet weergeven van Factuurnummer op afdruk factuur van reservatie"_s, this);
    chkInvoiceNumber->setObjectName(u"chkInvoiceNumber"_s);
    main->addWidget(chkInvoiceNumber);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(u"Bevestigen"_s, this);
    cmdOK->setObjectName(u"cmdOK"_s);
    cmdCancel = new QPushButton(u"Annuleren"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdDefault = new QPushButton(u"Basisinstelling"_s, this);
    cmdDefault->setObjectName(u"cmdDefault"_s);
    buttons->addWidget(cmdDefault);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    main->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmInvoiceLayout::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInvoiceLayout::cmdCancel_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &frmInvoiceLayout::cmdDefault_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmInvoiceLayout::cmdClearLogo_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        const QString docs = QDir(gBasePath).filePath(u"docs"_s);
        // mid(1) drops the first character of the stored path before it is joined to gBasePath, so
        // the dialog opens at the current logo; with no logo it opens in the docs folder under
        // gBasePath.
        const QString current = txtLogo->text().isEmpty() ? docs : QDir(gBasePath).filePath(txtLogo->text().mid(1));
        const QString file = QFileDialog::getOpenFileName(
            this, u"Kies het bestand te gebruiken als logo"_s, current,
            u"All Picture Files (*.bmp *.dib *.gif *.jpg *.jpeg *.png *.ico *.cur);;Bitmaps (*.bmp *.dib);;GIF Images (*.gif);;"
            "JPEG Images (*.jpg *.jpeg);;Icons (*.ico *.cur)"_s);
        // A cancelled dialog returns an empty name and leaves the logo as it was.
        if (!file.isEmpty())
            ChooseLogo(file);
    });
    // Loading here means the fields already hold the stored layout when the dialog is first shown.
    Form_Activate();
}

// Copies a Values into every widget: distances through distanceText, each check box from the mask
// through InvoiceLayout::BoxOf, and the free text, logo and hide flag as they are. It leaves
// m_read alone, so each caller decides whether what is shown is also what a save compares with.
void frmInvoiceLayout::fill(const InvoiceLayout::Values& v)
{
    for (int i = 0; i < DocumentLayout::kDistances; ++i)
        Text1[size_t(i)]->setText(distanceText(v.layout.cm[size_t(i)]));
    Text2->setPlainText(v.layout.freeText);
    for (int i = 0; i < InvoiceLayout::kChecks; ++i)
        Check1[size_t(i)]->setChecked(InvoiceLayout::BoxOf(v.layout.mask, i));
    txtLogo->setText(v.logo);
    chkInvoiceNumber->setChecked(v.hideInvoiceNumber);
}

void frmInvoiceLayout::Form_Activate()
{
    try {
        m_read = InvoiceLayout::Load(Database::Main());
        fill(m_read);
    } catch (const DbError& e) {
        // After the error is reported, both m_read and the fields fall back to a
        // default-constructed Values, so the dialog still opens and a later save compares with
        // those defaults.
        Global::HandlerError(objectName(), u"Form_Activate"_s, e.number, e.description);
        m_read = InvoiceLayout::Values();
        fill(m_read);
    }
}

InvoiceLayout::Values frmInvoiceLayout::Values() const
{
    // Reads the widgets into a fresh Values: NzDouble converts each distance text, and MaskOf
    // packs the check boxes into one mask, the reverse of BoxOf in fill.
    InvoiceLayout::Values v;
    for (int i = 0; i < DocumentLayout::kDistances; ++i)
        v.layout.cm[size_t(i)] = modMath::NzDouble(Text1[size_t(i)]->text());
    v.layout.freeText = Text2->toPlainText();
    std::array<bool, InvoiceLayout::kChecks> boxes{};
    for (int i = 0; i < InvoiceLayout::kChecks; ++i)
        boxes[size_t(i)] = Check1[size_t(i)]->isChecked();
    v.layout.mask = InvoiceLayout::MaskOf(boxes);
    v.logo = txtLogo->text();
    v.hideInvoiceNumber = chkInvoiceNumber->isChecked();
    return v;
}

void frmInvoiceLayout::cmdOK_Click()
{
    // A distance that leaves the rows no room on the paper is refused; its field gets the focus.
    if (const InvoiceLayout::Misfit misfit = InvoiceLayout::FirstMisfit(Values().layout); misfit.field >= 0) {
        // FirstMisfit gives a negative field when the layout fits; otherwise its message is shown,
        // the offending field is focused with its text selected for retyping, and nothing is
        // saved.
        Msg::Box(misfit.message, windowTitle());
        Text1[size_t(misfit.field)]->setFocus();
        Text1[size_t(misfit.field)]->selectAll();
        return;
    }
    // Save compares the typed Values with m_read and returns in held the settings it could not
    // write because the stored row no longer matches m_read.
    QList<RowMerge::Conflict> held;
    try {
        held = InvoiceLayout::Save(Database::Main(), Values(), m_read);
        if (!held.isEmpty()) {
            // The rest is stored. The window shows the layout as stored now, with the settings
            // both desks changed as typed here: confirmed again, those are written.
            m_read = InvoiceLayout::Load(Database::Main());
            // m_read is the fresh row, so the next Save compares with it; only the copy shown gets
            // the typed values of the held settings back through TakeTyped.
            InvoiceLayout::Values shown = m_read;
            for (const RowMerge::Conflict& c : held)
                InvoiceLayout::TakeTyped(shown, c);
            fill(shown);
        }
    } catch (const DbError& e) {
        // The window stays open with what the user typed.
        Global::HandlerError(objectName(), u"cmdOK_Click"_s, e.number, e.description);
        return;
    }
    if (!held.isEmpty()) {
        // The copy is only for the message: a stored bool is turned into the Dutch words for
        // ticked and not ticked instead of a raw true or false, and held itself is left unchanged.
        QList<RowMerge::Conflict> shownHeld = held;
        for (RowMerge::Conflict& c : shownHeld)
            if (c.stored.typeId() == QMetaType::Bool)
                c.stored = c.stored.toBool() ? u"aangevinkt"_s : u"niet aangevinkt"_s;
        // Returning without accept keeps the dialog open on the refilled fields for another
        // confirmation.
        Msg::Box(RowMerge::HeldMessage(u"de factuur lay-out"_s, shownHeld, InvoiceLayout::Caption), windowTitle(), Msg::Ok, Msg::Warning);
        return;
    }
    accept();
}

void frmInvoiceLayout::cmdCancel_Click() { reject(); }

void frmInvoiceLayout::cmdDefault_Click()
{
    // The distances, mask and free text come from DocumentLayout::Defaults and the logo from a
    // default-constructed Values, while the hide-number tick stays as it is now; only the fields
    // change until the user confirms.
    InvoiceLayout::Values v;
    v.layout = DocumentLayout::Defaults();
    v.hideInvoiceNumber = chkInvoiceNumber->isChecked();
    fill(v);
}

void frmInvoiceLayout::ChooseLogo(const QString& file)
{
    // LogoBelow gives the file's path below gBasePath, or empty when the file lies outside it; the
    // empty result is then still put in the field after the message, so the logo is cleared.
    const QString below = InvoiceLayout::LogoBelow(file, gBasePath);
    if (below.isEmpty())
        Msg::Box(u"Bestand moet staan in het path van de applicatie"_s, windowTitle());
    txtLogo->setText(below);
}

void frmInvoiceLayout::cmdClearLogo_Click() { txtLogo->clear(); }

// Colours line field of the sketch and the title of the frame holding its edit; the null check
// skips an index no frame registered.
void frmInvoiceLayout::highlight(int field, bool on)
{
    const QString colour = on ? u"red"_s : u"black"_s;
    Line1[size_t(field)]->setStyleSheet(u"background: "_s + colour);
    if (QGroupBox* box = m_frameOf[size_t(field)])
        box->setStyleSheet(u"QGroupBox::title { color: "_s + colour + u"; }"_s);
}

bool frmInvoiceLayout::eventFilter(QObject* watched, QEvent* event)
{
    // A focus change on one of the distance edits turns its highlight on or off; the event is then
    // passed on to QDialog, so the edit still handles its focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (int i = 0; i < DocumentLayout::kDistances; ++i)
            if (watched == Text1[size_t(i)])
                highlight(i, event->type() == QEvent::FocusIn);
    return QDialog::eventFilter(watched, event);
}
