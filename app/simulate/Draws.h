#pragma once
#include "engine/core/Random.h"

#include <cstdint>
#include <initializer_list>

namespace app::simulate {

// The random draws of one part of a cohort (a player, a session, one of its scripts). Each stream
// is seeded from the cohort's seed and the numbers that name it, never from the order things run
// in, so a session draws the same whichever worker or shard plays it and after a resume.
class Draws {
public:
    Draws(uint64_t cohortSeed, std::initializer_list<uint64_t> names);

    // [0, 1)
    double Uniform();
    bool Chance(double probability) { return Uniform() < probability; }
    double Normal();  // mean 0, standard deviation 1
    double Exponential(double mean);
    uint64_t Seed() { return random_.Next() >> 1; }  // a seed for a scenario (a whole number >= 0)

private:
    engine::Random random_;
};

}  // namespace app::simulate
