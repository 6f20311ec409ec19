#include "platform/ClockRandom.h"

#include <chrono>

ClockRandom::ClockRandom() {
    Randomize();
}

void ClockRandom::Randomize() {
    // Nanoseconds: the face panes reseed many times a second and must not repeat a sequence.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Seed(static_cast<std::uint64_t>(now));
}

void ClockRandom::Seed(std::uint64_t seed) {
    // Both halves, since the engine's own seed() keeps only 32 bits.
    std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                           static_cast<std::uint32_t>(seed >> 32)};
    m_engine.seed(sequence);
}

int ClockRandom::Next(int range) {
    if (range < 1) {
        return 0;
    }
    return std::uniform_int_distribution<int>(0, range - 1)(m_engine);
}
