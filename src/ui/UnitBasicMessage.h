#pragma once

#include <string>
#include <vector>

// The run-time message texts that the language files translate, entry i from key "M" + i of
// section "Messages".
using TMessageList = std::vector<std::string>;

// The list as the program starts it: the one placeholder text "a2", shown by no window.
TMessageList CreateMessageList();
