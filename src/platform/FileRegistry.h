#pragma once

#include "platform/Registry.h"

#include <QtGlobal>
#include <filesystem>
#include <string>

// The key store as files under a root folder. Key "A/B" is the file <root>/A/B.key and its
// subkeys live in the folder <root>/A/B/, so no key name can collide with another's file.
class FileRegistry final : public Registry {
public:
    // The store in the user's config folder: a normal user cannot write machine-wide folders.
    FileRegistry();
    explicit FileRegistry(std::filesystem::path root);
    Q_DISABLE_COPY_MOVE(FileRegistry)

    static std::filesystem::path DefaultRoot();

    // Creating a key creates its missing parent keys too.
    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, bool create) override;

private:
    std::filesystem::path m_root;
};
