#pragma once

#include <QFont>

// The program's "宋体" (SimSun) face at a pixel size; the program entry maps it to an
// installed CJK face where SimSun is missing.
QFont SimSunFont(int pixels);
