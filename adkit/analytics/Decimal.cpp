/*
 * Does exact decimal arithmetic on a 128-bit integer mantissa and a count of decimal places. Text
 * enters through Parse, and floats are printed first and take the same way. Plus and Compare bring
 * both operands to the larger scale with Shift before they work on the mantissas. Results have a
 * mantissa below 10^29 in magnitude and at most 28 places, and the alignment relies on both
 * bounds.
 */
#include "adkit/analytics/Decimal.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace adkit {

namespace {

constexpr int kMaxScale = 28;
constexpr __int128 Pow10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}
constexpr __int128 kMantissaLimit = Pow10(29);

// m * 10^n, or nothing when that leaves 128 bits.
std::optional<__int128> Shift(__int128 m, int n) {
    const __int128 p = Pow10(n);
    const __int128 magnitude = m < 0 ? -m : m;
    // A signed 128-bit integer holds 10^38 but not 10^39, so n must not exceed 38. Dividing the
    // limit by p tests the product without computing it.
    if (magnitude > Pow10(38) / p) return std::nullopt;
    return m * p;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    __int128 mantissa = 0;
    int digits = 0, fraction = 0, significant = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        ++digits;
        if (point) ++fraction;
        // Leading zeros count as digits and places but not as significant ones, so 0.004 gives
        // mantissa 4 with fraction 3.
        if (mantissa == 0 && c == '0') continue;
        if (++significant > 29) return std::nullopt;
        mantissa = mantissa * 10 + (c - '0');
    }
    if (digits == 0) return std::nullopt;

    int exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        const char* first = text.data() + i;
        const auto [ptr, ec] = std::from_chars(first, text.data() + end, exponent);
        if (ptr == first || ec != std::errc() || exponent > 1000) return std::nullopt;
        i = static_cast<size_t>(ptr - text.data());
        if (expNegative) exponent = -exponent;
    }
    if (i != end) return std::nullopt;

    // The exponent only moves the point: 1.5e-3 becomes 15 at scale 4, while 1.5e3 gives scale -2
    // and is multiplied out to 1500.
    int scale = fraction - exponent;
    if (scale < 0) {
        if (mantissa != 0) {
            if (-scale > 29) return std::nullopt;
            auto shifted = Shift(mantissa, -scale);
            if (!shifted) return std::nullopt;
            mantissa = *shifted;
        }
        scale = 0;
    }
    Decimal d(negative ? -mantissa : mantissa, scale);
    if (d.scale_ > kMaxScale) {
        d.DropTrailingZeros();
        // Digits past the 28th place round half away from zero, as the format itself would.
        if (d.scale_ > kMaxScale) {
            // The mantissa is below 10^29 here, so a divisor of 10^39 or more would leave zero,
            // and it would not fit in 128 bits.
            if (d.scale_ - kMaxScale > 38) return Decimal();
            const __int128 div = Pow10(d.scale_ - kMaxScale);
            __int128 q = d.mantissa_ / div, r = d.mantissa_ % div;
            // Division truncates towards zero and the remainder keeps the sign, hence one branch
            // for each side. For 5e-29, q is 0, r is 5 and div is 10, so the result is 1e-28.
            if (r * 2 >= div)
                ++q;
            else if (r * 2 <= -div)
                --q;
            d = Decimal(q, kMaxScale);
        }
    }
    if (d.mantissa_ >= kMantissaLimit || d.mantissa_ <= -kMantissaLimit) return std::nullopt;
    return d;
}

Decimal Decimal::FromFloat(float value) {
    char text[32];
    // 0.004f prints as 4.000000e-03, which Parse reads as 4000000 at scale 9; trimming then leaves
    // 4 at scale 3.
    const auto [ptr, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    if (ec != std::errc()) return Decimal();
    std::optional<Decimal> d = Parse(std::string_view(text, static_cast<size_t>(ptr - text)));
    if (!d) return Decimal();  // infinities and NaN have no decimal value
    d->DropTrailingZeros();
    return *d;
}

void Decimal::DropTrailingZeros() {
    while (scale_ > 0 && mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        --scale_;
    }
}

std::optional<Decimal> Decimal::Plus(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    const auto a = Shift(mantissa_, scale - scale_), b = Shift(other.mantissa_, scale - other.scale_);
    if (!a || !b) return std::nullopt;
    // At least one operand was not scaled up and is below 10^29, and the other is at most 10^38,
    // so this addition cannot overflow.
    const __int128 sum = *a + *b;
    if (sum >= kMantissaLimit || sum <= -kMantissaLimit) return std::nullopt;
    return Decimal(sum, scale);
}

int Decimal::Compare(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    const auto a = Shift(mantissa_, scale - scale_), b = Shift(other.mantissa_, scale - other.scale_);
    if (!a || !b) {
        // Only far-apart magnitudes fail to align, and doubles order those correctly.
        const double x = ToDouble(), y = other.ToDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return *a < *b ? -1 : *a > *b ? 1 : 0;
}

std::string Decimal::ToString() const {
    __int128 m = mantissa_ < 0 ? -mantissa_ : mantissa_;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Pads until a digit stands before the point: 8 at scale 3 becomes 0008, then 0.008.
    if (static_cast<int>(digits.size()) <= scale_)
        digits.insert(0, static_cast<size_t>(scale_ + 1) - digits.size(), '0');
    if (scale_ > 0) digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
    return (mantissa_ < 0 ? "-" : "") + digits;
}

double Decimal::ToDouble() const {
    const std::string text = ToString();
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace adkit
