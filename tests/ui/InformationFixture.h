#pragma once

#include "app/gui/Unit1.h"
#include "platform/QStringPrinter.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFixture.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitThank.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <fstream>
#include <functional>

// The whole program with an edition profile of the tests' own, so every text it shows is known.
class InformationFixture : public ProgramFixture {
protected:
    // Makes the windows and gives the main window the test profile; Show() runs the show
    // sequence with it.
    void StartWithProfile(int languageIndex = -1,
                          std::vector<std::string> languages = {"English", "Chinese"}) {
        Start();
        TEditionProfile& profile = MainForm().State().EditionProfile;
        profile.ShortName = "Velmora";
        profile.AboutCaption = "About";
        profile.BrandName = "Brand";
        profile.ProductTitle = "Title";
        profile.VersionLine = "Version:2.5";
        profile.EditionLabel = "General";
        profile.CompanyName = "Company Ltd";
        profile.CopyrightLine = "Copyright (C) 2023-2026";
        profile.HomePage = "https://www.example.com/velmora/";
        profile.SupportMail = "support@example.com";
        profile.HelpFile = "Velmora_help.htm";
        profile.LanguageList = std::move(languages);
        profile.LanguageIndex = languageIndex;
    }

    // Writes a file into the program folder, making its folder; returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = Folder.Path(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TAboutForm& About() const { return *Program->Windows().AboutForm; }
    TMoreForm& More() const { return *Program->Windows().MoreForm; }
    TThankForm& Thank() const { return *Program->Windows().ThankForm; }

    // Runs a command that shows a window modally; the window is closed as soon as it is up.
    // Returns the window that came up, or nullptr.
    QWidget* ShownModally(const std::function<void()>& command) {
        QWidget* shown = nullptr;
        ModalAnswer answer([&shown](QWidget* modal) {
            shown = modal;
            modal->close();
        });
        command();
        EXPECT_TRUE(answer.Unexpected().isEmpty()) << answer.Unexpected().join("; ").toStdString();
        return shown;
    }

    static void Send(QWidget* widget, QEvent::Type type, QPoint point,
                     Qt::KeyboardModifiers modifiers = {},
                     Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, modifiers);
        QApplication::sendEvent(widget, &event);
    }

    static void Click(QWidget* widget) {
        const QPoint centre = widget->rect().center();
        Send(widget, QEvent::MouseButtonPress, centre);
        Send(widget, QEvent::MouseButtonRelease, centre);
    }
};
