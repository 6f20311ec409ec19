#pragma once

#include "platform/Sound.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class QSoundEffect;

// Plays through one QSoundEffect, reused, so a sound keeps playing after PlayAsync returns.
// Its isPlaying() may stay true without an audio device: nothing here waits on it.
class QtSound final : public Sound {
public:
    QtSound();
    ~QtSound() override;
    Q_DISABLE_COPY_MOVE(QtSound)

    void PlayAsync(const std::string& fileName) override;

    // The absolute path of fileName, resolved against the current directory at this moment;
    // empty when no such file exists.
    static QString Resolve(const std::string& fileName);

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
