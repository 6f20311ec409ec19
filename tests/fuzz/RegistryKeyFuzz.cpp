// A registry key file of any bytes reads or raises AppError; a value written is read back the
// same, also by a second handle.

#include "FuzzFile.h"
#include "platform/AppError.h"
#include "platform/FileRegistryKey.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("key", data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names{"Path"};
    for (std::size_t start = 0; start < text.size() && names.size() < 16;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        names.emplace_back(line.substr(0, line.find('=')));
        start = end + 1;
    }
    FileRegistryKey key(path);
    std::string value = "value";
    for (const std::string& name : names) {
        try {
            value = key.ReadString(name);
        } catch (const AppError&) {
        }
    }
    // Any name and any value survive the file, control bytes and "=" included.
    const std::string name = names.back() + std::string(1, '\0') + "=%";
    try {
        key.WriteString(name, value + "\r\n%");
    } catch (const AppError&) {
        return 0; // the file is not a key this program can rewrite
    }
    if (FileRegistryKey(path).ReadString(name) != value + "\r\n%") {
        FuzzFailure("a written value reads back different");
    }
    return 0;
}
