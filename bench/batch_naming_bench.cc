// batch_naming_bench FOLDER MAP...: on the real window, lists FOLDER,
// arranges the maps named, in this order, and opens Batch… on the folders
// beside it, timed until every material is shown. A Tcl ticker measures the
// longest time the loop did not answer.
// Prints one line: read_ms stall_ms materials complete incomplete.
#include <chrono>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/app/shaderGui.h"
#include "gui/batch/batchWindow.h"
#include "gui/folder/folderListing.h"
#include "benchWindow.h"
#include "loopTicker.h"
#include "shader/displayText.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;

using velmora::bench::batch_read;
using velmora::bench::run_until;
using velmora::bench::text_of;

namespace {

// The first number in `text` after `after`, commas skipped.
long number_after(const std::string& text, const std::string& after) {
  std::size_t at = after.empty() ? 0 : text.find(after);
  if (at == std::string::npos) return -1;
  at += after.size();
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
  long n = 0;
  for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == ','); ++at) {
    if (text[at] != ',') n = n * 10 + (text[at] - '0');
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  LoopState state;
  auto window = velmora::bench::open_window(state);
  if (!window) return 1;
  window->set_var(folder_var, argv[1]);
  run_until(*window, state, [&] { return !listing_busy(state) && state.shownCount > 0; });
  const std::string available_list = window->path(key_available);
  for (int i = 2; i < argc; ++i) {
    const std::vector<Obj> shown = window->call({available_list, "get", "0", "end"}).items();
    const std::string want = velmora::display_text(argv[i]);
    std::size_t at = 0;
    while (at < shown.size() && shown[at].str() != want) ++at;
    if (at == shown.size()) {
      std::fprintf(stderr, "no %s in %s\n", argv[i], argv[1]);
      return 1;
    }
    window->call({available_list, "selection", "clear", "0", "end"});
    window->call({available_list, "selection", "set", Obj::integer(static_cast<long>(at))});
    window->call({window->path(key_add), "invoke"});
    handle_pending(*window, state);
  }
  velmora::bench::start_ticker(*window);
  window->call({"update"});
  velmora::bench::reset_ticker(*window);
  const auto start = Clock::now();
  window->call({window->path(key_batch), "invoke"});
  run_until(*window, state, [&] { return batch_read(*window); });
  window->call({"update", "idletasks"});
  const double read_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  window->call({"update"});
  const double stall = velmora::bench::longest_stall_ms(*window);
  // "N materials (M complete) in F folders read"
  const std::string caption = text_of(*window, key_batch_caption);
  const long materials = number_after(caption, ""), complete = number_after(caption, "(");
  std::printf("%.1f %.1f %ld %ld %ld\n", read_ms, stall, materials, complete, materials - complete);
  return 0;
}
