#pragma once

#include <exception>
#include <string>

// The application's default error box: the error's text under the application title.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void Report(const std::string& text) = 0;
};

// Every command handler runs inside this guard, so no error crosses the event loop.
// Returns false when the handler failed (and the failure was reported).
template <class Handler> bool RunGuarded(ErrorReport& errors, Handler&& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        errors.Report(e.what());
        return false;
    }
}
