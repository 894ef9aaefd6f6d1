/*
 * Routes each event the Tk loop raises to its feature's handler and carries out the follow-up
 * steps that one feature's outcome starts in another. handle_event turns a raised Event into a
 * WindowEvent and ends the loop on closing, Quit or session end. Otherwise it runs before_event,
 * dispatch, after_event, after_open_event and update_batch_button in that order, inside a catch
 * that turns any exception into an error pop-up. All handlers share one LoopState:
 * generateAfterChoice and batchAfterChoice carry a pending Generate or batch write across the
 * folder chooser, and generation numbers pair worker results with their requests. handle_pending
 * drains the queued events without waiting.
 */
#include "gui/app/shaderGui.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "gui/app/keptSettings.h"
#include "gui/arrange/previewPane.h"
#include "gui/arrange/selectedList.h"
#include "gui/batch/batchWindow.h"
#include "gui/common/events.h"
#include "gui/common/folderField.h"
#include "gui/common/keyboard.h"
#include "gui/common/listBoxes.h"
#include "gui/common/notes.h"
#include "gui/common/outputFolder.h"
#include "gui/common/widgets.h"
#include "gui/common/windowLook.h"
#include "gui/folder/dropTarget.h"
#include "gui/folder/folderChooser.h"
#include "gui/folder/folderListing.h"
#include "gui/open/openPreset.h"
#include "gui/output/generate.h"
#include "gui/undo/undo.h"
#include "platform/desktop.h"

namespace velmora::gui {
namespace {

// The folder listed now becomes the last and first recent folder.
// The menu is made anew only when the list changed: it looks at each folder.
void remember_listed_folder(TkWindow& window, LoopState& state) {
  // Returns early when no folder is listed or inboxFiles is empty, so only a listing that has
  // files can enter the recent folders.
  if (state.listedFolder.empty() || state.inboxFiles.empty()) return;
  // Copied by value, because remember_folder edits this same vector in place and the comparison
  // below needs the old contents.
  const std::vector<std::string> before = state.remembered.recent_folders;
  settings::remember_folder(state.remembered, state.listedFolder);
  if (state.remembered.recent_folders != before) {
    show_recent_folders(window, state, state.remembered.recent_folders);
  }
}

void add(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked) {
  // on_add reports how many of the picked entries were left out by the cap.
  const std::size_t left_out = on_add(window, state, picked);
  if (left_out > 0) {
    // The note gets both numbers, for example 20 already selected and 3 left out.
    show_passing_note(window, state, key_cap_note, cap_note(state.selected.size(), left_out));
  }
  // The folder is remembered only when at least one picked entry got in: picking 3 with 3 left
  // out, or picking none (0 < 0 is false), leaves the recent folders as they were.
  if (left_out < picked.size()) remember_listed_folder(window, state);
}

// Shows every outcome of a Generate.
void show_generated(TkWindow& window, LoopState& state, const Generated& generated) {
  // The switch has one case for each Outcome, and `nothing` shows nothing at all.
  switch (generated.outcome) {
    case Generated::Outcome::nothing:
      break;
    case Generated::Outcome::no_name:
      show_passing_note(window, state, key_name_hint, name_hint);
      // Focus moves to the name field, so the missing name can be typed at once.
      window.call({"focus", window.path(key_shader)});
      break;
    case Generated::Outcome::failed:
      show_error(window, generated.error);
      break;
    case Generated::Outcome::folder_missing: {
      // The message text and the ways it offers come from the generated error and offer_ways,
      // which is false when the folder was just made or chosen.
      const MissingFolder missing =
          missing_folder_message(state, false, generated.offer_ways, generated.error);
      show_error(window, missing.text, missing.ways);
      break;
    }
    case Generated::Outcome::written:
      set_saved_note(window, saved_note(generated.file_name));
      // A name that starts with '.' on a platform that hides such files gets an extra note,
      // because the new preset would not be seen in a file listing.
      if (generated.file_name.starts_with('.') && platform::hides_dot_files()) {
        show_passing_note(window, state, key_name_hint, hidden_note);
      }
      // A successful write remembers the listed folder, just as a successful Add does.
      remember_listed_folder(window, state);
      // Written, but perhaps not yet durable: done all the same, or the next
      // Generate would write a second preset.
      if (!generated.warning.empty()) show_error(window, generated.warning);
      break;
  }
}

// After a folder was made or chosen, a missing folder is not offered again.
void generate(TkWindow& window, LoopState& state, const WindowEvent& event,
              bool offer_ways = true) {
  // A non-empty message from missing_for_generate stops the Generate before anything is written;
  // only the error is shown.
  if (const std::string missing = missing_for_generate(state); !missing.empty()) {
    show_error(window, missing);
    return;
  }
  // The folder in use is taken now, so a Generate that follows output_chosen writes into the newly
  // chosen folder.
  show_generated(window, state,
                 on_generate(window, state, event, output_folder_in_use(state), offer_ways));
}

void change_output_folder(TkWindow& window, LoopState& state, const std::string& folder) {
  // An empty folder means the default, as output_default passes below; fit_output_line then refits
  // the changed output line.
  use_output_folder(window, state, folder);
  fit_output_line(window);
}

void create_output(TkWindow& window, LoopState& state) {
  // Only Carrara's own folder is made: a folder chosen since the message
  // was shown may lie on a drive taken out.
  if (!state.remembered.output_folder.empty()) return;
  // This runs only when the remembered output folder is empty, that is, when the default folder is
  // in use.
  make_output_folder_later(window, state, false);
}

void output_made(TkWindow& window, LoopState& state, const WindowEvent& event) {
  // An empty optional leaves nothing to do.
  const std::optional<OutputMade> made = on_output_made(state);
  if (!made) return;
  // A problem is shown alone, and neither the waiting Generate nor the batch write starts.
  if (!made->problem.empty()) {
    show_error(window, made->problem);
    return;
  }
  // offer_ways is false here, so a folder that is still missing is not offered for making or
  // choosing again, which could loop.
  if (made->for_generate) generate(window, state, event, false);
  if (made->for_batch)
    on_batch_generate(window, state);  // a batch window closed meanwhile writes nothing
}

void pick_recent(TkWindow& window, LoopState& state, int entry) {
  const auto& recent = state.remembered.recent_folders;
  // The menu index is checked against the current list: a negative entry, or one past the end
  // after the list shrank, is ignored.
  if (entry >= 0 && static_cast<std::size_t>(entry) < recent.size()) {
    set_folder_field(window, state, recent[static_cast<std::size_t>(entry)]);
  }
}

// Once a folder is shown: an opened preset's images, then the files
// dropped while it was listed, which join them.
void take_waiting_images(TkWindow& window, LoopState& state) {
  // The order sets the list: an opened preset's images come first, and dropped files are added
  // after them.
  fill_opened(window, state);
  add_dropped_files(window, state);
}

// A new folder event empties the preview; a folder shown takes the files
// dropped from it, or an opened preset's images (emptying the list for
// them is no loss to note).
void folder_event(TkWindow& window, LoopState& state, const WindowEvent& event) {
  state.folderText = event.folder;
  // begin_opened_folder tells whether this folder belongs to a preset being opened.
  const bool opened = begin_opened_folder(window, state);
  // `had` is the number selected before the event, or 0 for an opened preset; for example, 4
  // selected and a typed folder pass 4 to after_folder_event.
  const std::size_t had = opened ? 0 : state.selected.size();
  const FolderEvent outcome = on_folder(window, state, event);
  // An ignored event leaves the preview as it was.
  if (outcome != FolderEvent::ignored) clear_preview(window, state);
  if (outcome == FolderEvent::shown) take_waiting_images(window, state);
  after_folder_event(window, state, outcome, had);
}

void listed(TkWindow& window, LoopState& state, int generation) {
  // on_listed checks the generation; only a listing it reports as shown takes the waiting images
  // and runs the after-listing steps.
  if (on_listed(window, state, generation)) {
    take_waiting_images(window, state);
    after_listing_shown(window, state);
  }
}

// A drop's look may end now or in a later event; a preset it found opens.
void open_dropped_preset(TkWindow& window, LoopState& state,
                         const std::optional<std::string>& preset) {
  // An empty optional means the look is not finished yet, or it found no preset.
  if (preset) open_preset(window, state, *preset);
}

void generated(TkWindow& window, LoopState& state, int generation) {
  // on_generated gives no result for a generation it has nothing to show for.
  if (auto generated = on_generated(window, state, generation)) {
    show_generated(window, state, *generated);
  }
}

// Change… (`then_generate` false) or the missing folder's Choose…, which
// then writes the preset there.
void choose_output(TkWindow& window, LoopState& state, bool then_generate) {
  // Both flags are set before the chooser opens and are read by output_chosen once a folder comes
  // back; clearing batchAfterChoice keeps a leftover batch request from running after a plain
  // Change….
  state.generateAfterChoice = then_generate;
  state.batchAfterChoice = false;
  on_browse(window, state, ChooserFor::output);
}

void output_chosen(TkWindow& window, LoopState& state, const WindowEvent& event) {
  // The folder is switched first, so the Generate or batch write below uses it.
  change_output_folder(window, state, state.chosenOutput);
  // std::exchange reads and clears each flag in one step, so a later choice does not repeat the
  // write.
  if (std::exchange(state.generateAfterChoice, false)) generate(window, state, event, false);
  if (std::exchange(state.batchAfterChoice, false)) on_batch_generate(window, state);
}

PopupSettings help_popup_shown() {
  // The text is built anew on each call, while the title, line width and close delay come from
  // help_popup.
  return {help_popup.title, help_shown_text(), help_popup.line_width, help_popup.close_after_ms};
}

// The one place that knows which handler takes which event.
void dispatch(TkWindow& window, LoopState& state, const WindowEvent& event) {
  // Converted once for the index cases; each of them checks event.entry >= 0 first, because a
  // negative int would turn into a huge size_t.
  const auto entry = static_cast<std::size_t>(event.entry);
  switch (event.id) {
    case EventId::closed:
    case EventId::quit:
    case EventId::session_end:
    case EventId::settings_tick:
      break;  // handle_event's own
    case EventId::folder:
      folder_event(window, state, event);
      break;
    case EventId::browse:
      on_browse(window, state);
      break;
    case EventId::portal_answered:
      on_portal_answered(window, state);
      break;
    case EventId::recent_checked:
      on_recent_checked(window, state);
      break;
    case EventId::chooser_start_found:
      on_chooser_start_found(window, state);
      break;
    case EventId::recent_pick:
      pick_recent(window, state, event.entry);
      break;
    case EventId::sort:
      // The check variable holds "1" when "Sort by name" is on.
      on_sort(window, state, window.get_var(sort_var) == "1");
      break;
    case EventId::drop:
      open_dropped_preset(window, state, on_drop(window, state));
      break;
    case EventId::drop_looked_at:
      open_dropped_preset(window, state, on_drop_looked_at(window, state));
      break;
    case EventId::listed:
      listed(window, state, event.generation);
      break;
    case EventId::listing_tick:
      on_listing_tick(window, state, event.generation);
      break;
    case EventId::fill:
      on_fill(window, state, event.generation);
      break;
    case EventId::add:
      // selected_indices gets the shown count as its bound, so only rows that are shown can be
      // added.
      add(window, state, selected_indices(window, key_available, state.shownCount));
      break;
    case EventId::available_double:
      // A double click adds just that row, and only when it lies within the shown rows.
      if (event.entry >= 0 && entry < state.shownCount) add(window, state, {entry});
      break;
    case EventId::remove:
      on_remove(window, state, selected_indices(window, key_selected, state.selected.size()));
      break;
    case EventId::selected_double:
      // The same range check, against the selected list's size.
      if (event.entry >= 0 && entry < state.selected.size()) on_remove(window, state, {entry});
      break;
    case EventId::remove_all:
      on_remove_all(window, state);
      break;
    case EventId::move_up:
      on_move(window, state, -1);
      break;
    case EventId::move_down:
      on_move(window, state, +1);
      break;
    case EventId::selected_drag:
      on_drag(window, state, event.from, event.to);
      break;
    case EventId::typed:
      on_typed(window, state, event.list);
      break;
    case EventId::preview:
      on_preview(window, state, event.list, event.entry);
      break;
    case EventId::previewed:
      on_previewed(window, state, event.request);
      break;
    case EventId::generate:
      generate(window, state, event);
      break;
    case EventId::generated:
      generated(window, state, event.generation);
      break;
    case EventId::saving:
      on_saving(window, state, event.generation);
      break;
    case EventId::reset:
      // The saved note is emptied only when on_reset reports that it reset something.
      if (on_reset(window, state)) set_saved_note(window, "");
      break;
    case EventId::show:
      on_show(window, state);
      break;
    case EventId::shown:
      on_shown(window, state);
      break;
    case EventId::output_change:
    case EventId::choose_output:
      // Both ids open the same chooser; only choose_output writes the preset once a folder is
      // chosen.
      choose_output(window, state, event.id == EventId::choose_output);
      break;
    case EventId::output_chosen:
      output_chosen(window, state, event);
      break;
    case EventId::output_default:
      // The empty string selects the default output folder.
      change_output_folder(window, state, "");
      break;
    case EventId::create_output:
      create_output(window, state);
      break;
    case EventId::output_made:
      output_made(window, state, event);
      break;
    case EventId::help:
      open_popup(window, help_popup_shown());
      break;
    case EventId::about:
      open_popup(window, about_popup());
      break;
    case EventId::batch:
      on_batch(window, state);
      break;
    case EventId::batch_scope:
    case EventId::batch_read:
    case EventId::batch_tick:
    case EventId::batch_toggle:
    case EventId::batch_pick:
    case EventId::batch_rename:
    case EventId::batch_edit_done:
    case EventId::batch_check_all:
    case EventId::batch_check_none:
    case EventId::batch_generate:
    case EventId::batch_written:
    case EventId::batch_cancel:
    case EventId::batch_close:
    case EventId::batch_show:
    case EventId::batch_create_output:
    case EventId::batch_choose_output:
    case EventId::batch_incomplete:
    case EventId::batch_more:
      // Every batch id goes to one handler; when it returns true, the hub opens the output folder
      // chooser for it.
      if (dispatch_batch_event(window, state, event)) on_browse(window, state, ChooserFor::output);
      break;
    case EventId::undo:
      on_undo(window, state);
      break;
    case EventId::redo:
      on_redo(window, state);
      break;
    case EventId::field_left:
      on_field_left(window, state, event.list);
      break;
    case EventId::any_case:
      // The "Any case" check variable is read the same way as the sort variable.
      on_any_case(window, state, window.get_var(any_case_var) == "1");
      break;
    case EventId::open:
      on_open(window, state, output_folder_in_use(state));
      break;
    case EventId::open_answered:
      on_open_answered(window, state);
      break;
    case EventId::opened:
      on_opened(window, state);
      break;
    case EventId::find_them:
      on_browse(window, state, ChooserFor::moved);
      break;
    case EventId::find_chosen:
      on_find_chosen(window, state);
      break;
    case EventId::found:
      on_found(window, state);
      break;
  }
}

// An unknown key is a bug: said once on standard error, then ignored; the
// window tests fail on any (LoopState::unknown_events).
void report_unknown(LoopState& state, const std::string& key) {
  // insert's second member is true only for a key not seen before, so each unknown key is printed
  // once for the life of this LoopState.
  if (state.unknownEvents.insert(key).second) {
    std::fprintf(stderr, "velmora: unknown event \"%s\" ignored\n", key.c_str());
  }
}

}  // namespace

bool handle_event(TkWindow& window, LoopState& state, const Event& raised) {
  const std::optional<WindowEvent> event = window_event(raised);
  if (!event) {
    report_unknown(state, raised.key);
    // An unknown event still returns true, so the loop keeps running.
    return true;
  }
  if (event->id == EventId::closed || event->id == EventId::quit ||
      event->id == EventId::session_end) {
    // These three end the loop before any handler, note clearing or after-event step runs.
    return false;
  }
  try {
    if (event->id == EventId::settings_tick) {  // no action, and no step for Undo
      // The tick returns before before_event and after_event, the steps that would record it.
      on_settings_tick(window, state, event->entry);
      return true;
    }
    if (is_user_action(event->id)) {
      // Passing notes are cleared only for the user's own actions, not for worker results or
      // ticks.
      clear_passing_notes(window, state);
      // Typing on in the folder field keeps what its last event cleared in view.
      if (event->id != EventId::folder) hide_cleared_note(window, state);
    }
    // The order matters: before_event and after_event bracket the handler, and the open and
    // batch-button steps then see the state after it.
    before_event(window, state, *event);
    dispatch(window, state, *event);
    after_event(window, state, *event);
    after_open_event(window, state);
    update_batch_button(window, state);
  } catch (const std::exception& e) {
    // The pop-up can throw as well; its failure falls back to standard error, so handle_event
    // itself never throws.
    try {
      show_error(window, std::string("Something went wrong: ") + e.what());
    } catch (...) {
      std::fprintf(stderr, "velmora: %s\n", e.what());
    }
  }
  // The loop goes on after a failed handler.
  return true;
}

bool handle_pending(TkWindow& window, LoopState& state, std::string* ended_by) {
  // poll does not wait; the loop stops at the first event that ends the loop and leaves any later
  // queued events unread.
  while (std::optional<Event> event = window.poll()) {
    if (!handle_event(window, state, *event)) {
      // The ending event's key is handed back only when the caller asked for it.
      if (ended_by != nullptr) *ended_by = event->key;
      return false;
    }
  }
  return true;
}

}  // namespace velmora::gui
