#pragma once

// The twin of the start benchmark runs in a process of its own: this binary
// started with a flag. main() asks first whether it is such a run.
namespace qz::bench {

bool IsStartFloorRun(int argc, char** argv);
int RunStartFloor(int argc, char** argv);

}  // namespace qz::bench
