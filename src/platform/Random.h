#pragma once

#include <cstdint>

// The program's one pseudo-random generator.
class Random {
public:
    virtual ~Random() = default;
    // Reseeds from the clock.
    virtual void Randomize() = 0;
    virtual void Seed(std::uint64_t seed) = 0;
    // A uniform integer in [0, range); range must be positive.
    virtual int Next(int range) = 0;
};
