#pragma once

#include "platform/ErrorReport.h"

// The error in a modal message box over the active window.
class QtErrorReport final : public ErrorReport {
public:
    void Report(const std::string& text) override;
};
