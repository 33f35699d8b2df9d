/*
 * Draws bar charts, line charts and histograms as self-contained SVG strings of one fixed size.
 * Each chart sets up a Frame that maps data to pixels, then strings together the opening tag with
 * the title, the axes, the legend and the marks, and closes the element itself. Histogram sorts
 * its values into bins and hands them to BarChart. Labels pass through Escape and tick values
 * through Number, so callers give plain text and raw values.
 */
#include "app/simulate/SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::simulate::svg {

namespace {

// Size and margins in SVG units. The plot area runs from x 60 to 544 and from y 30 to 214; the
// bottom margin has to hold both the tick labels and the x label.
constexpr double kWidth = 560, kHeight = 260, kLeft = 60, kRight = 16, kTop = 30, kBottom = 46;
const char* const kColours[] = {"#3b6fb6", "#d9822b", "#4c9a52", "#b6443b", "#7a5bb6", "#6b6b6b"};

// Wraps round after six, so a seventh series gets the first one's colour again.
const char* Colour(size_t i) { return kColours[i % (sizeof kColours / sizeof *kColours)]; }

// A round step giving about `ticks` ticks over [0, top].
double NiceStep(double top, int ticks) {
    // For top 230 and 5 ticks the raw step is 46 and the magnitude 10. The multiples 10, 20 and 25
    // are too small, so 50 is returned and the ticks fall at 0 to 200. Rounding is always upwards,
    // so the ticks are never closer than asked. A top of zero or less is caught first, as it has
    // no usable logarithm.
    if (top <= 0) return 1;
    const double raw = top / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

// Maps data to pixels. Y is flipped because SVG counts downwards: 0 lands at 214 and yMax at 30.
// Both divide by the range, so xMax must differ from xMin and yMax must not be 0.
struct Frame {
    double xMin = 0, xMax = 1, yMax = 1;
    double X(double x) const { return kLeft + (x - xMin) / (xMax - xMin) * (kWidth - kLeft - kRight); }
    double Y(double y) const { return kHeight - kBottom - y / yMax * (kHeight - kTop - kBottom); }
};

// Escapes the text itself, so callers pass it raw; escaping beforehand would show the entities on
// the chart. `y` is the baseline of the letters, not their top.
std::string Text(double x, double y, const std::string& text, const char* anchor = "middle", int size = 11) {
    char head[160];
    std::snprintf(head, sizeof head, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"%d\" text-anchor=\"%s\">", x, y, size,
                  anchor);
    return head + Escape(text) + "</text>";
}

// Leaves the svg element open; each chart function appends the closing tag.
std::string Open(const std::string& title) {
    char head[200];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                  "font-family=\"sans-serif\">",
                  kWidth, kHeight, kWidth, kHeight);
    return head + Text(kWidth / 2, 18, title, "middle", 13);
}

// The y axis with its grid, and the axis labels.
std::string Axes(const Frame& f, const std::string& xLabel, const std::string& yLabel) {
    std::string s;
    const double step = NiceStep(f.yMax, 5);
    char line[200];
    // The small allowance keeps the top grid line when repeated adding has pushed `y` just past
    // yMax.
    for (double y = 0; y <= f.yMax * 1.0001; y += step) {
        std::snprintf(line, sizeof line, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>",
                      kLeft, f.Y(y), kWidth - kRight, f.Y(y));
        s += line + Text(kLeft - 4, f.Y(y) + 4, Number(y), "end", 10);
    }
    std::snprintf(line, sizeof line, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#444\"/>", kLeft,
                  f.Y(0), kWidth - kRight, f.Y(0));
    s += line;
    s += Text((kLeft + kWidth - kRight) / 2, kHeight - 6, xLabel);
    char rotate[160];
    // The group moves the origin to the middle of the plot's height and turns it, so the label is
    // simply centred at 0, 0 and reads upwards.
    std::snprintf(rotate, sizeof rotate, "<g transform=\"translate(12 %.1f) rotate(-90)\">",
                  (kTop + kHeight - kBottom) / 2);
    s += rotate + Text(0, 0, yLabel) + "</g>";
    return s;
}

std::string Legend(const std::vector<Series>& series) {
    // A single series needs no key, as there is nothing to tell apart.
    if (series.size() < 2) return {};
    std::string s;
    double x = kLeft + 8;
    for (size_t i = 0; i < series.size(); ++i) {
        char box[200];
        std::snprintf(box, sizeof box, "<rect x=\"%.1f\" y=\"%.1f\" width=\"10\" height=\"10\" fill=\"%s\"/>", x,
                      kTop - 2, Colour(i));
        s += box + Text(x + 14, kTop + 7, series[i].name, "start", 10);
        // Text is not measured: 6.5 per byte of the name is an estimate, plus 24 for the box and
        // gaps. A name of 6 letters moves the next entry 63 to the right.
        x += 24 + 6.5 * static_cast<double>(series[i].name.size());
    }
    return s;
}

// Adds a tenth of headroom: a highest value of 200 gives an axis up to 220. With no points, or
// none above zero, the result is 1, so Frame::Y does not divide by zero.
double MaxY(const std::vector<Series>& series) {
    double top = 0;
    for (const Series& s : series)
        for (const auto& p : s.points) top = std::max(top, p.second);
    return top > 0 ? top * 1.1 : 1.0;
}

}  // namespace

// Works for element text and for attributes in double quotes; an apostrophe passes unchanged.
// UTF-8 survives the byte-by-byte loop because the replaced characters are all ASCII.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    const double a = std::fabs(value);
    if (a == 0) return "0";
    if (a >= 1000)
        std::snprintf(text, sizeof text, "%.0f", value);
    else if (a >= 10)
        std::snprintf(text, sizeof text, "%.1f", value);
    else if (a >= 0.1)
        std::snprintf(text, sizeof text, "%.2f", value);
    else
        std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::string BarChart(const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<Series>& series, const std::string& yLabel) {
    Frame f;
    f.xMin = 0;
    f.xMax = std::max<double>(1, static_cast<double>(labels.size()));
    f.yMax = MaxY(series);
    std::string s = Open(title) + Axes(f, "", yLabel) + Legend(series);
    // Width of one label's group. With 10 labels a slot is 48.4; the bars share 80% of it, so two
    // series get 19.36 each, with a tenth of the slot free on either side.
    const double slot = f.X(1) - f.X(0);
    const double bar = slot * 0.8 / static_cast<double>(std::max<size_t>(1, series.size()));
    // Whole-number division: up to 39 labels are all written, while 45 give a stride of 2 and 23
    // of them appear. Bars are drawn for every label regardless.
    const size_t every = std::max<size_t>(1, labels.size() / 20);  // at most about 20 labels
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t k = 0; k < series.size(); ++k) {
            // Points are matched to labels by position, and their x value is ignored. A series
            // shorter than the labels gets bars of height zero.
            const double y = i < series[k].points.size() ? series[k].points[i].second : 0.0;
            char rect[240];
            std::snprintf(
                rect, sizeof rect,
                "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"><title>%s</title></rect>",
                f.X(static_cast<double>(i)) + slot * 0.1 + bar * static_cast<double>(k), f.Y(y), std::max(bar - 1, 1.0),
                f.Y(0) - f.Y(y), Colour(k), Escape(labels[i] + ": " + Number(y)).c_str());
            s += rect;
        }
        if (i % every == 0)
            s += Text(f.X(static_cast<double>(i) + 0.5), kHeight - kBottom + 14, labels[i], "middle", 10);
    }
    return s + "</svg>";
}

std::string LineChart(const std::string& title, const std::vector<Series>& series, const std::string& xLabel,
                      const std::string& yLabel) {
    Frame f;
    // Starts with an inverted range so that the first point sets both ends. If it is still
    // inverted there were no points, and 0 to 1 is used; if all points share one x, the range is
    // widened by 1 to keep Frame::X from dividing by zero.
    f.xMin = 1e300;
    f.xMax = -1e300;
    for (const Series& s : series)
        for (const auto& p : s.points) f.xMin = std::min(f.xMin, p.first), f.xMax = std::max(f.xMax, p.first);
    if (f.xMin > f.xMax) f.xMin = 0, f.xMax = 1;
    if (f.xMax == f.xMin) f.xMax = f.xMin + 1;
    f.yMax = MaxY(series);
    std::string s = Open(title) + Axes(f, xLabel, yLabel) + Legend(series);
    const double step = NiceStep(f.xMax - f.xMin, 8);
    // Begins at the first multiple of the step inside the range. For x from 3 to 27 the step is 5,
    // so the labels run from 5 to 25. The tiny allowance keeps a last tick that rounding has
    // pushed past the end.
    for (double x = std::ceil(f.xMin / step) * step; x <= f.xMax + 1e-9; x += step)
        s += Text(f.X(x), kHeight - kBottom + 14, Number(x), "middle", 10);
    for (size_t k = 0; k < series.size(); ++k) {
        std::string points;
        // Points are joined in the order given, without sorting, so the caller must supply them by
        // rising x.
        for (const auto& p : series[k].points) {
            char xy[48];
            std::snprintf(xy, sizeof xy, "%.1f,%.1f ", f.X(p.first), f.Y(p.second));
            points += xy;
        }
        s += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(Colour(k)) + "\" points=\"" + points +
             "\"/>";
        // The dots also make a series of a single point visible, as a polyline needs two points to
        // draw a line.
        for (const auto& p : series[k].points) {
            char dot[160];
            std::snprintf(dot, sizeof dot, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2.5\" fill=\"%s\"/>", f.X(p.first),
                          f.Y(p.second), Colour(k));
            s += dot;
        }
    }
    return s + "</svg>";
}

std::string Histogram(const std::string& title, const std::vector<double>& values, int bins,
                      const std::string& xLabel) {
    if (values.empty()) return Open(title) + Text(kWidth / 2, kHeight / 2, "no data") + "</svg>";
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // `bins` must be at least 1. The lower limit on the spread keeps the width above zero when all
    // values are equal; they then all fall into the first bin.
    const double low = *lo, width = std::max(*hi - *lo, 1e-12) / bins;
    std::vector<double> counts(static_cast<size_t>(bins), 0.0);
    // The largest value would land one past the end, so it is held to the last bin. For values 0
    // to 10 in 5 bins the width is 2: 3 goes to bin 1, and 10 computes as 5 and is put in bin 4.
    for (double v : values) counts[std::min(static_cast<size_t>((v - low) / width), counts.size() - 1)] += 1;
    std::vector<std::string> labels;
    Series series{"sessions", {}};
    for (int b = 0; b < bins; ++b) {
        // Each bar is labelled with the middle of its bin: 1, 3, 5, 7 and 9 in that example.
        labels.push_back(Number(low + width * (b + 0.5)));
        series.points.emplace_back(b, counts[static_cast<size_t>(b)]);
    }
    // The result ends in the six characters of the closing svg tag. They are cut off below so that
    // the x label lands inside the element, which means BarChart must keep that exact ending.
    std::string chart = BarChart(title, labels, {series}, "count");
    // The x label goes where the bar chart has none.
    return chart.substr(0, chart.size() - 6) + Text((kLeft + kWidth - kRight) / 2, kHeight - 6, xLabel) + "</svg>";
}

}  // namespace app::simulate::svg
