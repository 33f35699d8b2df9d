/*
 * Turns a cohort file's description of a random quantity into checked parameters, and those
 * parameters into draws. Reading accepts a bare number or an object naming one kind, and returns a
 * failure with the path of the offending value instead of a half-filled result. Drawing shapes the
 * random numbers of the caller's stream and clamps the outcome, so the bounds set while reading
 * are what keeps unbounded kinds in range.
 */
#include "app/simulate/Distribution.h"

#include "app/simulate/Draws.h"

#include <algorithm>
#include <cmath>

namespace app::simulate {

namespace {
// The order follows Kind without Fixed, which has no key of its own: index k stands for the Kind
// numbered k + 1. Reordering one without the other would read a key as the wrong kind.
constexpr const char* kKinds[] = {"uniform", "normal", "lognormal", "exponential"};

std::string Range(double low, double high) {
    return "from " + engine::Json(low).dump() + " to " + engine::Json(high).dump();
}
}  // namespace

// Fixed takes nothing from the stream, so changing a number into a distribution shifts later draws
// from the same stream. The clamp needs min <= max, which Read checks.
double Distribution::Draw(Draws& draws) const {
    double x = a;
    switch (kind) {
    case Kind::Fixed:
        break;
    case Kind::Uniform:
        x = a + (b - a) * draws.Uniform();
        break;
    case Kind::Normal:
        x = a + b * draws.Normal();
        break;
    case Kind::LogNormal:
        x = a * std::exp(b * draws.Normal());
        break;
    case Kind::Exponential:
        x = draws.Exponential(a);
        break;
    }
    return std::clamp(x, min, max);
}

// For a lognormal, a is the median and the mean lies above it: [5, 0.6] gives 5 * exp(0.18), about
// 5.99.
double Distribution::Mean() const {
    switch (kind) {
    case Kind::Uniform:
        return (a + b) / 2.0;
    case Kind::LogNormal:
        return a * std::exp(b * b / 2.0);
    default:
        return a;
    }
}

engine::Result<Distribution> Distribution::Read(const engine::Json& json, const std::string& path, double low,
                                                double high) {
    if (json.is_number()) {
        const double x = json.get<double>();
        if (!std::isfinite(x) || x < low || x > high)
            return engine::Failure{path + ": expected a number " + Range(low, high) + ", got " + json.dump()};
        return Fixed(x);
    }
    if (!json.is_object())
        return engine::Failure{path + ": expected a number or a distribution such as {\"lognormal\": [5, 0.6]}, got " +
                               StrictObject::Describe(json)};
    std::string error;
    StrictObject d(json, path, error);
    const auto refuse = [](const std::string& at, const std::string& what) { return engine::Failure{at + ": " + what}; };
    Distribution r;
    int found = 0;
    // The loop goes on after a match so that a second kind in the same object is found and
    // refused.
    for (int k = 0; k < 4; ++k) {
        const engine::Json* p = d.Value(kKinds[k]);
        if (!p) continue;
        const std::string pp = d.PathOf(kKinds[k]);
        if (++found > 1) return refuse(pp, "expected one kind of distribution, not two");
        r.kind = static_cast<Kind>(k + 1);
        if (r.kind == Kind::Exponential) {
            // The exponential has a single parameter, so it is handled before the check for a
            // pair.
            if (!p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() <= 0)
                return refuse(pp, "expected the mean, a number above 0, got " + StrictObject::Describe(*p));
            r.a = p->get<double>();
            continue;
        }
        if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
            return refuse(pp, "expected two numbers, got " + StrictObject::Describe(*p));
        r.a = (*p)[0].get<double>();
        r.b = (*p)[1].get<double>();
        if (!std::isfinite(r.a) || !std::isfinite(r.b)) return refuse(pp, "expected two finite numbers");
        if (r.kind == Kind::Uniform && r.b < r.a) return refuse(pp, "expected the low end first, then the high end");
        if (r.kind != Kind::Uniform && r.b < 0)
            return refuse(pp + "[1]", "expected a spread of 0 or more, got " + (*p)[1].dump());
        if (r.kind == Kind::LogNormal && r.a <= 0)
            return refuse(pp + "[0]", "expected a median above 0, got " + (*p)[0].dump());
    }
    if (found == 0)
        return refuse(d.PathOf("uniform"),
                      "missing: expected one of \"uniform\", \"normal\", \"lognormal\", \"exponential\"");
    // The caller's limits are the default bounds, so a normal without "min" and "max" is still
    // clamped to [low, high]. The file can narrow these bounds but not widen them.
    r.min = low;
    r.max = high;
    d.Number("min", r.min, low, high);
    d.Number("max", r.max, low, high);
    if (d.ok() && r.max < r.min) d.Fail("max", "expected a maximum not below the minimum");
    // Unclamped kinds must stay inside the allowed range on their own.
    if (d.ok() && r.kind == Kind::Uniform && (r.a < low || r.b > high))
        d.Fail("uniform", "expected both ends " + Range(low, high));
    if (d.ok() && r.kind == Kind::LogNormal && r.a > high) d.Fail("lognormal", "expected a median " + Range(low, high));
    d.Finish();
    if (!error.empty()) return engine::Failure{error};
    return r;
}

// On failure out keeps its earlier value.
engine::Status Distribution::Within::Read(const engine::Json& json, Distribution& out, const std::string& path) const {
    engine::Result<Distribution> read = Distribution::Read(json, path, low, high);
    if (!read) return engine::Failure{read.error()};
    out = *read;
    return {};
}

}  // namespace app::simulate
