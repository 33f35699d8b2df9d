/*
 * Derives independent, repeatable random streams from a cohort seed and a list of numbers, and
 * shapes their output into uniform, normal and exponential draws.
 */
#include "app/simulate/Draws.h"

#include <cmath>
#include <numbers>

namespace app::simulate {

namespace {
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Hashes the names one after another, so their order and their count matter: {1, 2} and {2, 1}
// name different streams.
uint64_t StreamSeed(uint64_t seed, std::initializer_list<uint64_t> names) {
    uint64_t h = Mix(seed);
    for (uint64_t n : names) h = Mix(h ^ Mix(n + 0x632be59bd9b4e019ULL));
    return h;
}
}  // namespace

Draws::Draws(uint64_t cohortSeed, std::initializer_list<uint64_t> names) : random_(StreamSeed(cohortSeed, names)) {}

// Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
double Draws::Uniform() { return static_cast<double>(random_.Next() >> 11) * 0x1.0p-53; }

double Draws::Normal() {
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

double Draws::Exponential(double mean) { return -mean * std::log(1.0 - Uniform()); }

}  // namespace app::simulate
