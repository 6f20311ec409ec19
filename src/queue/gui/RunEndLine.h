#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// The line below the list that says what the last run did, with "打开输出目录" when its copies
// went to a folder of their own; drops say there what they passed over. It stays until the
// next run starts. The line lies beside the company label and moves no other control.
class TRunEndLine final : public QWidget {
    Q_OBJECT

public:
    // openFolder: hands a folder to the desktop.
    TRunEndLine(std::function<void(const std::string&)> openFolder, QWidget* parent);
    Q_DISABLE_COPY_MOVE(TRunEndLine)

    // folder: where the button leads; empty for no button. detail: lines the tooltip adds.
    void Show(const std::string& text, const std::string& folder, const std::string& detail = {});
    void Clear();
    QString Text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QLabel* RunEndText;
    QPushButton* OpenOutputButton;
    QString m_text;
    std::string m_folder;
    const std::function<void(const std::string&)> m_openFolder;
};
