#pragma once
#include "engine/core/StrictObject.h"
#include "engine/core/Json.h"
#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace app::simulate {

using engine::StrictObject;

class Draws;

// A quantity of a cohort drawn anew for each player or session. In a cohort file:
//   2.5                                   always 2.5
//   {"uniform": [1, 4]}                   evenly between 1 and 4
//   {"normal": [10, 2]}                   mean 10, standard deviation 2
//   {"lognormal": [5, 0.6]}               median 5, sigma 0.6 of the logarithm
//   {"exponential": 20}                   mean 20
// any of them with "min" and/or "max" to clamp the draw.
struct Distribution {
    enum class Kind { Fixed, Uniform, Normal, LogNormal, Exponential };
    Kind kind = Kind::Fixed;
    double a = 0.0;  // the value, the low end, the mean, the median
    double b = 0.0;  // the high end, the standard deviation, sigma
    double min = -1e300;
    double max = 1e300;

    static Distribution Fixed(double value) { return {Kind::Fixed, value, 0.0}; }

    double Draw(Draws& draws) const;
    double Mean() const;  // before clamping; for documentation and checks

    // Reads one distribution found at `path` of a file. Every draw of a valid distribution lies
    // within [low, high]: the reader refuses parameters that could leave it.
    static engine::Result<Distribution> Read(const engine::Json& json, const std::string& path, double low,
                                             double high);

    // The same as the rule of a key: o("latency", ads.latency, Distribution::Within{0.0, 600.0}).
    struct Within {
        double low;
        double high;
        engine::Status Read(const engine::Json& json, Distribution& out, const std::string& path) const;
    };
};

}  // namespace app::simulate
