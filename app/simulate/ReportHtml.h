#pragma once
#include "app/simulate/CohortReport.h"

#include <string>

namespace app::simulate {

// The report as one HTML page with its charts inline: readable offline, nothing fetched.
std::string ReportHtml(const CohortReport& report);
// Two runs side by side: what changed from A to B and by how much, with 95% intervals.
std::string ComparisonHtml(const CohortReport& a, const std::string& aName, const CohortReport& b,
                           const std::string& bName);
// The comparison's table as plain text, for the terminal.
std::string ComparisonText(const CohortReport& a, const std::string& aName, const CohortReport& b,
                           const std::string& bName);

}  // namespace app::simulate
