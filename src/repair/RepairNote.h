#pragma once

#include "ui/UnitBasicMessage.h"

#include <string>
#include <vector>

// One thing a repair did or the reason it did not, as an entry of the message list with its
// figures, so the row and the report say it in the user's language.
struct TRepairNote {
    TMessage Message = MsgPlaceholder;
    std::vector<std::string> Figures;
};

// What a strategy answers: the notes of what it wrote, or why it wrote nothing.
struct TRepairAnswer {
    std::vector<TRepairNote> Done;
    // Set when nothing usable was written; the file written so far is thrown away.
    bool Refused = false;
    TRepairNote Refusal;

    static TRepairAnswer Refuse(TMessage message, std::vector<std::string> figures = {}) {
        TRepairAnswer answer;
        answer.Refused = true;
        answer.Refusal = {message, std::move(figures)};
        return answer;
    }
};
