// preview_event_bench IMAGE: on the real window, previews IMAGE as a click
// would, while a Tcl ticker (every millisecond) records the longest time
// the loop did not answer, then previews it again from the cache.
// Prints "stall_ms cache_hit_ms".
#include <chrono>
#include <cstdio>
#include <string>

#include "gui/app/shaderGui.h"
#include "gui/arrange/previewPane.h"
#include "benchWindow.h"
#include "loopTicker.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string image = argv[1];
  const std::string folder = image.substr(0, image.rfind('/'));
  const std::string name = image.substr(image.rfind('/') + 1);
  LoopState state;
  auto window = velmora::bench::open_window(state);
  if (!window) return 1;
  window->set_var(folder_var, folder);
  handle_pending(*window, state);  // the folder event, which starts the listing
  while (state.shownCount < state.inboxFiles.size() || state.listing) {
    handle_event(*window, state, window->read());
  }
  int entry = -1;
  for (std::size_t i = 0; i < state.inboxFiles.size(); ++i) {
    if (state.inboxFiles[file_index(state, i)] == name) entry = static_cast<int>(i);
  }
  if (entry < 0) return 1;
  auto caption = [&] {
    return window->call({window->path(key_preview_caption), "cget", "-text"}).str();
  };
  window->call({"update"});
  velmora::bench::start_ticker(*window);
  window->raise(key_preview, 0, entry);
  handle_event(*window, state, window->read());
  while (caption() == std::string(preview_loading)) handle_event(*window, state, window->read());
  window->call({"update"});
  const double stall = velmora::bench::longest_stall_ms(*window);
  // Away and back: the second showing comes from the cache.
  window->raise(key_preview, 0, entry == 0 ? 1 : 0);
  handle_pending(*window, state);
  while (caption() == std::string(preview_loading)) handle_event(*window, state, window->read());
  auto start = Clock::now();
  window->raise(key_preview, 0, entry);
  handle_event(*window, state, window->read());
  window->call({"update", "idletasks"});
  const double hit = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%.1f %.2f\n", stall, hit);
  return 0;
}
