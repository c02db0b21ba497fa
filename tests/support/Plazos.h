#pragma once

namespace qz::test {

// How long a test waits for something that comes within a moment on an idle
// machine: a process started, ready or ended, a helper's report, a window
// shown or closed. Long enough for a CI machine loaded many times over and
// running the sanitizer build, so that only what never comes fails a test.
// A limit, never a measure: nothing is checked against how soon it came.
inline constexpr int kPlazoMs = 300'000;

}  // namespace qz::test
