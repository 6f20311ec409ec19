#include "ui/gui/UnitThank.h"

#include "widgets/FaceIco.h"
#include "widgets/SimSunFont.h"

#include <QPlainTextEdit>
#include <QPushButton>

TThankForm::TThankForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("ThankForm");
    setWindowTitle("感谢");
    setFont(SimSunFont(12));
    setFixedSize(482, 331);
    // A fixed dialog border: a close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 8, 465, 273);
    Memo1->setReadOnly(true);
    // Its own, not inherited: a skin change re-polishes the text box, which then falls back to
    // the application's font instead of the window's.
    Memo1->setFont(font());

    Button1 = new QPushButton("确定", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(398, 296, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TThankForm::Button1Click);

    FaceIco = CreateFaceIco(this, 8, 292);
}

void TThankForm::Button1Click() {
    close();
}
