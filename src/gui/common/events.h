// The window's events by name: every key string an element or a worker
// raises, in one table, and what each event carries in fields of its own.
// The key strings are the element keys of windowConstants.h and stay as
// they are; handlers see only an EventId, named, as its key constant is,
// for what the user did.
#ifndef VELMORA_GUI_EVENTS_H_
#define VELMORA_GUI_EVENTS_H_

#include <optional>
#include <string>
#include <string_view>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

enum class EventId {
  closed,  // the main window is gone
  quit,
  // The folder and the available list.
  folder,
  browse,
  portal_answered,
  recent_checked,
  chooser_start_found,
  recent_pick,
  sort,
  drop,
  drop_looked_at,
  listed,
  listing_tick,
  fill,
  // The lists.
  add,
  available_double,
  remove,
  selected_double,
  remove_all,
  move_up,
  move_down,
  selected_drag,
  typed,
  preview,
  previewed,
  // The shader and the output folder.
  generate,
  generated,
  saving,
  reset,
  show,
  shown,
  output_change,
  output_default,
  output_chosen,
  create_output,
  output_made,
  choose_output,
  help,
  about,
  // Batch.
  batch,
  batch_scope,
  batch_read,
  batch_tick,
  batch_toggle,
  batch_pick,
  batch_rename,
  batch_edit_done,
  batch_check_all,
  batch_check_none,
  batch_generate,
  batch_written,
  batch_cancel,
  batch_close,
  batch_show,
  batch_create_output,
  batch_choose_output,
  batch_incomplete,
  batch_more,
  // Undo and Redo, and the end of a visit to a text field.
  undo,
  redo,
  field_left,
  any_case,
  // Open…, its worker's end; Find them…, its folder chosen and looked at.
  open,
  open_answered,
  opened,
  find_them,
  find_chosen,
  found,
  // What is remembered, saved as it changes; the end of the user's session.
  settings_tick,
  session_end,
};

// An event as its handler takes it. Only the fields its id names are set;
// the others stay -1.
struct WindowEvent {
  EventId id = EventId::closed;
  // The field texts when the event was read, UTF-8.
  std::string folder, shader;
  // available_double, selected_double, preview: the entry; recent_pick: the
  // folder's place in Recent; settings_tick: timer_arg or job_arg.
  int entry = -1;
  // typed, preview: 0 for the available list, 1 for the selected list;
  // field_left: 0 for the folder field, 1 for the name field.
  int list = -1;
  // listed, listing_tick, fill, batch_read, batch_tick, batch_written,
  // generated, saving: the folder event, filling, batch run or Generate it
  // belongs to; batch_toggle: the row; output_made: 1 for the batch.
  int generation = -1;
  // previewed: the preview request it answers.
  int request = -1;
  // selected_drag: where the dragged entry was and where it goes.
  int from = -1, to = -1;
};

// The id of `key`; nullopt for a key that no element raises, which is a bug.
std::optional<EventId> event_id(std::string_view key);

// The event of `raised`, with the integers it was raised with put in the
// fields its id names; nullopt for an unknown key.
std::optional<WindowEvent> window_event(const Event& raised);

// False for what the window does by itself (a listing's progress, a
// worker's end, a preview that follows a click), true for what the user did.
bool is_user_action(EventId id);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_EVENTS_H_
