// What the batch window keeps between events, and what its two workers
// hand back; shared by batchWindow.cc and batchRun.cc only.
#ifndef VELMORA_GUI_BATCHSTATE_H_
#define VELMORA_GUI_BATCHSTATE_H_

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pack/packReader.h"
#include "pack/pattern.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {

// Run by a click in the list with the tree, x and y: a click on a
// material's box toggles it.
inline constexpr const char* batch_click_cmd = "::velmora::batch_click";
// A folder's line in the list.
inline constexpr const char* batch_folder_font = "Verdana 14 bold";

struct BatchRow {
  batch::Material material;
  std::string name;          // the preset name, as bytes
  bool edited = false;       // the user typed the name
  bool wanted = true;        // the user's check, kept while the name is refused
  std::string name_problem;  // the writer's reason, or ""
  bool duplicate = false;
  bool checkable() const { return material.complete() && name_problem.empty(); }
  bool checked() const { return wanted && checkable(); }
};

// One reading of the folders. The worker writes `materials` and the rest;
// the loop reads them once the job has finished.
struct BatchRead {
  std::shared_ptr<BackgroundJob> job;
  std::atomic<std::size_t> folders_read{0};
  // One per material, grouped by folder, in natural order; as read, before
  // what the user made of them is put back.
  std::vector<BatchRow> rows;
  std::size_t folders = 0;
  bool stopped_at_limit = false;
};

// One writing of presets. The worker adds to `results` under `mutex`.
struct BatchWrite {
  struct Preset {
    std::size_t row;
    std::string name, folder;
    std::vector<std::string> files;
  };
  std::vector<Preset> presets;
  std::string output_dir;
  std::shared_ptr<BackgroundJob> job;
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::vector<ShaderResult> results;  // one per preset tried, in order
  PendingTempFile pending;            // for a Quit that stops waiting
};

struct BatchState {
  batch::Pattern pattern;
  std::string listed;  // the folder the arrangement came from
  bool any_case = false;  // "Any case", as the listing had it
  std::vector<BatchRow> rows;
  // What the user made of each material, by folder and stem, for the next
  // reading: an edited name (if any) and the check.
  struct Kept {
    std::string name;
    bool edited = false;
    bool wanted = true;
  };
  std::map<std::string, Kept> kept;
  int generation = 0;
  std::shared_ptr<BatchRead> reading;
  std::shared_ptr<BatchWrite> writing;
  // The rows in the order shown: the complete ones, then the incomplete
  // ones if asked for. The first `placed` of them are in the list; the
  // placed ones from `redraw` on are still to be drawn anew.
  std::vector<std::size_t> order;
  std::vector<std::size_t> position;  // of each row in `order`, or past its end
  std::size_t placed = 0;
  std::size_t redraw = 0;
  int show_generation = 0;  // of the slices' events
  bool more_armed = false;  // a slice's event is on its way
  std::string last_folder;  // of the last row placed
  std::string last_group;
  int picked = -1;           // the row the name field edits
  std::string last_written;  // for Show
  std::string top;           // the toplevel's path
  // Closed while presets were written: the window is hidden and goes once
  // the preset being written is done; its summary is then the main window's.
  bool closing = false;
};

inline std::shared_ptr<BatchState> batch_of(const LoopState& state) { return state.batch; }

// batchRun.cc: starts reading with the scope the window shows; starts
// writing the checked rows.
void start_batch_read(TkWindow& window, BatchState& batch);
void start_batch_write(TkWindow& window, LoopState& state, BatchState& batch);
// batchLayout.cc: makes the window, empty, with its key bindings.
void build_batch_window(TkWindow& window, BatchState& batch);
// batchWindow.cc: shows the rows anew after a reading.
void show_batch_rows(TkWindow& window, BatchState& batch);
// Takes the window away and stops its workers.
void close_batch_window(TkWindow& window, LoopState& state);
// Says what the window is doing under the list.
void set_batch_caption(TkWindow& window, const std::string& text);
// Enables what may be used while nothing is written, and the count in
// "Generate N presets".
void update_batch_controls(TkWindow& window, BatchState& batch);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_BATCHSTATE_H_
