#pragma once

#include <string>

// Asynchronous playback of a .wav file. Returns at once; a file that cannot be played
// gives the desktop's default beep instead.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void PlayAsync(const std::string& fileName) = 0;
};
