#pragma once

#include <memory>
#include <string>

// One opened key of the machine-wide store, holding named string values.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // A missing value reads as empty text; a value that is not a string raises AppError.
    virtual std::string ReadString(const std::string& name) = 0;
    // Raises AppError when the value cannot be stored.
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
};

// The machine-wide key store. Key paths are "/"-separated from the root, e.g. "Software/Velmora".
class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key, creating it when create is true and it is missing.
    // Raises AppError when the key cannot be opened or created.
    virtual std::unique_ptr<RegistryKey> OpenKey(const std::string& path, bool create) = 0;
};
