/*
 * Builds a 30-character line, each character '0' plus the value of Random's Next(10).
 */
#include "queue/DigitLine.h"

#include "platform/Random.h"

std::string RandomDigitLine(Random& random) {
    constexpr int Length = 30;
    std::string line(Length, '0');
    for (char& digit : line) {
        digit = static_cast<char>('0' + random.Next(10));
    }
    return line;
}
