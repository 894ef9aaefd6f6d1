#include "gui/folder/folderChooser.h"

#include <memory>
#include <string>

#include "gui/common/folderField.h"
#include "gui/common/widgets.h"
#include "platform/system.h"
#include "portal/folderPortal.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

constexpr std::string_view chooser_title = "Select Folder";
constexpr std::string_view output_chooser_title = "Select the Output Folder";
constexpr std::string_view moved_chooser_title = "Select the Folder the Images Are In Now";

std::string_view title_for(ChooserFor purpose) {
  switch (purpose) {
    case ChooserFor::output:
      return output_chooser_title;
    case ChooserFor::moved:
      return moved_chooser_title;
    case ChooserFor::images:
      break;
  }
  return chooser_title;
}

}  // namespace

// Browse's requests under way: the portal's dialog, and the look on a worker
// at which folder Tk's chooser opens at.
struct PortalRequest {
  std::shared_ptr<BackgroundJob> job;
  std::shared_ptr<portal::FolderChoice> answer;
  ChooserFor purpose = ChooserFor::images;
  std::shared_ptr<BackgroundJob> startJob;
  std::shared_ptr<std::string> start;  // the worker's until startJob has finished
  ChooserFor startPurpose = ChooserFor::images;
};

namespace {

PortalRequest& request_of(LoopState& state) {
  if (!state.portal) state.portal = std::make_shared<PortalRequest>();
  return *state.portal;
}

// `path` if it is a folder, else its nearest parent that is one, else "".
std::string nearest_folder(std::string path, const std::atomic<bool>& cancelled) {
  path = text::without_trailing_separator(path);
  while (!path.empty() && !cancelled) {
    if (platform::is_folder(path)) return path;
    path = text::parent_folder(path);
  }
  return "";
}

// Where a chooser opens: the folder the field names when it is one, else
// the last folder remembered (or its nearest parent still there); for the
// output folder, the one in use. Asks the disk: run on a worker.
std::string start_folder(const std::string& current, const std::string& fallback,
                         const std::atomic<bool>& cancelled) {
  if (!current.empty() && platform::is_folder(current)) return current;
  return nearest_folder(fallback, cancelled);
}

void take(TkWindow& window, LoopState& state, ChooserFor purpose, const std::string& folder) {
  if (purpose == ChooserFor::images) {
    set_folder_field(window, state, folder);
  } else if (purpose == ChooserFor::moved) {
    state.chosenFind = folder;
    window.raise(key_find_chosen);
  } else {
    state.chosenOutput = folder;
    window.raise(key_output_chosen);
  }
}

void open_tk_chooser(TkWindow& window, LoopState& state, ChooserFor purpose,
                     const std::string& start) {
  std::vector<Obj> words = {"tk_chooseDirectory", "-title", title_for(purpose), "-mustexist", "1"};
  if (!start.empty()) words.insert(words.end(), {"-initialdir", start});
  const std::string chosen = run_tk_dialog(window, std::move(words));
  if (!chosen.empty()) take(window, state, purpose, chosen);
}

// Tk's chooser, once a worker has found the folder it opens at, so that a
// share that stopped answering never holds the window.
void tk_chooser(TkWindow& window, LoopState& state, ChooserFor purpose) {
  PortalRequest& request = request_of(state);
  if (request.startJob && !request.startJob->finished()) return;  // opens once it is found
  std::string current, fallback;
  if (purpose == ChooserFor::output) {
    const std::string& chosen = state.remembered.output_folder;
    fallback = chosen.empty() ? output_directory() : chosen;
  } else {
    // The field's text as its folder event resolved it; an emptied field
    // keeps the folder listed before, which is not where it points now.
    if (!window.get_var(folder_var).empty()) current = state.listedFolder;
    fallback = state.remembered.last_folder;
  }
  auto start = std::make_shared<std::string>();
  request.start = start;
  request.startPurpose = purpose;
  request.startJob = window.run_in_background(
      [start, current, fallback](const std::atomic<bool>& cancelled) {
        *start = start_folder(current, fallback, cancelled);
      },
      key_chooser_start_found);
  // Mostly answered at once: then the dialog opens as the key is pressed.
  if (request.startJob->wait_for(portal_budget)) on_chooser_start_found(window, state);
}

void take_answer(TkWindow& window, LoopState& state, ChooserFor purpose,
                 const portal::FolderChoice& answer) {
  switch (answer.outcome) {
    case portal::Outcome::unavailable:
      tk_chooser(window, state, purpose);
      break;
    case portal::Outcome::chosen:
      take(window, state, purpose, answer.folder);
      break;
    case portal::Outcome::cancelled:
      break;
  }
}

}  // namespace

void build_folder_rows(TkWindow& window, int row) {
  window.call({"label", ".folderlabel", "-text", "Select Folder"});
  grid_cell(window, ".folderlabel", row, 0, "w");
  window.call({"frame", ".folderrow"});
  window.add_element(key_folder, ".folderrow.folder");
  window.call({"entry", ".folderrow.folder", "-width", "62", "-textvariable", folder_var});
  make_button(window, key_browse, ".folderrow.browse", "Browse");
  window.add_element(key_recent, ".folderrow.recent");
  window.call({"menubutton", ".folderrow.recent", "-text", label_recent, "-menu",
               ".folderrow.recent.menu", "-relief", "raised", "-indicatoron", "1", "-takefocus",
               "1", "-highlightthickness", "1"});
  window.call({"menu", ".folderrow.recent.menu", "-tearoff", "0"});
  window.call({".folderrow.recent.menu", "add", "command", "-label", "No recent folders", "-state",
               "disabled"});
  // Which of the folder's files are listed. Beside the caption it would
  // widen the lists whenever the caption grows ("no such folder").
  window.add_element(key_any_case, ".folderrow.anycase");
  make_check_box(window, ".folderrow.anycase",
                 {"-text", "Any case", "-variable", any_case_var, "-command",
                  window.event_command(key_any_case)});
  window.call({"grid", ".folderrow.folder", ".folderrow.browse", ".folderrow.recent",
               ".folderrow.anycase", "-sticky", "ew", "-padx", "3"});
  window.call({"grid", "columnconfigure", ".folderrow", "0", "-weight", "1"});
  grid_cell(window, ".folderrow", row + 1, 0, "ew");
}

void show_recent_folders(TkWindow& window, LoopState& state,
                         const std::vector<std::string>& folders) {
  const std::string menu = window.path(key_recent) + ".menu";
  window.call({menu, "delete", "0", "end"});
  if (state.recentCheck) state.recentCheck->job->cancel();
  state.recentCheck.reset();
  if (folders.empty()) {
    window.call({menu, "add", "command", "-label", "No recent folders", "-state", "disabled"});
    return;
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    window.call({menu, "add", "command", "-label", display_text(platform::shown_path(folders[i])),
                 "-command", window.event_command(key_recent_pick, static_cast<int>(i))});
  }
  auto check = std::make_shared<LoopState::RecentCheck>();
  check->there.assign(folders.size(), 1);
  check->job = window.run_in_background(
      [check, folders](const std::atomic<bool>& cancelled) {
        for (std::size_t i = 0; i < folders.size() && !cancelled; ++i) {
          check->there[i] = platform::is_folder(folders[i]) ? 1 : 0;
        }
      },
      key_recent_checked);
  state.recentCheck = check;
  // Mostly answered at once; then the menu is whole before it can be opened.
  if (check->job->wait_for(portal_budget)) on_recent_checked(window, state);
}

void on_recent_checked(TkWindow& window, LoopState& state) {
  const std::shared_ptr<LoopState::RecentCheck> check = state.recentCheck;
  if (!check || !check->job->finished()) return;
  check->job->cancel();  // its end event, if still queued, is not needed
  state.recentCheck.reset();
  const std::string menu = window.path(key_recent) + ".menu";
  // Gone folders are shown greyed; the next save drops them.
  for (std::size_t i = 0; i < check->there.size(); ++i) {
    if (!check->there[i]) {
      window.call(
          {menu, "entryconfigure", Obj::integer(static_cast<long>(i)), "-state", "disabled"});
    }
  }
}

void on_browse(TkWindow& window, LoopState& state, ChooserFor purpose) {
  if (window.call({"tk", "windowingsystem"}).str() != "x11") {
    tk_chooser(window, state, purpose);
    return;
  }
  PortalRequest& request = request_of(state);
  if (request.job && !request.job->finished()) return;  // its dialog is open
  auto answer = std::make_shared<portal::FolderChoice>();
  request.answer = answer;
  request.purpose = purpose;
  const std::string title(title_for(purpose));
  request.job = window.run_in_background(
      [answer, parent = portal_parent(window), title](const std::atomic<bool>& cancelled) {
        *answer = portal::choose_folder(parent, title, cancelled);
      },
      key_portal_answered);
  if (request.job->wait_for(portal_budget)) {
    request.job->cancel();  // answered here; its end event is not needed
    request.job.reset();
    take_answer(window, state, purpose, *answer);
  }
}

void on_chooser_start_found(TkWindow& window, LoopState& state) {
  PortalRequest& request = request_of(state);
  if (!request.startJob || !request.startJob->finished()) return;
  request.startJob->cancel();  // its end event, if still queued, is not needed
  request.startJob.reset();
  const std::string start = *request.start;
  open_tk_chooser(window, state, request.startPurpose, start);
}

void on_portal_answered(TkWindow& window, LoopState& state) {
  PortalRequest& request = request_of(state);
  if (!request.job || !request.job->finished()) return;
  request.job.reset();
  take_answer(window, state, request.purpose, *request.answer);
}

}  // namespace velmora::gui
