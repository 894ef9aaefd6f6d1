// batch_hold_bench SCRATCH: the longest time the window's loop did not
// answer while the batch window shows a large pack and while Check none and
// Check all redraw it, on the real window. Two packs are made in SCRATCH
// (a tmpfs keeps it quick): 50,000 materials in one folder, and 5,001
// folders of one material each, read up to the 5,000-folder cap.
// Prints one line: flat_show flat_none flat_all cap_show cap_none cap_all,
// each the longest hold in milliseconds.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "benchWindow.h"
#include "gui/app/shaderGui.h"
#include "gui/folder/folderListing.h"
#include "loopTicker.h"
#include "platform/system.h"

using namespace velmora::gui;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using velmora::bench::batch_read;
using velmora::bench::run_until;
using velmora::bench::text_of;

namespace {

void touch(const fs::path& file) { std::ofstream(file, std::ios::binary) << "img"; }

// Handles events for `ms`: what the window does after a click, done in
// slices or at once, is over well before.
void run_for(TkWindow& window, LoopState& state, long ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    handle_pending(window, state);
    window.call({"after", "1"});
  }
}

// Lists `folder`, arranges `map` alone and measures Batch…, Check none and
// Check all.
void measure(TkWindow& window, LoopState& state, const std::string& folder,
             const std::string& map, double out[3]) {
  window.set_var(folder_var, folder);
  run_until(window, state, [&] {
    return state.listedFolder == folder && !listing_busy(state) && state.shownCount > 0;
  });
  const std::string available_list = window.path(key_available);
  for (long i = 0; i < static_cast<long>(state.shownCount); ++i) {
    if (window.call({available_list, "get", velmora::gui::Obj::integer(i)}).str() == map) {
      window.call({available_list, "selection", "set", velmora::gui::Obj::integer(i)});
      break;
    }
  }
  window.call({window.path(key_add), "invoke"});
  handle_pending(window, state);
  if (state.selected.empty()) {
    std::fprintf(stderr, "%s not listed in %s\n", map.c_str(), folder.c_str());
    std::exit(1);
  }
  window.call({"update"});
  velmora::bench::reset_ticker(window);
  window.call({window.path(key_batch), "invoke"});
  run_until(window, state, [&] { return batch_read(window); });
  run_for(window, state, 3000);
  out[0] = velmora::bench::longest_stall_ms(window);
  int i = 1;
  for (const char* button : {".batch.buttons.none", ".batch.buttons.all"}) {
    velmora::bench::reset_ticker(window);
    window.call({button, "invoke"});
    run_for(window, state, 2000);
    out[i++] = velmora::bench::longest_stall_ms(window);
  }
  window.call({".batch.buttons.close", "invoke"});
  window.call({window.path(key_remove_all), "invoke"});
  handle_pending(window, state);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path scratch = argv[1];
  velmora::platform::set_environment("HOME", (scratch / "home").string());
  const fs::path flat = scratch / "flat", cap = scratch / "cap";
  fs::create_directories(flat);
  for (int i = 0; i < 50000; ++i) touch(flat / ("m" + std::to_string(100000 + i) + "_c.jpg"));
  for (int i = 0; i < 5001; ++i) {
    const std::string name = "f" + std::to_string(10000 + i);
    fs::create_directories(cap / name);
    touch(cap / name / (name + "_c.jpg"));
  }
  LoopState state;
  auto window = velmora::bench::open_window(state);
  if (!window) return 1;
  velmora::bench::start_ticker(*window);
  double holds[6];
  measure(*window, state, flat.string(), "m100000_c.jpg", holds);
  measure(*window, state, (cap / "f10000").string(), "f10000_c.jpg", holds + 3);
  std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", holds[0], holds[1], holds[2], holds[3], holds[4],
              holds[5]);
  return 0;
}
