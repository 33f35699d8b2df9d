#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace adkit {

// An exact decimal amount (up to 28 digits after the point), for revenue that is summed from many
// tiny impressions: 0.004 three times is 0.012, never 0.011999..., so a threshold of 0.01 is met
// exactly when the amounts say so. Text in and out always uses a point, whatever the locale.
class Decimal {
public:
    Decimal() = default;

    // Leading and trailing white space, a leading sign, a decimal point and an exponent are
    // allowed ("  -1.5e-3 "). Nothing when the text is not such a number or does not fit.
    static std::optional<Decimal> Parse(std::string_view text);
    // The float's value to 7 significant digits, trailing zeros dropped: 0.004f is 0.004.
    static Decimal FromFloat(float value);

    // Nothing when the sum does not fit.
    std::optional<Decimal> Plus(const Decimal& other) const;
    // -1, 0 or 1.
    int Compare(const Decimal& other) const;

    // Plain digits with the scale kept ("0.008", "12", "-0.50"); never an exponent.
    std::string ToString() const;
    double ToDouble() const;

private:
    Decimal(__int128 mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    void DropTrailingZeros();

    __int128 mantissa_ = 0;  // value = mantissa_ / 10^scale_
    int scale_ = 0;
};

}  // namespace adkit
