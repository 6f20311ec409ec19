/*
 * Keeps a registry as files under a root folder: the key path "A/B" is the file "A.key" in the
 * root and "B.key" in the folder "A", and FileRegistryKey holds the values of the last one.
 * OpenKey checks the path's names, creates each level's folder and key file when asked, and
 * otherwise only requires the last file to exist. Failures are thrown as AppError texts.
 */
#include "platform/FileRegistry.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/FileRegistryKey.h"

#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

std::string Reason(std::errc error) {
    return std::make_error_code(error).message();
}

// The key names along a path. Empty parts are dropped, so "Software/" is the key "Software";
// "." and ".." would lead out of the root and name no key.
std::optional<std::vector<std::string>> KeyNames(const std::string& path) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    // The test is <= so the part after the last slash is read too; "Software//Vendor/" gives
    // Software and Vendor, while "" or "/" gives no name and so no key.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        std::string name = path.substr(start, end - start);
        if (name == "." || name == "..") {
            return std::nullopt;
        }
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    if (names.empty()) {
        return std::nullopt;
    }
    return names;
}

// The failure, then the file or folder of the store that caused it and the system's reason.
AppError StoreError(const std::string& failure, const char* what, const std::filesystem::path& path,
                    const std::string& reason) {
    return AppError(failure + ". " + what + " \"" + path.string() + "\". " + reason);
}

void CreateKeyFile(const std::filesystem::path& folder, const std::filesystem::path& file,
                   const std::string& failure) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw StoreError(failure, "Cannot create folder", folder, error.message());
    }
    if (std::filesystem::is_regular_file(file, error)) {
        return;
    }
    // O_EXCL: a key that another process has created meanwhile keeps its values.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // errno is saved before the check below, which may change it.
    const int reason = errno;
    // A failed open is no error when the file is now there, as when another process made it in
    // between.
    if (!std::filesystem::is_regular_file(file, error)) {
        throw StoreError(failure, "Cannot create file", file, std::strerror(reason));
    }
}

} // namespace

FileRegistry::FileRegistry() : FileRegistry(DefaultRoot()) {}

FileRegistry::FileRegistry(std::filesystem::path root) : m_root(std::move(root)) {}

std::filesystem::path FileRegistry::DefaultRoot() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The root is the user's generic config folder plus "velmora/registry", as system bytes.
    return BytesOfText(config + "/velmora/registry");
}

std::unique_ptr<RegistryKey> FileRegistry::OpenKey(const std::string& path, bool create) {
    // Every error text begins with this failure, naming the path as given.
    const std::string failure = (create ? "Failed to create key " : "Failed to open key ") + path;
    const auto names = KeyNames(path);
    if (!names) {
        throw AppError(failure + ". " + Reason(std::errc::invalid_argument));
    }
    std::filesystem::path folder = m_root;
    std::filesystem::path file;
    for (const std::string& name : *names) {
        // Each level is a file beside the folder that holds its subkeys; creating "A/B" makes
        // root/A.key, the folder root/A, then root/A/B.key.
        file = folder / (name + ".key");
        if (create) {
            CreateKeyFile(folder, file, failure);
        }
        folder /= name;
    }
    std::error_code error;
    // Opening without create checks only the last file; a missing key gives the system's "no such
    // file" text.
    if (!create && !std::filesystem::is_regular_file(file, error)) {
        throw StoreError(failure, "Cannot open file", file,
                         error ? error.message() : Reason(std::errc::no_such_file_or_directory));
    }
    return std::make_unique<FileRegistryKey>(file);
}
