#pragma once

#include "platform/Random.h"

#include <QtGlobal>
#include <random>

// Mersenne twister, seeded from the clock at construction.
class ClockRandom final : public Random {
public:
    ClockRandom();
    Q_DISABLE_COPY_MOVE(ClockRandom)

    void Randomize() override;
    void Seed(std::uint64_t seed) override;
    // A range below 1 gives 0, as the classic Random(0) does.
    int Next(int range) override;

private:
    std::mt19937 m_engine;
};
