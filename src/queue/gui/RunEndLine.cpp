#include "queue/gui/RunEndLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TRunEndLine::TRunEndLine(std::function<void(const std::string&)> openFolder, QWidget* parent)
    : QWidget(parent), RunEndText(new QLabel(this)),
      OpenOutputButton(new QPushButton("打开输出目录", this)), m_openFolder(std::move(openFolder)) {
    setObjectName("RunEndLine");
    RunEndText->setObjectName("RunEndText");
    // Paths come from outside the program: never markup.
    RunEndText->setTextFormat(Qt::PlainText);
    // Elided to the room there is, so the line never grows past the window.
    RunEndText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    OpenOutputButton->setObjectName("OpenOutputButton");
    OpenOutputButton->setToolTip("打开副本所在的文件夹");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RunEndText, 1);
    layout->addWidget(OpenOutputButton);
    connect(OpenOutputButton, &QPushButton::clicked, this, [this] { m_openFolder(m_folder); });
    Clear();
}

void TRunEndLine::Show(const std::string& text, const std::string& folder,
                       const std::string& detail) {
    m_text = QString::fromLocal8Bit(text);
    m_folder = folder;
    // The whole text in the tip when the line is too short for it.
    setToolTip(detail.empty() ? m_text : m_text + "\n" + QString::fromLocal8Bit(detail));
    OpenOutputButton->setVisible(!folder.empty());
    Elide();
}

void TRunEndLine::Clear() {
    Show("", "");
}

QString TRunEndLine::Text() const {
    return m_text;
}

void TRunEndLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Elide();
}

void TRunEndLine::Elide() {
    const int button =
        OpenOutputButton->isVisibleTo(this) ? OpenOutputButton->sizeHint().width() + 6 : 0;
    const int room = width() - button;
    RunEndText->setText(RunEndText->fontMetrics().elidedText(m_text, Qt::ElideMiddle, room));
}
