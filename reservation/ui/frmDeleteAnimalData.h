#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// "Wissen ": asks what the editor's animal page removes for an animal of a stay: only its link to
// the stay (m_Clearmode 1), the animal's record (2, offered only while the animal is linked to
// fewer than two stays), or nothing ("Annuleer", 0: the dialog is rejected).
class frmDeleteAnimalData : public QDialog {
    Q_OBJECT
public:
    explicit frmDeleteAnimalData(QWidget* parent = nullptr);

    // The stay's and the animal's node texts, and how many stays the animal is linked to.
    void Init(const QString& stayText, const QString& animalText, int linkCount);

    int m_Clearmode = 0;

    QLabel* Label1 = nullptr;
    QPushButton* cmdClearAnimal = nullptr;
    QPushButton* cmdClearLink = nullptr;
    QPushButton* cmdCancel = nullptr;
};
