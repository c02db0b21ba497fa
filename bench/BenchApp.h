#pragma once

namespace qz::bench {

// The one application object of a run, made on first use: a widget
// application on the offscreen platform, since the benchmarks that build
// forms and dialogs run without a display.
void EnsureApplication();

}  // namespace qz::bench
