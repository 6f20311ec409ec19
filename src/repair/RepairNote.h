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
    // The copy holds what is left of the input but cannot be whole (a picture cut off gets its
    // end, not its missing rows): it is kept when it still checks as damaged, as long as it
    // opens, and the row says it is partly repaired.
    bool Partial = false;
    TRepairNote Refusal;

    static TRepairAnswer Refuse(TMessage message, std::vector<std::string> figures = {}) {
        TRepairAnswer answer;
        answer.Refused = true;
        answer.Refusal = {message, std::move(figures)};
        return answer;
    }
};
