#pragma once

#include "platform/Platform.h"

#include <QWidget>
#include <string>

class QLabel;

// The splash window: no border, no caption bar, never skinned.
class TFormSplash final : public QWidget {
    Q_OBJECT

public:
    // The skin engine's disabled tag.
    static constexpr int SplashTag = 9999;

    TFormSplash(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    // Loads ProgramFolder + "Image/" + shortName + ".jpg" into Image1 and gives the window the
    // picture's size. A missing or unreadable picture leaves the window as it was and gives
    // false: the start goes on without a splash.
    bool LoadSplashPicture(const std::string& shortName);
    // Shows the window centred on the screen, with the picture painted before this returns.
    void ShowSplash();

    QLabel* Image1;

private:
    Q_DISABLE_COPY_MOVE(TFormSplash)

    Platform& m_platform;
    const std::string ProgramFolder;
};
