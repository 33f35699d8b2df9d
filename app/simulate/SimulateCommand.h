#pragma once
#include <string>
#include <vector>

namespace app::simulate {

// `skyworm simulate ...` (arguments after "simulate"); returns the process's exit status:
// 0 done, 1 the run failed, 2 a bad command line or cohort file.
int RunSimulateCommand(const std::vector<std::string>& args);

}  // namespace app::simulate
