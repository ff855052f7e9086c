/*
 * Builds the delete dialog for an animal of a stay and records the user's choice in m_Clearmode
 * just before closing: 2 for the animal's record, 1 for its link only, 0 on Annuleer. Init fills
 * the label with the stay's and the animal's texts, enables the record button by link count and
 * resets the mode, so it runs before each showing.
 */
#include "reservation/ui/frmDeleteAnimalData.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmDeleteAnimalData::frmDeleteAnimalData(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"frmDeleteAnimalData"_s);
    setWindowTitle(u"Wissen "_s);
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    l->addWidget(Label1);
    cmdClearAnimal = new QPushButton(u" Wissen gegevens van het dier"_s, this);
    cmdClearAnimal->setObjectName(u"cmdClearAnimal"_s);
    cmdClearLink = new QPushButton(u"Wissen van kooi referentie (gegevens van het dier blijven behouden)"_s, this);
    cmdClearLink->setObjectName(u"cmdClearLink"_s);
    cmdCancel = new QPushButton(u"Annuleer"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    for (QPushButton* b : {cmdClearAnimal, cmdClearLink, cmdCancel})
        l->addWidget(b);
    // Enter on the button with the focus presses it: the dialog opens on "Annuleer", so an Enter
    // typed on into it deletes nothing.
    cmdCancel->setFocus();
    connect(cmdClearAnimal, &QPushButton::clicked, this, [this] {
        m_Clearmode = 2;
        accept();
    });
    connect(cmdClearLink, &QPushButton::clicked, this, [this] {
        m_Clearmode = 1;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_Clearmode = 0;
        reject();
    });
}

void frmDeleteAnimalData::Init(const QString& stayText, const QString& animalText, int linkCount)
{
    Label1->setText(stayText + u"\n"_s + animalText);
    // With a link count of 2 or more only the link can be removed here; 0 or 1 leaves the record
    // button enabled.
    cmdClearAnimal->setEnabled(linkCount < 2);
    m_Clearmode = 0;
}
