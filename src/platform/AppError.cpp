/*
 * Builds both file error texts: the quoted path, a full stop, then the reason as given.
 */
#include "platform/AppError.h"

AppError CannotOpenFileError(const std::string& path, const std::string& reason) {
    return AppError("Cannot open file \"" + path + "\". " + reason);
}

AppError CannotCreateFileError(const std::string& path, const std::string& reason) {
    return AppError("Cannot create file \"" + path + "\". " + reason);
}
