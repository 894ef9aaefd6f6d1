/*
 * Keeps an undo history of the window and plays it back. before_event and after_event compare the
 * window with `built`, the last snapshot the history knows. A user's action or a newly written
 * preset becomes a step, and anything else only moves `built`. on_undo and on_redo take a snapshot
 * from history::History, and restore writes it into the window. When that snapshot names another
 * folder, restore only sets the folder variable and parks the snapshot in `restoring`; put_back
 * rebuilds the selected list once after_folder_event or after_listing_shown reports the folder
 * shown. While `restoring` is set, after_event leaves `built` alone, and Undo and Redo start from
 * the parked snapshot.
 */
#include "gui/undo/undo.h"

#include <string_view>
#include <utility>
#include <vector>

#include "gui/common/doneState.h"
#include "gui/common/listBoxes.h"
#include "gui/common/notes.h"
#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"
#include "text/counts.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

using Cause = LoopState::FolderCause;

// Tk path of the cleared note's frame. build_undo creates it, and it is placed over the selected
// caption only while state.clearedNote is true.
constexpr const char* cleared_frame = ".lists.cleared";

// The shader comes from the Tk variable rather than from state, because the name field raises no
// event per key.
history::Snapshot snapshot_of(TkWindow& window, const LoopState& state) {
  return {state.folderText, state.selected, window.get_var(shader_var),
          state.sortByName, state.anyCase,  state.written};
}

std::string images(std::size_t count) {
  return text::counted(count, "selected image", "selected images");
}

// Undo's selected list once its folder is listed, without the files the
// listing no longer holds.
void put_back(TkWindow& window, LoopState& state) {
  // restoring is emptied before any widget is touched, so whatever runs from here on sees the
  // restore as finished.
  history::Snapshot snapshot = std::move(*state.restoring);
  state.restoring.reset();
  // At most eleven names against a listing that may hold a million: one
  // pass over the listing.
  std::vector<bool> found(snapshot.selected.size(), false);
  // Each listed file is checked against every selected name not yet found. For example, selected
  // {a, b, c} against a listing {a, c, z} gives found {true, false, true}.
  for (const std::string& file : state.inboxFiles) {
    for (std::size_t i = 0; i < snapshot.selected.size(); ++i) {
      if (!found[i] && snapshot.selected[i] == file) found[i] = true;
    }
  }
  // kept keeps the snapshot's order, not the listing's, so the example gives {a, c} and gone is 1.
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < snapshot.selected.size(); ++i) {
    if (found[i]) kept.push_back(snapshot.selected[i]);
  }
  const std::size_t gone = snapshot.selected.size() - kept.size();
  // The list is redrawn only when it differs from what is already shown.
  if (kept != state.selected) {
    state.selected = std::move(kept);
    show_list(window, key_selected, state.selected);
  }
  // The example's gone of 1 shows "1 selected image is no longer in the folder and was left out"
  // under the caption.
  if (gone > 0) show_passing_note(window, state, key_cap_note, gone_note(gone));
  // built is read back from the window, so the next step compares against the trimmed list rather
  // than the snapshot's.
  state.built = snapshot_of(window, state);
}

void restore(TkWindow& window, LoopState& state, history::Snapshot snapshot) {
  // An empty `written` means the snapshot was taken in Ready. Otherwise enter_done shows Done for
  // that path, and the note names only its last part.
  if (snapshot.written != state.written) {
    if (snapshot.written.empty()) {
      leave_done(window, state);
      set_saved_note(window, "");
    } else {
      enter_done(window, state, snapshot.written);
      set_saved_note(window, saved_note(text::last_part(snapshot.written)));
    }
  }
  // Each field is set only when it differs, so no handler runs for a value that is already shown.
  if (snapshot.shader != window.get_var(shader_var)) window.set_var(shader_var, snapshot.shader);
  if (snapshot.sort_by_name != state.sortByName) {
    window.set_var(sort_var, Obj::integer(snapshot.sort_by_name ? 1 : 0));
    on_sort(window, state, snapshot.sort_by_name);
  }
  if (snapshot.any_case != state.anyCase) {
    window.set_var(any_case_var, Obj::integer(snapshot.any_case ? 1 : 0));
    // When the folder changes as well, only the flag is stored: the listing of the snapshot's
    // folder picks it up, and relisting the current folder would be wasted.
    if (snapshot.folder != state.folderText) {
      state.anyCase = snapshot.any_case;  // the folder's own listing below honours it
    } else {
      on_any_case(window, state, snapshot.any_case);
    }
  }
  // built becomes the target at once, so after_event for this Undo or Redo event records nothing
  // of its own.
  state.built = snapshot;
  state.restoring = std::move(snapshot);
  if (state.restoring->folder != state.folderText) {
    // The folder is listed again first: its event empties the selected list.
    state.folderCause = Cause::undo;
    window.set_var(folder_var, Obj(state.restoring->folder));
  } else if (!state.listing) {
    put_back(window, state);
  }
}

void show_cleared_note(TkWindow& window, LoopState& state, std::size_t count) {
  // Sets the note's text and places the frame; hide_cleared_note later undoes the placing through
  // the flag set here.
  window.call({window.path(key_cleared_note), "configure", "-text", cleared_note(count)});
  place_over_selected_caption(window, cleared_frame);
  state.clearedNote = true;
}

}  // namespace

std::string cleared_note(std::size_t count) { return images(count) + " cleared"; }

// count == 1 picks the singular wording; zero takes the plural one.
std::string gone_note(std::size_t count) {
  return images(count) + (count == 1 ? " is no longer in the folder and was left out"
                                     : " are no longer in the folder and were left out");
}

// FocusOut on the folder field sends field 0 and on the name field field 1, matching
// on_field_left.
void build_undo(TkWindow& window) {
  // Its keys are the keymap's (keymap.h).
  window.call(
      {"bind", window.path(key_folder), "<FocusOut>", window.event_command(key_field_left, 0)});
  window.call(
      {"bind", window.path(key_shader), "<FocusOut>", window.event_command(key_field_left, 1)});

  const std::string note = cleared_frame;
  // The frame is only created here, neither packed nor placed; show_cleared_note places it.
  window.call({"frame", note});
  window.add_element(key_cleared_note, note + ".text");
  window.call({"label", note + ".text", "-text", "", "-font", output_font});
  make_button(window, key_undo, note + ".undo", label_undo);
  window.call({note + ".undo", "configure", "-font", output_font, "-pady", "0"});
  window.call({"pack", note + ".text", "-side", "left"});
  window.call({"pack", note + ".undo", "-side", "left", "-padx", "8"});
}

void before_event(TkWindow&, LoopState& state, const WindowEvent& event) {
  // Runs before the event is handled. A name typed since the last event becomes its own
  // typing_shader step. For example, built "Oak" and an event carrying "Oak E" record Oak → Oak E.
  if (event.shader == state.built.shader) return;
  history::Snapshot typed = state.built;
  typed.shader = event.shader;
  state.history.record(state.built, typed, history::Step::typing_shader);
  state.built = typed;
  // A pending restore takes the typed name too, so finishing it does not bring back the old name.
  if (state.restoring) state.restoring->shader = event.shader;
}

void after_event(TkWindow& window, LoopState& state, const WindowEvent& event) {
  const bool folder_event = event.id == EventId::folder;
  // The cause is read before it is reset, and it is reset to typing after every folder event, so a
  // handler must set it again for each folder event it raises.
  const Cause cause = state.folderCause;
  if (folder_event) state.folderCause = Cause::typing;
  if (state.restoring) return;  // `built` is Undo's snapshot until its folder is shown
  history::Snapshot now = snapshot_of(window, state);
  // Undo, Redo and the folder event raised by restore only bring built up to date, adding no step.
  if (event.id == EventId::undo || event.id == EventId::redo ||
      (folder_event && cause == Cause::undo)) {
    state.built = std::move(now);
    return;
  }
  // same is built with only any_case taken from now, so it equals now exactly when the switch
  // changed nothing else.
  history::Snapshot same = state.built;
  same.any_case = now.any_case;
  if (event.id == EventId::any_case && now == same) {
    // Switching "Any case" alone: the step before keeps the listing it was
    // made in.
  } else if (is_user_action(event.id)) {
    // Folder text typed by the user is recorded as typing_folder, apart from folder changes made
    // by an action.
    const bool typing = folder_event && cause == Cause::typing;
    state.history.record(state.built, now,
                         typing ? history::Step::typing_folder : history::Step::action);
  } else if (now.written != state.built.written) {
    // A Generate that went on once an output folder was chosen.
    state.history.record(state.built, now, history::Step::action);
  }
  // built always follows the window, so changes the window makes by itself join the step before.
  state.built = std::move(now);
}

void after_folder_event(TkWindow& window, LoopState& state, FolderEvent outcome, std::size_t had) {
  // A folder event raised by restore puts the list back now, unless a listing is still under way;
  // in that case after_listing_shown does it.
  if (state.folderCause == Cause::undo) {
    if (state.restoring && outcome != FolderEvent::listing) put_back(window, state);
    return;
  }
  state.restoring.reset();  // the user's own folder event came first
  // The note appears only when the event emptied a non-empty list. For example, had 4 shows "4
  // selected images cleared".
  if (had > 0 && state.selected.empty()) show_cleared_note(window, state, had);
}

void after_listing_shown(TkWindow& window, LoopState& state) {
  if (state.restoring) put_back(window, state);
}

void on_undo(TkWindow& window, LoopState& state) {
  // While a restore is pending, Undo steps from its target, not from the half-restored window.
  const history::Snapshot current = state.restoring ? *state.restoring : snapshot_of(window, state);
  if (std::optional<history::Snapshot> back = state.history.undo(current)) {
    restore(window, state, std::move(*back));
  }
}

void on_redo(TkWindow& window, LoopState& state) {
  const history::Snapshot current = state.restoring ? *state.restoring : snapshot_of(window, state);
  if (std::optional<history::Snapshot> forth = state.history.redo(current)) {
    restore(window, state, std::move(*forth));
  }
}

void on_field_left(TkWindow& window, LoopState& state, int field) {
  // Leaving either field ends its typing run, but only leaving the folder field hides the cleared
  // note.
  state.history.end_typing();
  if (field == 0) hide_cleared_note(window, state);
}

void hide_cleared_note(TkWindow& window, LoopState& state) {
  if (!state.clearedNote) return;
  window.call({"place", "forget", cleared_frame});
  state.clearedNote = false;
}

}  // namespace velmora::gui
