/*
 * Runs Browse, which fills the folder field from a folder chooser. On X11 the desktop portal's
 * chooser runs as a background job; Browse waits up to portal_budget, and if the answer is in by
 * then it is taken at once. Otherwise on_portal_answered takes it when the job's end event
 * arrives. Both paths go through take, which falls back to Tk's chooser when the portal is
 * unavailable. The job and its answer live in a PortalRequest kept in LoopState.portal, and only
 * one runs at a time.
 */
#include "gui/folderChooser.h"

#include <memory>
#include <string>

#include "gui/widgets.h"
#include "platform/system.h"
#include "portal/folderPortal.h"
#include "shader/folderPath.h"

namespace velmora::gui {
namespace {

constexpr std::string_view chooser_title = "Select Folder";

// The answer is held by a shared pointer that the worker's lambda also captures, so the worker's
// write lands in storage that lives as long as either side needs it.
struct PortalRequest {
  std::shared_ptr<BackgroundJob> job;
  std::shared_ptr<portal::FolderChoice> answer;
};

// Created on first use. state.portal is cast without a check, so it must only ever hold a
// PortalRequest.
PortalRequest& request_of(LoopState& state) {
  if (!state.portal) state.portal = std::make_shared<PortalRequest>();
  return *std::static_pointer_cast<PortalRequest>(state.portal);
}

// Tk's chooser, opened in the folder the field names when it is one.
void tk_chooser(TkWindow& window) {
  std::vector<Obj> words = {"tk_chooseDirectory", "-parent", ".", "-title", chooser_title,
                            "-mustexist", "1"};
  // -initialdir is passed only for text naming an existing folder; empty or non-folder text opens
  // Tk's default folder.
  const std::string current = resolve_folder_text(window.get_var(folder_var));
  if (!current.empty() && platform::is_folder(current)) {
    words.insert(words.end(), {"-initialdir", current});
  }
  Obj chosen = window.call(words);
  // An empty result means the dialog was cancelled, so the field keeps its text.
  if (!chosen.str().empty()) window.set_var(folder_var, chosen);
}

void take(TkWindow& window, const portal::FolderChoice& answer) {
  switch (answer.outcome) {
    // No portal: the same request is answered by Tk's chooser, on this thread.
    case portal::Outcome::unavailable:
      tk_chooser(window);
      break;
    case portal::Outcome::chosen:
      window.set_var(folder_var, Obj(answer.folder));
      break;
    case portal::Outcome::cancelled:
      break;
  }
}

// The portal's name for the main window: "x11:" and its X id in hex.
std::string parent_window(TkWindow& window) {
  std::string id = window.call({"wm", "frame", "."}).str();
  // For example "0x3a00007" becomes "x11:3a00007".
  if (id.rfind("0x", 0) == 0) id.erase(0, 2);
  return "x11:" + id;
}

}  // namespace

void build_folder_rows(TkWindow& window, int row) {
  window.call({"label", ".folderlabel", "-text", "Select Folder"});
  grid_cell(window, ".folderlabel", row, 0, "w");
  window.call({"frame", ".folderrow"});
  window.add_element(key_folder, ".folderrow.folder");
  window.call({"entry", ".folderrow.folder", "-width", "62", "-textvariable", folder_var});
  make_button(window, key_browse, ".folderrow.browse", "Browse");
  window.call({"grid", ".folderrow.folder", ".folderrow.browse", "-sticky", "ew", "-padx", "3"});
  window.call({"grid", "columnconfigure", ".folderrow", "0", "-weight", "1"});
  grid_cell(window, ".folderrow", row + 1, 0, "ew");
}

void on_browse(TkWindow& window, LoopState& state) {
  // Outside X11 there is no portal to ask, so no worker is started.
  if (window.call({"tk", "windowingsystem"}).str() != "x11") {
    tk_chooser(window);
    return;
  }
  PortalRequest& request = request_of(state);
  // A second Browse while the portal job runs is ignored rather than opening another dialog.
  if (request.job && !request.job->finished()) return;  // its dialog is open
  auto answer = std::make_shared<portal::FolderChoice>();
  request.answer = answer;
  // The parent name is computed here, before the worker starts, so the worker makes no window
  // calls of its own.
  request.job = window.run_in_background(
      [answer, parent = parent_window(window)](const std::atomic<bool>& cancelled) {
        *answer = portal::choose_folder(parent, std::string(chooser_title), cancelled);
      },
      key_portal_answered);
  // True when the job finished within portal_budget (50 ms), typically when the portal is absent;
  // otherwise the answer arrives later through key_portal_answered.
  if (request.job->wait_for(portal_budget)) {
    request.job->cancel();  // answered here; its end event is not needed
    request.job.reset();
    take(window, *answer);
  }
}

void on_portal_answered(TkWindow& window, LoopState& state) {
  PortalRequest& request = request_of(state);
  // A zero wait only checks that the job is finished. An event after the job was reset, or for an
  // unfinished job, is ignored.
  if (!request.job || !request.job->wait_for(std::chrono::milliseconds(0))) return;
  request.job.reset();
  take(window, *request.answer);
}

}  // namespace velmora::gui
