// folder_event_bench DIR REPEATS: on the real window, times the folder event
// from setting the folder text until the available list holds every name and
// the idle redraw has run, while a Tcl ticker measures the longest time the
// loop did not answer. The same is done the old way, listing and showing in
// one step on the loop's thread, as the anchor.
// Prints "median_ms max_stall_ms old_median_ms old_stall_ms max_rss_kb entries".
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/app/shaderGui.h"
#include "gui/folder/folderListing.h"
#include "benchWindow.h"
#include "loopTicker.h"
#include "shader/shaderWriter.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string dir = argv[1];
  const int repeats = std::atoi(argv[2]);
  LoopState state;
  auto window = velmora::bench::open_window(state);
  if (!window) return 1;
  velmora::bench::start_ticker(*window);
  const std::size_t expected = velmora::find_image_files(dir).size();

  std::vector<double> ms, stalls;
  for (int i = 0; i < repeats; ++i) {
    // Alternate with an empty folder so that every round changes the list.
    window->set_var(folder_var, "/nonexistent-velmora-bench");
    handle_pending(*window, state);
    window->call({"update"});
    velmora::bench::reset_ticker(*window);
    auto start = Clock::now();
    window->set_var(folder_var, dir);
    while (listing_busy(state) || state.shownCount < expected) {
      handle_event(*window, state, window->read());
    }
    window->call({"update", "idletasks"});
    ms.push_back(ms_since(start));
    window->call({"update"});
    stalls.push_back(velmora::bench::longest_stall_ms(*window));
  }

  // The old way: list, then hand the whole list to the list box at once.
  window->call({"listbox", ".oldway", "-listvariable", "::oldway"});
  window->call({"grid", ".oldway"});
  std::vector<double> old_ms, old_stalls;
  for (int i = 0; i < repeats; ++i) {
    window->set_var("::oldway", "");
    window->call({"update"});
    velmora::bench::reset_ticker(*window);
    auto start = Clock::now();
    std::vector<std::string> files = velmora::find_image_files(dir);
    std::vector<Obj> items;
    items.reserve(files.size());
    for (const std::string& f : files) items.emplace_back(f);
    window->set_var("::oldway", Obj::list(items));
    window->call({"update", "idletasks"});
    old_ms.push_back(ms_since(start));
    window->call({"update"});
    old_stalls.push_back(velmora::bench::longest_stall_ms(*window));
  }

  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %.1f %.1f %.1f %ld %s\n", median(ms),
              *std::max_element(stalls.begin(), stalls.end()), median(old_ms),
              *std::max_element(old_stalls.begin(), old_stalls.end()), usage.ru_maxrss,
              window->call({window->path(key_available), "size"}).str().c_str());
  return 0;
}
