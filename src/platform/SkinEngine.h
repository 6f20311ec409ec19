#pragma once

#include <string>

// The fixed settings of the skin engine, chosen once by the window that owns it.
struct SkinEngineSettings {
    // A window whose "Tag" property holds this value is never skinned.
    int DisabledTag = 9999;
    // Every window of the program is skinned, not only the main window.
    bool SkinAllForms = true;
    // The standard dialogs (open, folder, colour, message) are skinned when they are shown.
    bool SkinDialogs = true;
};

// Paints the program's windows from a skin file (".ssk"). The skin is shared by every window
// the engine is attached to; windows it is not attached to keep the standard look.
class SkinEngine {
public:
    virtual ~SkinEngine() = default;

    virtual void Configure(const SkinEngineSettings& settings) = 0;
    // Loads the skin at path and uses it from then on. A path that names nothing keeps the
    // previous skin without a word; a file that cannot be read or is not a skin raises
    // AppError "Failed to read skin file!" and also keeps the previous skin.
    virtual void SetSkinFile(const std::string& path) = 0;
    // The file of the skin in use; empty until one was loaded.
    virtual std::string SkinFile() const = 0;
    virtual bool Active() const = 0;
    // On: every attached window shows the skin. Off: they return to the standard look.
    virtual void SetActive(bool active) = 0;
    // Attaches to every open window not yet attached, except those tagged DisabledTag.
    virtual void Refresh() = 0;
};
