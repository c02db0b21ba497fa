#pragma once

// The twin of the start benchmark, and the processes some starts run beside
// (another workstation, a program holding many locks), run in processes of
// their own: this binary started with a flag. main() asks first whether it
// is such a run.
namespace qz::bench {

bool IsStartHelperRun(int argc, char** argv);
int RunStartHelper(int argc, char** argv);

}  // namespace qz::bench
