#include "gui/app/keptSettings.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "gui/common/screenFit.h"
#include "gui/common/windowLook.h"
#include "settings/settingsWriter.h"

namespace velmora::gui {

struct Kept {
  std::shared_ptr<settings::Writer> writer;
  settings::Settings requested;  // what the last save was handed
  std::uint64_t order = 0;
  std::shared_ptr<BackgroundJob> saving;
  // The last save failed: the ticks try again until one works.
  std::shared_ptr<std::atomic<bool>> failed = std::make_shared<std::atomic<bool>>(false);
};

namespace {

Kept* kept_of(LoopState& state) { return state.kept.get(); }

// What is to be remembered now: the folder listed, if it showed any image,
// the check boxes, and the window's place once the user moved or resized it.
settings::Settings now_remembered(TkWindow& window, LoopState& state) {
  settings::Settings now = state.remembered;
  // What the listing found, not a new look at a share that may be gone.
  if (!state.listedFolder.empty() && !state.inboxFiles.empty()) {
    settings::remember_folder(now, state.listedFolder);
  }
  now.sort_by_name = state.sortByName;
  now.any_case = state.anyCase;
  if (window.is_open()) {
    const std::string place = window_geometry(window);
    if (place != state.startGeometry) {
      if (auto parsed = parse_geometry(place)) now.geometry = parsed;
    }
  }
  return now;
}

// Every save is one the end of the process waits for: short, and never
// leaving a half-written file, it is not cut off.
void start_save(TkWindow& window, Kept& kept, settings::Settings wanted) {
  kept.requested = wanted;
  kept.saving = window.run_in_background(
      [writer = kept.writer, failed = kept.failed, order = ++kept.order,
       wanted = std::move(wanted)](const std::atomic<bool>&) {
        const std::string problem = writer->save(order, wanted);
        // Said once, not at every try.
        const bool failed_before = failed->exchange(!problem.empty());
        if (!problem.empty() && !failed_before) {
          std::fprintf(stderr, "velmora: %s\n", problem.c_str());
        }
      },
      key_settings_tick, job_arg, TkWindow::AtQuit::finish);
}

void schedule_tick(TkWindow& window) {
  window.call({"after", Obj::integer(static_cast<long>(settings_tick_every.count())),
               window.event_command(key_settings_tick, timer_arg)});
}

}  // namespace

void keep_settings(TkWindow& window, LoopState& state) {
  if (state.settingsPath.empty()) return;
  auto kept = std::make_shared<Kept>();
  kept->writer = std::make_shared<settings::Writer>(state.settingsPath, state.remembered);
  kept->requested = state.remembered;
  state.kept = kept;
  schedule_tick(window);
}

void on_settings_tick(TkWindow& window, LoopState& state, int arg) {
  Kept* kept = kept_of(state);
  if (kept == nullptr) return;
  if (arg == timer_arg) schedule_tick(window);
  if (kept->saving && !kept->saving->finished()) return;  // its end ticks again
  settings::Settings now = now_remembered(window, state);
  if (now == kept->requested && !(arg == timer_arg && kept->failed->load())) return;
  start_save(window, *kept, std::move(now));
}

void save_settings_at_end(TkWindow& window, LoopState& state) {
  Kept* kept = kept_of(state);
  if (kept == nullptr) return;
  // Saved even when unchanged: folders gone since are dropped from the file.
  start_save(window, *kept, now_remembered(window, state));
}

}  // namespace velmora::gui
