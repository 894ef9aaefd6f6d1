// The hub's start and end: the window made and shown with what Velmora
// remembers, and remembered again when the loop ends.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "gui/app/shaderGui.h"
#include "gui/folder/folderChooser.h"
#include "gui/app/keptSettings.h"
#include "gui/common/outputFolder.h"
#include "gui/common/windowLook.h"
#include "platform/sessionEnd.h"
#include "platform/system.h"
#include "settings/settings.h"

namespace velmora::gui {
namespace {

// Shows what `state.remembered` holds: "Sort by name", "Any case", the output
// folder, the Recent menu and the window's place (the middle of the screen on
// a first start).
void apply_remembered(TkWindow& window, LoopState& state) {
  const settings::Settings& remembered = state.remembered;
  state.sortByName = remembered.sort_by_name;
  state.built.sort_by_name = remembered.sort_by_name;  // where Undo starts
  window.set_var(sort_var, Obj::integer(remembered.sort_by_name ? 1 : 0));
  state.anyCase = remembered.any_case;
  state.built.any_case = remembered.any_case;
  window.set_var(any_case_var, Obj::integer(remembered.any_case ? 1 : 0));
  use_output_folder(window, state, remembered.output_folder);
  show_recent_folders(window, state, remembered.recent_folders);
  window.call({"update", "idletasks"});
  if (!remembered.geometry || !restore_geometry(window, *remembered.geometry)) {
    centre_window(window);
  }
  window.call({"update", "idletasks"});
  fit_output_line(window);
  state.startGeometry = window_geometry(window);
}

}  // namespace

std::unique_ptr<TkWindow> start_shader_gui(std::string& error, LoopState& state) {
  state.settingsPath = platform::settings_file();
  if (!state.settingsPath.empty()) {
    settings::Loaded loaded = settings::load(state.settingsPath);
    if (!loaded.problem.empty()) {
      // A damaged file, or one of a newer Velmora, is left as it is.
      std::fprintf(stderr, "velmora: %s; it is left alone\n", loaded.problem.c_str());
      state.settingsPath.clear();
    }
    state.remembered = std::move(loaded.settings);
  }
  std::unique_ptr<TkWindow> window = start_shader_gui(error);
  if (window == nullptr) return nullptr;
  try {
    apply_remembered(*window, state);
    keep_settings(*window, state);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return window;
}

void finish_shader_gui(TkWindow& window, LoopState& state) {
  try {
    save_settings_at_end(window, state);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora: %s\n", e.what());
  }
  // Gone from the screen at once; the save goes on without it.
  window.hide();
}

std::unique_ptr<TkWindow> start_shader_gui(std::string& error) {
  std::unique_ptr<TkWindow> window = TkWindow::create(error);
  if (window == nullptr) return nullptr;
  try {
    build_window(*window);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  window->raise(key_about);
  return window;
}

int run_shader_gui() {
  platform::prepare_process();
  std::string error;
  LoopState state;
  std::unique_ptr<TkWindow> window = start_shader_gui(error, state);
  if (window == nullptr) {
    std::fprintf(stderr, "Velmora cannot open its window: %s\n", error.c_str());
    return 1;
  }
  platform::on_session_end(window->raiser(key_session_end));
  while (handle_event(*window, state, window->read())) {
  }
  finish_shader_gui(*window, state);  // the window goes first
  window->close();
  // A worker stuck in a dead network share must not hold up quitting; the
  // process ends, and the thread with it. A preset being written and a save
  // of the settings are given up to 30 s, then given up cleanly.
  if (!window->stop_background(std::chrono::milliseconds(200))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace velmora::gui
