/*
 * Opens the file manager at a file on a background worker and reports a failure afterwards.
 * show_file_later keeps a ShowRequest in state.show, and the worker writes its error code into the
 * request's shared int. on_shown, run on key_shown, reads that code only once the job has
 * finished, then clears state.show so that another Show can start.
 */
#include "gui/common/showFile.h"

#include <cerrno>
#include <memory>

#include "gui/common/popups.h"
#include "gui/common/windowConstants.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "portal/fileManager.h"
#include "shader/displayText.h"

namespace velmora::gui {

// Show's worker and what it found.
struct ShowRequest {
  std::shared_ptr<BackgroundJob> job;
  std::string file;
  // Shared with the worker's lambda, so the int lives while either holds it; 0 means the file was
  // shown.
  std::shared_ptr<int> error = std::make_shared<int>(0);
};

void show_file_later(TkWindow& window, LoopState& state, const std::string& file) {
  // A Show pressed while the last one still runs is dropped, not queued.
  if (auto busy = state.show; busy && !busy->job->finished()) {
    return;  // the file manager is on its way
  }
  auto request = std::make_shared<ShowRequest>();
  request->file = file;
  // A file manager's D-Bus service may take its time to answer.
  request->job = window.run_in_background(
      [file = request->file, error = request->error](const std::atomic<bool>&) {
        *error = portal::show_in_file_manager(file);
      },
      key_shown);
  state.show = request;
}

void on_shown(TkWindow& window, LoopState& state) {
  auto request = state.show;
  if (!request || !request->job->finished()) return;
  state.show.reset();
  // ENOENT is taken to mean the file manager's command is missing; the first word of that command
  // names it.
  if (*request->error == ENOENT) {
    show_error(window, "No file manager found: " +
                           platform::file_manager_command(request->file)[0] + " is not installed");
  } else if (*request->error != 0) {
    show_error(window, "The file manager could not be opened to show " +
                           quoted_display_text(platform::shown_path(request->file)) + ": " +
                           platform::error_text(*request->error) + ".");
  }
}

}  // namespace velmora::gui
