/*
 * Writes each fuzz input to a file in a single temporary folder per process, and offers the abort
 * used to report a failed check. The folder is made on the first call to WriteFuzzFile and removed
 * with everything in it when static objects are destroyed at exit.
 */
#include "FuzzFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

class FuzzFolder final {
public:
    FuzzFolder() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp replaces the six X's in place, so pattern holds the new folder's name
        // afterwards; an empty TMPDIR counts as unset.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            FuzzFailure("cannot make a temporary folder");
        }
        Path = pattern;
    }
    ~FuzzFolder() {
        // The error_code overload does not throw, so a failed removal at exit goes unreported.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    std::filesystem::path Path;
};

} // namespace

std::string WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    static FuzzFolder folder;
    const std::filesystem::path path = folder.Path / name;
    // trunc lets a shorter input replace a longer earlier one of the same name.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!file.flush()) {
        FuzzFailure("cannot write the input file");
    }
    return path.string();
}

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz failure: %s\n", what);
    std::abort();
}
