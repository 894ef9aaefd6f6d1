// folder_event_bench DIR REPEATS: on the real window, times the folder event
// from setting the folder text until the available list holds every name and
// the idle redraw has run. Prints "median_ms max_rss_kb entries".
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/ShaderGUI.h"

using namespace velmora::gui;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string dir = argv[1];
  const int repeats = std::atoi(argv[2]);
  std::string error;
  auto window = TkWindow::create(error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  build_window(*window);
  LoopState state;
  handle_pending(*window, state);
  std::vector<double> ms;
  std::string shown;
  for (int i = 0; i < repeats; ++i) {
    // Alternate with an empty folder so that every round changes the list.
    window->set_var(folder_var, "/nonexistent-velmora-bench");
    handle_pending(*window, state);
    window->call({"update"});
    auto start = std::chrono::steady_clock::now();
    window->set_var(folder_var, dir);
    handle_pending(*window, state);
    window->call({"update", "idletasks"});
    auto end = std::chrono::steady_clock::now();
    shown = window->call({window->path(key_inbox), "size"}).str();
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %ld %s\n", ms[ms.size() / 2], usage.ru_maxrss, shown.c_str());
  return 0;
}
