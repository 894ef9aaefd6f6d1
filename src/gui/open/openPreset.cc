#include "gui/open/openPreset.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gui/common/doneState.h"
#include "gui/common/folderField.h"
#include "gui/common/listBoxes.h"
#include "gui/common/notes.h"
#include "gui/common/popups.h"
#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"
#include "platform/folderReader.h"
#include "platform/system.h"
#include "portal/folderPortal.h"
#include "shader/movedTextures.h"
#include "shader/presetReader.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

constexpr const char* note_frame = ".lists.opened";
constexpr std::string_view open_title = "Open a Preset";
constexpr std::string_view filter_name = "Shader presets";
// Dark red on the list's white (about 8:1); the note names them as well,
// so the colour is never the only sign.
constexpr const char* missing_colour = "#b00000";

// The names of `images` that `folder` holds as regular files, as its
// listing gives them: one pass, however many entries it has.
std::vector<std::string> present_in(const std::string& folder,
                                    const std::vector<std::string>& images,
                                    const std::atomic<bool>& cancelled) {
  std::vector<std::string> found;
  platform::list_entries(
      folder,
      [&](std::string_view name, bool regular) {
        if (!regular) return;
        for (const std::string& image : images) {
          if (platform::same_file_name(name, image)) {
            found.emplace_back(name);
            return;
          }
        }
      },
      &cancelled);
  return found;
}

// The worker's: what it read and which images its folder lacks.
struct Read {
  std::string path;
  PresetResult result;
  std::vector<std::size_t> missing;
};

// The worker's: which of the images the chosen folder lacks. All of them
// are looked for, not only those missing: the preset's images share one
// folder.
struct Look {
  std::string folder;
  std::vector<std::string> images;
  std::vector<std::size_t> missing, still;
};

}  // namespace

// The worker's: the portal's answer and, for Tk's dialog when there is no
// portal, the folder it starts in ("" when that is not a folder).
struct Ask {
  portal::FolderChoice answer;
  std::string startIn;
};

struct Opening {
  // The portal's dialog while it is open, or the look at where Tk's starts.
  std::shared_ptr<BackgroundJob> askJob;
  std::shared_ptr<Ask> ask;

  std::shared_ptr<BackgroundJob> readJob;
  std::shared_ptr<Read> read;
  std::shared_ptr<BackgroundJob> lookJob;
  std::shared_ptr<Look> look;

  // The images waiting for the folder event of `folder` (the text as the
  // preset holds it, or the folder Find them… chose), and the name to take
  // with it (none after Find them…).
  bool pending = false;
  std::string folder;
  std::vector<std::string> images;
  std::vector<std::size_t> missing;
  std::optional<std::string> name;
  std::string fileName;

  // Shown: the note stands over the list while it holds `images` of
  // `folder`; the names `missingNames` are marked while `folder` is listed.
  bool noteShown = false;
  std::vector<std::string> missingNames;
  bool marksShown = false;
};

namespace {

Opening& opening_of(LoopState& state) {
  if (!state.opening) state.opening = std::make_shared<Opening>();
  return *state.opening;
}

void show_note(TkWindow& window, Opening& opening, const std::string& text, bool find) {
  window.call({window.path(key_open_note), "configure", "-text", text});
  if (find) {
    window.call({"pack", std::string(note_frame) + ".find", "-side", "left", "-padx", "8"});
  } else {
    window.call({"pack", "forget", std::string(note_frame) + ".find"});
  }
  place_over_selected_caption(window, note_frame);
  opening.noteShown = true;
}

void hide_note(TkWindow& window, Opening& opening) {
  if (!opening.noteShown) return;
  window.call({"place", "forget", note_frame});
  opening.noteShown = false;
}

// The selected list takes what was opened, with its note.
void show_opened(TkWindow& window, LoopState& state, Opening& opening) {
  state.selected = opening.images;
  show_list(window, key_selected, state.selected);
  opening.missingNames = missing_names(opening.images, opening.missing);
  if (opening.missing.empty()) {
    show_note(window, opening, opened_note(opening.fileName), false);
  } else {
    show_note(window, opening, missing_note(opening.images, opening.missing, opening.folder), true);
  }
  after_open_event(window, state);
}

bool marked(const Opening& opening, const LoopState& state, const std::string& name) {
  return state.folderText == opening.folder &&
         std::find(opening.missingNames.begin(), opening.missingNames.end(), name) !=
             opening.missingNames.end();
}

// The name field takes the opened preset's name, out of the Done state.
void take_name(TkWindow& window, LoopState& state, const std::string& name) {
  if (is_done(state)) leave_done(window, state);
  set_saved_note(window, "");
  window.set_var(shader_var, name);
}

// The places in the selected list of the images marked missing.
std::vector<std::size_t> marked_places(const Opening& opening, const LoopState& state) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < state.selected.size(); ++i) {
    if (marked(opening, state, state.selected[i])) places.push_back(i);
  }
  return places;
}

}  // namespace

void build_open(TkWindow& window) {
  const std::string note = note_frame;
  window.call({"frame", note});
  window.add_element(key_open_note, note + ".text");
  window.call({"label", note + ".text", "-text", "", "-font", output_font, "-justify", "left",
               "-wraplength", "640"});
  make_button(window, key_find_them, note + ".find", label_find_them);
  window.call({note + ".find", "configure", "-font", output_font, "-pady", "0"});
  window.call({"pack", note + ".text", "-side", "left"});
}

namespace {

void tk_dialog(TkWindow& window, LoopState& state, const std::string& start_folder) {
  std::vector<Obj> words = {"tk_getOpenFile", "-title", open_title, "-filetypes",
                            Obj::list({Obj::list({filter_name, Obj::list({".cbr"})})})};
  if (!start_folder.empty()) words.insert(words.end(), {"-initialdir", start_folder});
  const std::string chosen = run_tk_dialog(window, std::move(words));
  if (!chosen.empty()) open_preset(window, state, chosen);
}

void take_answer(TkWindow& window, LoopState& state, const Ask& ask) {
  switch (ask.answer.outcome) {
    case portal::Outcome::unavailable:
      tk_dialog(window, state, ask.startIn);
      break;
    case portal::Outcome::chosen:
      open_preset(window, state, ask.answer.folder);
      break;
    case portal::Outcome::cancelled:
      break;
  }
}

}  // namespace

void on_open(TkWindow& window, LoopState& state, const std::string& start_folder) {
  Opening& opening = opening_of(state);
  if (opening.askJob && !opening.askJob->finished()) return;  // its dialog is open
  const bool portal = window.call({"tk", "windowingsystem"}).str() == "x11";
  auto ask = std::make_shared<Ask>();
  opening.ask = ask;
  opening.askJob = window.run_in_background(
      [ask, portal, parent = portal ? portal_parent(window) : std::string(),
       start = start_folder](const std::atomic<bool>& cancelled) {
        if (portal) {
          ask->answer = portal::choose_file(parent, std::string(open_title),
                                            std::string(filter_name), "*.cbr", start, cancelled);
        }
        // The output folder may lie on a share that does not answer.
        if (ask->answer.outcome == portal::Outcome::unavailable && !start.empty() && !cancelled &&
            platform::is_folder(start)) {
          ask->startIn = start;
        }
      },
      key_open_answered);
  if (opening.askJob->wait_for(portal_budget)) {
    opening.askJob->cancel();  // answered here; its end event is not needed
    opening.askJob.reset();
    take_answer(window, state, *ask);
  }
}

void on_open_answered(TkWindow& window, LoopState& state) {
  if (!state.opening || !state.opening->askJob || !state.opening->askJob->finished()) return;
  Opening& opening = *state.opening;
  opening.askJob.reset();
  take_answer(window, state, *opening.ask);
}

void open_preset(TkWindow& window, LoopState& state, const std::string& path) {
  Opening& opening = opening_of(state);
  if (opening.readJob) opening.readJob->cancel();
  auto read = std::make_shared<Read>();
  read->path = path;
  opening.read = read;
  opening.readJob = window.run_in_background(
      [read](const std::atomic<bool>& cancelled) {
        read->result = read_preset_file(read->path);
        if (!read->result.ok() || cancelled) return;
        const Preset& preset = read->result.preset;
        // The folder as the preset holds it: one written on another system
        // ("C:/Tex/Oak" on Linux) is simply not there.
        if (!preset.folder.empty()) {
          read->missing =
              missing_images(preset.images, present_in(preset.folder, preset.images, cancelled));
        }
      },
      key_opened);
}

void on_opened(TkWindow& window, LoopState& state) {
  if (!state.opening || !state.opening->readJob || !state.opening->readJob->finished()) {
    return;
  }
  Opening& opening = *state.opening;
  opening.readJob.reset();
  const std::shared_ptr<Read> read = std::move(opening.read);
  if (!read->result.ok()) {
    show_error(window, read->result.error);
    return;
  }
  if (opening.lookJob) opening.lookJob->cancel();
  opening.lookJob.reset();
  opening.fileName = text::last_part(read->path);
  opening.folder = read->result.preset.folder;
  opening.images = read->result.preset.images;
  opening.missing = read->missing;
  opening.name = shader_name_of_preset(opening.fileName);
  if (opening.folder.empty()) {
    // No channels: the folder field stays as it is.
    opening.pending = false;
    take_name(window, state, *opening.name);
    opening.folder = state.folderText;
    show_opened(window, state, opening);
    return;
  }
  opening.pending = true;
  set_folder_field(window, state, opening.folder);
}

bool begin_opened_folder(TkWindow& window, LoopState& state) {
  if (!state.opening) return false;
  Opening& opening = *state.opening;
  if (!opening.pending || state.folderText != opening.folder) {
    opening.pending = false;
    opening.missingNames.clear();
    hide_note(window, opening);
    return false;
  }
  if (opening.name) take_name(window, state, *opening.name);
  return true;
}

void fill_opened(TkWindow& window, LoopState& state) {
  if (!state.opening || !state.opening->pending) return;
  Opening& opening = *state.opening;
  opening.pending = false;
  if (state.folderText != opening.folder) return;  // another folder came first
  show_opened(window, state, opening);
}

void on_find_chosen(TkWindow& window, LoopState& state) {
  if (!state.opening || state.chosenFind.empty()) return;
  Opening& opening = *state.opening;
  if (opening.missingNames.empty()) return;
  if (opening.lookJob) opening.lookJob->cancel();
  // The list as it stands now, moved or thinned since it was opened: the
  // answer fills it in this order.
  opening.images = state.selected;
  opening.missing = marked_places(opening, state);
  if (opening.missing.empty()) return;
  auto look = std::make_shared<Look>();
  look->folder = std::exchange(state.chosenFind, std::string());
  look->images = opening.images;
  look->missing = opening.missing;
  opening.look = look;
  opening.lookJob = window.run_in_background(
      [look](const std::atomic<bool>& cancelled) {
        look->still =
            missing_images(look->images, present_in(look->folder, look->images, cancelled));
      },
      key_found);
}

void on_found(TkWindow& window, LoopState& state) {
  if (!state.opening || !state.opening->lookJob || !state.opening->lookJob->finished()) {
    return;
  }
  Opening& opening = *state.opening;
  opening.lookJob.reset();
  const std::shared_ptr<Look> look = std::move(opening.look);
  // The list changed meanwhile: the answer is for a list no longer shown.
  if (state.selected != look->images || opening.missing != look->missing) return;
  if (!look->still.empty()) {
    show_note(window, opening, still_missing_note(look->images, look->still, look->folder), true);
    return;
  }
  opening.folder = look->folder;
  opening.missing.clear();
  opening.name.reset();  // the name field keeps what it holds now
  opening.pending = true;
  set_folder_field(window, state, look->folder);
}

void after_open_event(TkWindow& window, LoopState& state) {
  if (!state.opening) return;
  Opening& opening = *state.opening;
  if (!opening.missingNames.empty() || opening.marksShown) {
    // An entry found again keeps no colour of its own, in a list not redrawn.
    const std::string& list = window.path(key_selected);
    opening.marksShown = false;
    for (std::size_t i = 0; i < state.selected.size(); ++i) {
      const bool missing = marked(opening, state, state.selected[i]);
      opening.marksShown = opening.marksShown || missing;
      window.call({list, "itemconfigure", Obj::integer(static_cast<long>(i)), "-foreground",
                   missing ? missing_colour : ""});
    }
  }
  // While entries are marked, Find them… stays: Generate's refusal names it.
  if (opening.noteShown && !opening.pending && !opening.marksShown &&
      (state.folderText != opening.folder || state.selected != opening.images)) {
    hide_note(window, opening);
  }
}

std::string missing_for_generate(const LoopState& state) {
  if (!state.opening) return "";
  const Opening& opening = *state.opening;
  const std::vector<std::size_t> missing = marked_places(opening, state);
  if (missing.empty()) return "";
  return missing_note(state.selected, missing, opening.folder) +
         ".\n\nNothing was written: the preset would point at files that are not there. "
         "Find them\u2026 chooses the folder they are in now; or remove them from the "
         "selected list.";
}

}  // namespace velmora::gui
