// The benchmarks' window: the real one, built as the program builds it, with
// its start-up events handled.
#ifndef VELMORA_BENCH_BENCHWINDOW_H_
#define VELMORA_BENCH_BENCHWINDOW_H_

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/app/shaderGui.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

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

// Handles the window's events until `done`, as the loop would.
inline void run_until(gui::TkWindow& window, gui::LoopState& state,
                      const std::function<bool()>& done) {
  while (!done()) {
    gui::handle_pending(window, state);
    if (!done()) window.call({"after", "1"});
  }
}

inline std::string text_of(gui::TkWindow& window, std::string_view key) {
  return window.call({window.path(key), "cget", "-text"}).str();
}

// The batch window is open and has read its folders.
inline bool batch_read(gui::TkWindow& window) {
  if (window.call({"winfo", "exists", ".batch"}).str() != "1") return false;
  const std::string caption = text_of(window, gui::key_batch_caption);
  return caption.find(" read") != std::string::npos && caption.find("Reading") == std::string::npos;
}

}  // namespace velmora::bench

#endif  // VELMORA_BENCH_BENCHWINDOW_H_
