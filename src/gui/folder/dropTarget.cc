#include "gui/folder/dropTarget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "gui/common/dropPaths.h"
#include "gui/common/folderField.h"
#include "gui/common/freeSlots.h"
#include "gui/common/listBoxes.h"
#include "gui/common/popups.h"
#include "platform/shellDrops.h"
#include "platform/system.h"
#include "shader/displayText.h"
#include "shader/shaderTemplates.h"
#include "text/asciiCase.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

// How long a drop waits for its look at the disk before the window goes on.
constexpr std::chrono::milliseconds look_budget{50};
constexpr const char* drop_cmd = "::velmora::drop";
constexpr const char* drops_end_cmd = "::velmora::drops_end";
// The drops not yet handled, oldest first, each as {form items refused}:
// the form "uri" for what tkdnd hands over, "path" for the paths the
// platform layer gives; and the names of the items that layer refused. A
// queue, since a second drop may come before the first's event is handled.
constexpr const char* drops_var = "::velmora::drops";

void queue_drop(TkWindow& window, const char* form, Obj items, Obj refused) {
  window.call({"lappend", drops_var, Obj::list({Obj(form), std::move(items), std::move(refused)})});
  window.raise(key_drop);
}

bool is_folder(const std::string& path) { return platform::is_folder(path); }

// "/a/b.png" -> "/a"; "/b.png" -> "/"; "C:/b.png" -> "C:/", a drive's root.
std::string folder_of(const std::string& path) {
  std::string folder = text::parent_folder(path);
  return folder.empty() ? "." : folder;
}

std::string shown(const std::string& path) {
  return quoted_display_text(platform::shown_path(path));
}

std::string name_of(const std::string& path) { return text::last_part(path); }

std::string host_name() { return platform::host_name(); }

bool exists(const std::string& path) { return platform::entry_exists(path); }

// What the writer names its files, in any case ("Oak.CBR" from a copy).
bool is_preset_name(const std::string& path) {
  return text::ascii_lowered(text::last_part(path)).ends_with(".cbr");
}

// Where the system hands drops to the toplevel itself (Windows), the
// platform layer takes them: from the moment the window is shown until it
// is destroyed.
bool enable_shell_drops(TkWindow& window) {
  auto on_drop = [&window](platform::ShellDrop drop) {
    std::vector<Obj> paths(drop.paths.begin(), drop.paths.end());
    std::vector<Obj> refused(drop.refused.begin(), drop.refused.end());
    queue_drop(window, "path", Obj::list(paths), Obj::list(refused));
  };
  std::shared_ptr<platform::ShellDropTarget> target =
      platform::accept_shell_drops(window.call({"wm", "frame", "."}).str(), on_drop);
  if (!target) return false;
  // The target goes with the toplevel's <Destroy>, before Tk destroys its
  // native window, or else with the interpreter.
  window.define_command(drops_end_cmd, [target](const std::vector<Obj>& args) mutable {
    if (!args.empty() && args[0].str() == ".") target.reset();
    return Obj();
  });
  window.call({"bind", ".", "<Destroy>", Obj::list({drops_end_cmd, "%W"})});
  return true;
}

}  // namespace

bool enable_drops(TkWindow& window) {
  if (enable_shell_drops(window)) return true;
  try {
    window.call({"package", "require", "tkdnd"});
  } catch (const TclError&) {
    return false;
  }
  window.define_command(drop_cmd, [&window](const std::vector<Obj>& args) {
    queue_drop(window, "uri", args.empty() ? Obj("") : args[0], Obj(""));
    return Obj("copy");
  });
  // tkdnd 2.6 on X11 hands a drop to the toplevel's child under the
  // pointer, not to the widget deep inside it; so the frames that hold the
  // targets take drops too, and so does the rest of the window.
  std::vector<std::string> targets = {"."};
  for (std::string_view key : {key_folder, key_available, key_selected}) {
    const std::string& path = window.path(key);
    for (std::size_t dot = path.find('.', 1); dot != std::string::npos;
         dot = path.find('.', dot + 1)) {
      targets.push_back(path.substr(0, dot));
    }
    targets.push_back(path);
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  for (const std::string& path : targets) {
    window.call({"tkdnd::drop_target", "register", path, "DND_Files"});
    window.call({"bind", path, "<<Drop:DND_Files>>", Obj::list({drop_cmd, "%D"})});
  }
  return true;
}

namespace {

// The oldest drop queued by the Tcl side, as {kind paths refused}; nullopt
// when none is queued or it is malformed.
std::optional<std::vector<Obj>> take_queued_drop(TkWindow& window) {
  std::vector<Obj> queued = Obj(window.get_var(drops_var)).items();
  if (queued.empty()) return std::nullopt;
  const std::vector<Obj> drop = queued.front().items();
  queued.erase(queued.begin());
  window.set_var(drops_var, Obj::list(queued));
  if (drop.size() != 3) return std::nullopt;
  return drop;
}

// Says so and returns true when the drop held items with no place on the disk.
bool refused_virtual_items(TkWindow& window, const Obj& refused_items) {
  std::vector<std::string> refused;
  for (const Obj& item : refused_items.items()) {
    refused.push_back(quoted_display_text(item.str()));
  }
  if (refused.empty()) return false;
  std::string names;
  for (const std::string& name : refused) names += (names.empty() ? "" : ", ") + name;
  show_error(window, names + (refused.size() == 1 ? " has" : " have") +
                         " no place on the disk (as in a zip folder or a library). Drop "
                         "files or folders that lie on a disk. Nothing was changed.");
  return true;
}

}  // namespace

// What a worker found of a drop on the disk, for the loop to act on. Each
// look asks only the disk, so that a share that stopped answering never
// holds the window; the loop then says what the drop does.
struct DropLook {
  enum class Verdict { nothing, foreign, folder, preset, folder_among_files, many_folders, files };
  // The worker's until `job` has finished.
  Verdict verdict = Verdict::nothing;
  std::string text;      // foreign: the item; folder, preset, folder_among_files: the path
  std::string other;     // foreign: its host; many_folders: the second folder
  std::string folder;    // files, many_folders: the files' folder
  std::string resolved;  // files: their folder made absolute
  bool listed = false;   // files: `resolved` is the listed folder, as the disk says
  std::vector<std::string> paths;
  // Input, set before the worker starts.
  std::string listedFolder;
  std::shared_ptr<BackgroundJob> job;
};

namespace {

using Verdict = DropLook::Verdict;

// The dropped paths, in the folder field's form; false (with the verdict
// `foreign`) when one lies on another computer.
bool dropped_paths(DropLook& look, bool uris, const std::vector<std::string>& items) {
  const std::string this_host = host_name();
  for (const std::string& item : items) {
    if (item.empty()) continue;
    if (!uris) {
      look.paths.push_back(item);  // absolute already, in the folder field's form
      continue;
    }
    DroppedPath dropped = path_of_dropped(item, this_host, exists);
    if (!dropped.foreign_host.empty()) {
      look.verdict = Verdict::foreign;
      look.text = item;
      look.other = dropped.foreign_host;
      return false;
    }
    look.paths.push_back(text::without_trailing_separator(dropped.path));
  }
  return true;
}

// Run on a worker: what the drop is, as the disk says.
void look_at_drop(DropLook& look, bool uris, const std::vector<std::string>& items,
                  const std::atomic<bool>& cancelled) {
  if (!dropped_paths(look, uris, items) || look.paths.empty() || cancelled) return;
  const std::vector<std::string>& paths = look.paths;
  if (paths.size() == 1 && is_folder(paths[0])) {
    look.verdict = Verdict::folder;
    look.text = paths[0];
    return;
  }
  if (paths.size() == 1 && is_preset_name(paths[0])) {
    look.verdict = Verdict::preset;
    look.text = paths[0];
    return;
  }
  for (const std::string& path : paths) {
    if (cancelled) return;
    if (is_folder(path)) {
      look.verdict = Verdict::folder_among_files;
      look.text = path;
      return;
    }
  }
  look.folder = folder_of(paths[0]);
  for (const std::string& path : paths) {
    if (cancelled) return;
    if (!platform::same_folder(folder_of(path), look.folder)) {
      look.verdict = Verdict::many_folders;
      look.other = folder_of(path);
      return;
    }
  }
  look.resolved = platform::absolute_folder_text(look.folder);
  look.listed =
      !look.listedFolder.empty() && platform::same_folder(look.resolved, look.listedFolder);
  look.verdict = Verdict::files;
}

// Files dropped from `look.folder`: they join the selected list once it is listed.
void take_dropped_files(TkWindow& window, LoopState& state, DropLook& look) {
  std::vector<std::string> names;
  for (const std::string& path : look.paths) names.push_back(name_of(path));
  std::string resolved = std::move(look.resolved);
  // The listed folder may have changed while the worker looked.
  const bool listed =
      !state.listedFolder.empty() &&
      (look.listedFolder == state.listedFolder ? look.listed : resolved == state.listedFolder);
  if (listed) {
    // Listed already, or being listed: the files join the selected list
    // without a folder event, which would empty it.
    resolved = state.listedFolder;
    if (state.dropped && state.dropped->folder == resolved) {
      state.dropped->names.insert(state.dropped->names.end(), names.begin(), names.end());
    } else {
      state.dropped = LoopState::DroppedFiles{std::move(resolved), std::move(names)};
    }
    if (!state.listing) add_dropped_files(window, state);
    return;
  }
  state.dropped = LoopState::DroppedFiles{std::move(resolved), std::move(names)};
  // Its folder event lists it, then the files are added.
  set_folder_field(window, state, look.folder);
}

// Returns the preset the drop names, for the hub to open.
std::optional<std::string> act_on(TkWindow& window, LoopState& state, DropLook& look) {
  switch (look.verdict) {
    case Verdict::nothing:
      break;
    case Verdict::foreign:
      show_error(window, quoted_display_text(look.text) + " lies on another computer (" +
                             quoted_display_text(look.other) +
                             "). Drop files of this computer. Nothing was changed.");
      break;
    case Verdict::folder:
      state.dropped.reset();
      set_folder_field(window, state, look.text);
      break;
    case Verdict::preset:
      return look.text;
    case Verdict::folder_among_files:
      show_error(window, "Drop one folder, or image files from one folder: " + shown(look.text) +
                             " is a folder among other things. Nothing was changed.");
      break;
    case Verdict::many_folders:
      show_error(window, "The dropped files come from more than one folder (" + shown(look.folder) +
                             " and " + shown(look.other) +
                             "). Drop files from one folder at a time. Nothing was changed.");
      break;
    case Verdict::files:
      take_dropped_files(window, state, look);
      break;
  }
  return std::nullopt;
}

// Starts the look at the oldest drop queued that has one; false when none is.
bool start_next_look(TkWindow& window, LoopState& state) {
  while (const std::optional<std::vector<Obj>> drop = take_queued_drop(window)) {
    if (refused_virtual_items(window, (*drop)[2])) continue;
    std::vector<std::string> items;
    for (const Obj& item : (*drop)[1].items()) items.push_back(item.str());
    const bool uris = (*drop)[0].str() != "path";
    auto look = std::make_shared<DropLook>();
    look->listedFolder = state.listedFolder;
    look->job = window.run_in_background(
        [look, uris, items = std::move(items)](const std::atomic<bool>& cancelled) {
          look_at_drop(*look, uris, items, cancelled);
        },
        key_drop_looked_at);
    state.dropLook = look;
    return true;
  }
  return false;
}

// Acts on the look that has ended.
std::optional<std::string> end_look(TkWindow& window, LoopState& state) {
  const std::shared_ptr<DropLook> look = std::move(state.dropLook);
  look->job->cancel();  // its end event, if still queued, is not needed
  return act_on(window, state, *look);
}

}  // namespace

std::optional<std::string> on_drop(TkWindow& window, LoopState& state) {
  std::optional<std::string> preset;
  // One drop at a time, in the order dropped: the next waits in the queue
  // until the look at this one has ended. Mostly answered at once: then the
  // drop acts as it lands.
  while (!state.dropLook && start_next_look(window, state) &&
         state.dropLook->job->wait_for(look_budget)) {
    if (std::optional<std::string> found = end_look(window, state)) preset = std::move(found);
  }
  return preset;
}

std::optional<std::string> on_drop_looked_at(TkWindow& window, LoopState& state) {
  if (!state.dropLook || !state.dropLook->job->finished()) return std::nullopt;
  std::optional<std::string> preset = end_look(window, state);
  // Drops queued meanwhile, whose own events found this look under way.
  if (std::optional<std::string> later = on_drop(window, state)) preset = std::move(later);
  return preset;
}

void add_dropped_files(TkWindow& window, LoopState& state) {
  if (!state.dropped) return;
  LoopState::DroppedFiles dropped = std::move(*state.dropped);
  state.dropped.reset();
  // Another folder came first, unless the file system names the same one;
  // the drop's own folder event lists the very text it set, so the disk is
  // asked only when the user named the folder otherwise meanwhile.
  if (dropped.folder != state.listedFolder &&
      !platform::same_folder(dropped.folder, state.listedFolder)) {
    return;
  }
  std::vector<std::string> refused, over_cap;
  for (const std::string& name : dropped.names) {
    if (std::find(state.inboxFiles.begin(), state.inboxFiles.end(), name) ==
        state.inboxFiles.end()) {
      refused.push_back(quoted_display_text(name));
    } else if (free_slots(state) > 0) {
      state.selected.push_back(name);
    } else {
      over_cap.push_back(quoted_display_text(name));
    }
  }
  show_list(window, key_selected, state.selected);
  std::string message;
  // Ten names at most, so that a drop of hundreds still gives a message that
  // fits the screen.
  auto join = [](const std::vector<std::string>& items) {
    constexpr std::size_t named = 10;
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < named; ++i) {
      out += (out.empty() ? "" : ", ") + items[i];
    }
    if (items.size() > named) out += " and " + std::to_string(items.size() - named) + " more";
    return out;
  };
  if (!refused.empty()) {
    message = "Not added, because they are no image files of " + shown(dropped.folder) + ": " +
              join(refused) + ".";
  }
  if (!over_cap.empty()) {
    message += std::string(message.empty() ? "" : "\n\n") + "Not added, because a shader holds " +
               std::to_string(max_images) + " images at most: " + join(over_cap) + ".";
  }
  if (!message.empty()) show_error(window, message);
}

}  // namespace velmora::gui
