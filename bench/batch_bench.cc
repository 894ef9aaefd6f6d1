// batch_bench PACK SCRATCH: on the real window, with the first material of
// PACK (one folder per material) arranged in the selected list:
//  - reads the pack as Batch… does, until every material is shown, and the
//    same reading without the window (read_pack and materials_in);
//  - writes one preset per material with Generate N presets;
//  - writes the same bytes to as many new files in a plain loop, with and
//    without flushing each to the disk as the writer does;
//  - makes the same presets with Generate, one material at a time, as a
//    user would: list the folder, take its maps, name it, Generate, Reset.
// A Tcl ticker measures the longest time the loop did not answer.
// Prints one line of numbers: read_ms read_stall lib_read_ms write_ms
// write_stall plain_ms plain_sync_ms generates_ms generates_stall
// materials peak_rss_kb.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pack/packReader.h"
#include "gui/app/shaderGui.h"
#include "gui/batch/batchWindow.h"
#include "gui/folder/folderListing.h"
#include "benchWindow.h"
#include "loopTicker.h"
#include "platform/system.h"
#include "selection/listOrder.h"
#include "shader/shaderWriter.h"

using namespace velmora::gui;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using velmora::bench::batch_read;
using velmora::bench::run_until;
using velmora::bench::text_of;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lists `folder` in the window and moves every map to the selected list.
void arrange(TkWindow& window, LoopState& state, const std::string& folder) {
  window.set_var(folder_var, folder);
  run_until(window, state, [&] { return !listing_busy(state) && state.shownCount > 0; });
  window.call({window.path(key_available), "selection", "set", "0", "end"});
  window.call({window.path(key_add), "invoke"});
  handle_pending(window, state);
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string pack = argv[1], scratch = argv[2];
  velmora::platform::set_environment("HOME", scratch + "/home");
  const std::string out = scratch + "/home/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/";
  fs::create_directories(out);
  std::vector<std::string> materials;
  for (const auto& e : fs::directory_iterator(pack)) materials.push_back(e.path().string());
  std::sort(materials.begin(), materials.end());

  LoopState state;
  auto window = velmora::bench::open_window(state);
  if (!window) return 1;
  velmora::bench::start_ticker(*window);
  arrange(*window, state, materials[0]);

  // Reading, as Batch… does: the first opening, then "beside" read again.
  window->call({"update"});
  velmora::bench::reset_ticker(*window);
  auto start = Clock::now();
  window->call({window->path(key_batch), "invoke"});
  run_until(*window, state, [&] { return batch_read(*window); });
  window->call({"update", "idletasks"});
  const double read_ms = ms_since(start);
  window->call({"update"});
  const double read_stall = velmora::bench::longest_stall_ms(*window);

  std::atomic<bool> never{false};
  start = Clock::now();
  auto pattern = velmora::batch::pattern_of(state.selected);
  std::size_t found = 0;
  auto read = velmora::batch::read_pack(materials[0], velmora::batch::Scope::with_siblings, never,
                                        nullptr);
  for (const auto& folder : read.folders) found += velmora::batch::materials_in(pattern, folder).size();
  const double lib_read_ms = ms_since(start);

  // Writing every material.
  window->call({"update"});
  velmora::bench::reset_ticker(*window);
  start = Clock::now();
  window->call({".batch.buttons.go", "invoke"});
  run_until(*window, state, [&] { return !text_of(*window, key_batch_summary).empty(); });
  window->call({"update", "idletasks"});
  const double write_ms = ms_since(start);
  window->call({"update"});
  const double write_stall = velmora::bench::longest_stall_ms(*window);

  // The same bytes, by a plain loop.
  std::vector<std::string> bytes;
  for (const std::string& file : files_in(out)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bytes.push_back(s.str());
  }
  const std::string plain = scratch + "/plain", plain_sync = scratch + "/plain_sync";
  fs::create_directories(plain);
  fs::create_directories(plain_sync);
  auto plain_loop = [&](const std::string& dir, bool sync) {
    auto t = Clock::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::string path = dir + "/" + std::to_string(i) + ".cbr";
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0 || ::write(fd, bytes[i].data(), bytes[i].size()) < 0) return -1.0;
      if (sync) ::fsync(fd);
      ::close(fd);
    }
    if (sync) {
      int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      ::fsync(d);
      ::close(d);
    }
    return ms_since(t);
  };
  const double plain_ms = plain_loop(plain, false);
  const double plain_sync_ms = plain_loop(plain_sync, true);

  // Generate, one material at a time, through the window.
  window->call({".batch.buttons.close", "invoke"});
  handle_pending(*window, state);
  window->call({window->path(key_remove_all), "invoke"});
  handle_pending(*window, state);
  window->call({"update"});
  velmora::bench::reset_ticker(*window);
  start = Clock::now();
  for (std::size_t i = 0; i < materials.size(); ++i) {
    arrange(*window, state, materials[i]);
    window->set_var(shader_var, "G" + std::to_string(i));
    window->call({window->path(key_generate), "invoke"});
    run_until(*window, state, [&] { return text_of(*window, key_generate) == "Done"; });
    window->call({window->path(key_reset), "invoke"});
    handle_pending(*window, state);
  }
  window->call({"update", "idletasks"});
  const double generates_ms = ms_since(start);
  window->call({"update"});
  const double generates_stall = velmora::bench::longest_stall_ms(*window);

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %zu %ld\n", read_ms, read_stall,
              lib_read_ms, write_ms, write_stall, plain_ms, plain_sync_ms, generates_ms,
              generates_stall, found, usage.ru_maxrss);
  return 0;
}
