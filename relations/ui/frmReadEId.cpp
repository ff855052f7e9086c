#include "relations/ui/frmReadEId.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

frmReadEId::frmReadEId(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReadEId"));
    setWindowFlag(Qt::Window);
    hide();
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(Picture1);
}

void frmReadEId::ReadEId()
{
    clsEIdCard::ReadEId();
    QPixmap photo;
    // A photo the loader does not know leaves the picture empty; the card's values still count.
    if (photo.loadFromData(picture)) {
        Picture1->setPixmap(photo);
        Picture1->resize(photo.size());
    }
}
