#pragma once

#include <stdexcept>
#include <string>

// The program's one error type. Its text is exactly what the user sees in the error box.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file "<path>". <reason>" and "Cannot create file "<path>". <reason>",
// the texts of a file that cannot be read or written; reason is the system's description.
AppError CannotOpenFileError(const std::string& path, const std::string& reason);
AppError CannotCreateFileError(const std::string& path, const std::string& reason);
