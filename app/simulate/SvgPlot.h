#pragma once
#include <string>
#include <utility>
#include <vector>

namespace app::simulate {

// Small charts as inline SVG, for a report that must read offline with nothing fetched.
namespace svg {

struct Series {
    std::string name;
    std::vector<std::pair<double, double>> points;  // x, y
};

// Bars side by side; with more than one series, grouped per label.
std::string BarChart(const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<Series>& series, const std::string& yLabel);
std::string LineChart(const std::string& title, const std::vector<Series>& series, const std::string& xLabel,
                      const std::string& yLabel);
// Counts of `values` in `bins` equal bins from the smallest to the largest.
std::string Histogram(const std::string& title, const std::vector<double>& values, int bins, const std::string& xLabel);

std::string Escape(const std::string& text);  // for HTML and SVG text
std::string Number(double value);             // short: 0.0123, 12.3, 1234

}  // namespace svg
}  // namespace app::simulate
