// The batch window's two workers: reading the folders, and writing the
// checked presets one at a time through the writer.
#include <algorithm>
#include <ctime>

#include "gui/batch/batchState.h"
#include "gui/batch/batchWindow.h"
#include "gui/common/outputFolder.h"
#include "gui/common/popups.h"
#include "gui/common/presetWrite.h"
#include "gui/common/showFile.h"
#include "gui/common/widgets.h"
#include "platform/outputFile.h"
#include "platform/system.h"
#include "selection/listOrder.h"
#include "shader/displayText.h"
#include "text/pathText.h"
#include "text/counts.h"

namespace velmora::gui {
namespace {

// Period, in milliseconds, of the tick that refreshes the caption and the progress while a worker
// runs.
constexpr long tick_ms = 100;
// A local pack is read within this; it is then shown at once, without a
// caption that flickers.
constexpr std::chrono::milliseconds read_budget{10};
// Names of written presets a failure lists before "and N more".
constexpr std::size_t listed_names = 12;

// Schedules one tick tagged with the current generation. on_batch_tick drops a tick that carries
// an older generation.
void arm_tick(TkWindow& window, const BatchState& batch) {
  window.call({"after", Obj::integer(tick_ms), window.event_command(key_batch_tick, batch.generation)});
}

// The reading's result becomes the window's rows; what the user made of a
// material found again is kept.
void take_reading(TkWindow& window, BatchState& batch) {
  // Moving the reading out clears batch.reading, which start_batch_write checks before it will
  // write.
  auto reading = std::move(batch.reading);
  for (const BatchRow& row : batch.rows) {
    // The key joins folder and stem with a NUL byte, so "a"+"bc" and "ab"+"c" stay apart. kept is
    // only added to here, never cleared, so choices outlive several readings.
    batch.kept[row.material.folder + '\0' + row.material.stem] = {row.name, row.edited, row.wanted};
  }
  // The rows come made by the worker; only what the user made of them is
  // put back here.
  batch.rows = std::move(reading->rows);
  if (!batch.kept.empty()) {
    for (BatchRow& row : batch.rows) {
      auto it = batch.kept.find(row.material.folder + '\0' + row.material.stem);
      if (it == batch.kept.end()) continue;
      // An edited name is put back and checked again. Otherwise the worker's fresh name stays,
      // while edited and wanted are always restored.
      if (it->second.edited) {
        row.name = it->second.name;
        row.name_problem = check_shader_name(row.name);
      }
      row.edited = it->second.edited;
      row.wanted = it->second.wanted;
    }
  }
  std::size_t complete = 0;
  for (const BatchRow& row : batch.rows) complete += row.material.complete() ? 1 : 0;
  // For example: "3 materials (2 complete) in 1 folder read".
  std::string caption = text::counted(batch.rows.size(), "material", "materials") + " (" +
                        with_thousands(complete) + " complete) in " +
                        text::counted(reading->folders, "folder", "folders") + " read";
  if (reading->stopped_at_limit) {
    caption += "; stopped after " + with_thousands(batch::max_folders) +
               " folders, the others beside it were not read";
  }
  set_batch_caption(window, caption);
  show_batch_rows(window, batch);
}

void show_progress(TkWindow& window, const BatchWrite& writing) {
  const std::size_t done = writing.done.load(), total = writing.presets.size();
  // The maximum is at least 1, so an empty list does not give the bar a zero maximum.
  window.call({window.path(key_batch_progress), "configure", "-maximum",
               Obj::integer(static_cast<long>(std::max<std::size_t>(total, 1))), "-value",
               Obj::integer(static_cast<long>(done))});
  set_text(window, window.path(key_batch_progress_text),
           with_thousands(done) + " of " + with_thousands(total));
}

void show_summary(TkWindow& window, const std::string& text, bool can_show) {
  set_text(window, window.path(key_batch_summary), text);
  const std::string& show = window.path(key_batch_show);
  if (can_show) {
    window.call({"pack", show, "-side", "left", "-padx", "6"});
  } else {
    window.call({"pack", "forget", show});
  }
}

// "Written before it (3): a.cbr, b.cbr, c.cbr."
std::string written_list(const std::vector<std::string>& files) {
  if (files.empty()) return "No preset was written.";
  std::string text = "Written before it (" + with_thousands(files.size()) + "): ";
  // Up to twelve names are listed. With 15 files, twelve are named and the text ends "and 3 more".
  for (std::size_t i = 0; i < files.size() && i < listed_names; ++i) {
    text += (i ? ", " : "") + display_text(velmora::text::last_part(files[i]));
  }
  if (files.size() > listed_names) text += " and " + with_thousands(files.size() - listed_names) + " more";
  return text + ".";
}

}  // namespace

// Any reading still running is cancelled, and the generation is bumped so that its late events are
// dropped. The worker gets copies of the listed folder, the pattern, the scope and any_case. It
// sorts the folders naturally and keeps a row for each counted material, which starts wanted when
// complete. A result that arrives within 10 ms is shown at once; otherwise the caption says it is
// reading and ticks begin.
void start_batch_read(TkWindow& window, BatchState& batch) {
  if (batch.reading) batch.reading->job->cancel();
  ++batch.generation;
  auto reading = std::make_shared<BatchRead>();
  // "0" means this folder only; any other value includes the folders beside it.
  const batch::Scope scope = window.get_var(batch_scope_var) == "0" ? batch::Scope::this_folder
                                                                    : batch::Scope::with_siblings;
  reading->job = window.run_in_background(
      [reading, listed = batch.listed, pattern = batch.pattern, scope,
       any_case = batch.any_case](const std::atomic<bool>& cancelled) {
        batch::Pack pack = batch::read_pack(listed, scope, cancelled, &reading->folders_read,
                                            batch::max_folders, any_case);
        std::stable_sort(pack.folders.begin(), pack.folders.end(),
                         [](const batch::Folder& a, const batch::Folder& b) {
                           return natural_compare(a.name, b.name) < 0;
                         });
        for (const batch::Folder& folder : pack.folders) {
          // Cancellation is checked between folders, and a cancelled worker returns before it sets
          // folders and stopped_at_limit.
          if (cancelled.load()) return;
          for (batch::Material& m : batch::materials_in(pattern, folder)) {
            // A file that only ends in a role is no material.
            if (!m.counted()) continue;
            BatchRow row;
            row.name = m.name;
            row.name_problem = check_shader_name(row.name);
            row.wanted = m.complete();
            row.material = std::move(m);
            reading->rows.push_back(std::move(row));
          }
        }
        reading->folders = pack.folders.size();
        reading->stopped_at_limit = pack.stopped_at_limit;
      },
      key_batch_read, batch.generation);
  batch.reading = reading;
  if (reading->job->wait_for(read_budget)) {
    take_reading(window, batch);
    return;
  }
  set_batch_caption(window, "Reading folders\u2026");
  update_batch_controls(window, batch);
  arm_tick(window, batch);
}

// While either job is unfinished, this refreshes the folders-read count or the progress bar and
// arms the next tick. Once both have finished, or the batch is gone or the generation is stale,
// ticking stops.
void on_batch_tick(TkWindow& window, LoopState& state, int generation) {
  auto batch = batch_of(state);
  if (!batch || generation != batch->generation) return;
  bool busy = false;
  if (batch->reading && !batch->reading->job->finished()) {
    set_batch_caption(window, "Reading folders\u2026 " +
                                  with_thousands(batch->reading->folders_read.load()) + " read");
    busy = true;
  }
  if (batch->writing && !batch->writing->job->finished()) {
    show_progress(window, *batch->writing);
    busy = true;
  }
  if (busy) arm_tick(window, *batch);
}

void on_batch_read(TkWindow& window, LoopState& state, int generation) {
  auto batch = batch_of(state);
  if (!batch || generation != batch->generation || !batch->reading) return;
  // A zero wait confirms the job has finished before its rows are taken.
  if (!batch->reading->job->wait_for(std::chrono::milliseconds(0))) return;
  take_reading(window, *batch);
}

// Nothing starts while a reading is pending, while a write is still running, or when no row is
// checked. Each checked row's index, name, folder and files are copied, and the output folder is
// fixed at the start. The progress row is shown again, and the summary and its Show button are
// cleared.
void start_batch_write(TkWindow& window, LoopState& state, BatchState& batch) {
  if (batch.reading || (batch.writing && !batch.writing->job->finished())) return;
  auto writing = std::make_shared<BatchWrite>();
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    const BatchRow& row = batch.rows[i];
    if (row.checked()) {
      writing->presets.push_back({i, row.name, row.material.folder, row.material.files});
    }
  }
  if (writing->presets.empty()) return;
  writing->output_dir = output_folder_in_use(state);
  ++batch.generation;
  // One preset at a time, as Generate writes it; a cancel takes effect
  // between two presets, so that only whole presets are left.
  writing->job = window.run_in_background(
      [writing](const std::atomic<bool>& stop) {
        // Stop is checked only between presets, and the first failed preset ends the run right
        // after its result is stored. So results.size() - 1 indexes the preset that failed.
        for (const BatchWrite::Preset& preset : writing->presets) {
          if (stop.load()) return;
          ShaderResult result = create_shader_in(writing->output_dir, preset.name, preset.files,
                                                 preset.folder, std::time(nullptr),
                                                 &writing->pending);
          const bool ok = result.ok();
          {
            // results is shared with the main thread under the mutex, while done is an atomic
            // count that show_progress reads without the lock.
            std::lock_guard lock(writing->mutex);
            writing->results.push_back(std::move(result));
          }
          writing->done.fetch_add(1);
          if (!ok) return;
        }
      },
      key_batch_written, batch.generation);
  // An aliasing shared_ptr: it points at pending but shares ownership of the whole BatchWrite,
  // which therefore stays alive as long as it is held.
  finish_or_remove_temp(*writing->job,
                        std::shared_ptr<PendingTempFile>(writing, &writing->pending));
  batch.writing = writing;
  const std::string progress = window.path(key_batch_progress);
  // The progress frame is the bar's path without its last part: ".batch.progress.bar" becomes
  // ".batch.progress". A plain grid call restores the options that grid remove kept.
  window.call({"grid", progress.substr(0, progress.rfind('.'))});
  show_progress(window, *writing);
  show_summary(window, "", false);
  update_batch_controls(window, batch);
  arm_tick(window, batch);
}

void on_batch_generate(TkWindow& window, LoopState& state) {
  if (auto batch = batch_of(state)) start_batch_write(window, state, *batch);
}

void on_batch_written(TkWindow& window, LoopState& state, int generation) {
  auto batch = batch_of(state);
  if (!batch || generation != batch->generation || !batch->writing) return;
  BatchWrite& writing = *batch->writing;
  if (!writing.job->wait_for(std::chrono::milliseconds(0))) return;
  const std::string progress = window.path(key_batch_progress);
  window.call({"grid", "remove", progress.substr(0, progress.rfind('.'))});
  std::vector<std::string> written;
  std::string warning;
  const ShaderResult* failed = nullptr;
  // written keeps each successful path in order, warning keeps the first non-empty warning, and
  // failed ends up at the one failed result, if there is one.
  for (const ShaderResult& result : writing.results) {
    if (result.ok()) {
      written.push_back(result.path);
      if (warning.empty()) warning = result.warning;
    } else {
      failed = &result;
    }
  }
  const std::string where = quoted_display_text(platform::shown_path(writing.output_dir));
  if (!written.empty()) batch->last_written = written.back();
  const bool closing = batch->closing;
  // A missing output folder, with nothing written and the window staying open, gets Generate's own
  // message and ways out instead of a batch summary.
  if (failed != nullptr && failed->folder_missing && written.empty() && !closing) {
    // Generate's own message and ways out, before any preset is written.
    const MissingFolder missing = missing_folder_message(state, true, true, failed->error);
    show_summary(window, missing.text, false);
    show_error(window, missing.text, missing.ways);
    update_batch_controls(window, *batch);
    return;
  }
  std::string text, message;
  if (failed != nullptr) {
    const BatchWrite::Preset& preset = writing.presets[writing.results.size() - 1];
    text = "The batch stopped at " + quoted_display_text(preset.name) + ": " + failed->error +
           "\n" + written_list(written);
    message = text;
  } else {
    // With no failure, fewer written than planned means the run was cancelled, for example
    // "Cancelled: 3 of 10 presets written to ...".
    text = (written.size() < writing.presets.size()
                ? "Cancelled: " + with_thousands(written.size()) + " of " +
                      text::counted(writing.presets.size(), "preset", "presets") + " written to "
                : "Wrote " + text::counted(written.size(), "preset", "presets") + " to ") +
           where + ".";
    // With the window staying open, the summary carries the text and a popup shows only the
    // warning. When closing, the popup carries everything.
    message = closing ? text : warning;
    if (closing && !warning.empty()) message += "\n" + warning;
  }
  if (closing) {
    // The window went when it was closed; what was written is said in the
    // main window, so that a failure is never lost.
    close_batch_window(window, state);
    show_error(window, message);
    return;
  }
  show_summary(window, text, !written.empty());
  if (!message.empty()) show_error(window, message);
  update_batch_controls(window, *batch);
}

void on_batch_cancel(TkWindow& window, LoopState& state) {
  (void)window;
  auto batch = batch_of(state);
  // The end event still comes, with what was written.
  if (batch && batch->writing) batch->writing->job->interrupt();
}

void on_batch_show(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (batch && !batch->last_written.empty()) show_file_later(window, state, batch->last_written);
}

void on_batch_create_output(TkWindow& window, LoopState& state) {
  // Does nothing without a batch window or when an output folder is already remembered.
  if (!batch_of(state) || !state.remembered.output_folder.empty()) return;
  make_output_folder_later(window, state, true);  // then on_batch_generate
}

bool on_batch_choose_output(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return false;
  // The chooser belongs to the batch window, whose list then has the keys
  // again; the message that offered it is gone already.
  window.call({"focus", "-force", window.path(key_batch_list)});
  // Marks that the coming folder choice belongs to the batch window rather than to the main
  // window's Generate.
  state.batchAfterChoice = true;
  state.generateAfterChoice = false;
  return true;
}

}  // namespace velmora::gui
