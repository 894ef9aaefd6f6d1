// The benchmarks' window: the real one, built as the program builds it, with
// its start-up events handled.
#ifndef VELMORA_BENCH_BENCHWINDOW_H_
#define VELMORA_BENCH_BENCHWINDOW_H_

#include <cstdio>
#include <memory>
#include <string>

#include "gui/ShaderGUI.h"
#include "gui/tkWindow.h"

namespace velmora::bench {

// Null, with the reason on standard error, when no window can be made.
inline std::unique_ptr<gui::TkWindow> open_window(gui::LoopState& state) {
  std::string error;
  auto window = gui::TkWindow::create(error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return nullptr;
  }
  gui::build_window(*window);
  gui::handle_pending(*window, state);
  return window;
}

}  // namespace velmora::bench

#endif  // VELMORA_BENCH_BENCHWINDOW_H_
