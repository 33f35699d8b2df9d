#include "app/simulate/Distribution.h"

#include "app/simulate/Draws.h"

#include <algorithm>
#include <cmath>

namespace app::simulate {

namespace {
constexpr const char* kKinds[] = {"uniform", "normal", "lognormal", "exponential"};

std::string Range(double low, double high) {
    return "from " + engine::Json(low).dump() + " to " + engine::Json(high).dump();
}
}  // namespace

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

bool Distribution::Read(StrictObject& o, std::string& error, std::string_view key, Distribution& out, double low,
                        double high) {
    const engine::Json* v = o.Value(key);
    if (!v || !o.ok()) return false;
    const std::string path = o.PathOf(key);
    if (v->is_number()) {
        double x = 0;
        if (!o.Number(key, x, low, high)) return false;
        out = Fixed(x);
        return true;
    }
    if (!v->is_object())
        return o.Fail(key, "expected a number or a distribution such as {\"lognormal\": [5, 0.6]}, got " +
                               StrictObject::Describe(*v));
    StrictObject d(*v, path, error);
    Distribution r;
    int found = 0;
    for (int k = 0; k < 4; ++k) {
        const engine::Json* p = d.Value(kKinds[k]);
        if (!p) continue;
        if (++found > 1) return d.Fail(kKinds[k], "expected one kind of distribution, not two");
        r.kind = static_cast<Kind>(k + 1);
        const std::string pp = d.PathOf(kKinds[k]);
        if (r.kind == Kind::Exponential) {
            if (!p->is_number() || !std::isfinite(p->get<double>()) || p->get<double>() <= 0)
                return StrictObject::Fail(error, pp,
                                          "expected the mean, a number above 0, got " + StrictObject::Describe(*p));
            r.a = p->get<double>();
            continue;
        }
        if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
            return StrictObject::Fail(error, pp, "expected two numbers, got " + StrictObject::Describe(*p));
        r.a = (*p)[0].get<double>();
        r.b = (*p)[1].get<double>();
        if (!std::isfinite(r.a) || !std::isfinite(r.b))
            return StrictObject::Fail(error, pp, "expected two finite numbers");
        if (r.kind == Kind::Uniform && r.b < r.a)
            return StrictObject::Fail(error, pp, "expected the low end first, then the high end");
        if (r.kind != Kind::Uniform && r.b < 0)
            return StrictObject::Fail(error, pp + "[1]", "expected a spread of 0 or more, got " + (*p)[1].dump());
        if (r.kind == Kind::LogNormal && r.a <= 0)
            return StrictObject::Fail(error, pp + "[0]", "expected a median above 0, got " + (*p)[0].dump());
    }
    if (found == 0 && d.ok())
        return d.Fail("uniform", "missing: expected one of \"uniform\", \"normal\", \"lognormal\", \"exponential\"");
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
    if (!d.ok()) return false;
    out = r;
    return true;
}

}  // namespace app::simulate
