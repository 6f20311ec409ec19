#include "support/ProgramFixture.h"

#include "app/gui/Unit1.h"

#include <QTest>
#include <QTimer>
#include <fstream>

ProgramFixture::~ProgramFixture() = default;

void ProgramFixture::Start() {
    Program = std::make_unique<TProgram>(m_services, Folder.Folder());
    MainForm().findChild<QTimer*>("TimerSplash")->setInterval(0);
}

void ProgramFixture::StartAndShow() {
    Start();
    MainForm().show();
    MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
}

TMainForm& ProgramFixture::MainForm() const {
    return *Program->Windows().MainForm;
}

QWidget* ProgramFixture::MainFormWidget() const {
    return &MainForm();
}

std::string ProgramFixture::MakeFile(const std::string& name, std::int64_t size) const {
    const std::string path = Folder.Path(name);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 + i / 1025);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
