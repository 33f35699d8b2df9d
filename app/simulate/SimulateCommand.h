#pragma once

namespace app {
class CommandLine;
}

namespace app::simulate {

// Declares `skyworm simulate ...` on the command line:
//   skyworm simulate COHORT --out DIR [--shard I/N] [--jobs N] [--quiet]
//   skyworm simulate --merge DIR... --out DIR
//   skyworm simulate --compare DIR_A DIR_B [--out DIR]
// Exit status: 0 done, 1 the run failed, 2 a bad command line or cohort file.
void AddSimulateCommand(CommandLine& commandLine);

}  // namespace app::simulate
