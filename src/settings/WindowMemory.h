#pragma once

#include <string>

// What the program keeps of its windows from one start to the next: the main window's place
// and size and the add dialog's folder. They live in "window.ini", a file of their own beside
// option.ini, so option.ini holds only what it always held.
struct TWindowMemory {
    // The main window's client area, in screen coordinates, when not maximized; a width of 0
    // means nothing is kept and the window opens centred.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
    // Bytes, as the file dialog gives them; empty: none kept.
    std::string AddFolder;

    bool operator==(const TWindowMemory&) const = default;
};

inline const char* const WindowMemoryFileName = "window.ini";

// A missing file gives the empty memory; an unreadable one raises AppError.
TWindowMemory LoadWindowMemory(const std::string& programFolder);
// Replaces the whole file through a temporary file renamed over it, so a crash leaves the old
// one whole; raises AppError "Cannot create file ..." when it cannot be written. A folder whose
// name holds a line break, or starts or ends with a blank, is not kept: it would not come back
// exactly as it is.
void SaveWindowMemory(const std::string& programFolder, const TWindowMemory& memory);
