/*
 * Maps each raised key string to an EventId through one table, searched linearly by key or by id.
 * Each row also says whether the event counts as the user's and which of the raised integers arg
 * and arg2 it carries. window_event copies the folder and shader texts and routes those integers
 * into the WindowEvent fields the row names, leaving the others at their defaults. A key missing
 * from the table yields nullopt.
 */
#include "gui/common/events.h"

#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

// What the integers raised with a key stand for.
enum class Carries { nothing, entry, list, list_entry, generation, request, from_to };
// Names for the user_action column, so each row reads as who caused it.
constexpr bool by_user = true, by_window = false;

// One table row: the raised key, the id handlers see, what is_user_action reports for it, and how
// window_event spreads the raised integers.
struct EventRow {
  std::string_view key;
  EventId id;
  bool user_action;
  Carries carries;
};

// Keys must be unique, because row_of returns the first match and a later row with the same key
// would never be reached. Likewise, is_user_action reads only the first row with a given id.
constexpr EventRow event_table[] = {
    {window_closed, EventId::closed, by_user, Carries::nothing},
    {key_quit, EventId::quit, by_user, Carries::nothing},
    {key_folder, EventId::folder, by_user, Carries::nothing},
    {key_browse, EventId::browse, by_user, Carries::nothing},
    {key_portal_answered, EventId::portal_answered, by_window, Carries::nothing},
    {key_recent_checked, EventId::recent_checked, by_window, Carries::nothing},
    {key_chooser_start_found, EventId::chooser_start_found, by_window, Carries::nothing},
    {key_recent_pick, EventId::recent_pick, by_user, Carries::entry},
    {key_sort, EventId::sort, by_user, Carries::nothing},
    {key_drop, EventId::drop, by_user, Carries::nothing},
    {key_drop_looked_at, EventId::drop_looked_at, by_window, Carries::nothing},
    {key_listed, EventId::listed, by_window, Carries::generation},
    {key_listing_tick, EventId::listing_tick, by_window, Carries::generation},
    {key_fill, EventId::fill, by_window, Carries::generation},
    {key_add, EventId::add, by_user, Carries::nothing},
    {key_available_double, EventId::available_double, by_user, Carries::entry},
    {key_remove, EventId::remove, by_user, Carries::nothing},
    {key_selected_double, EventId::selected_double, by_user, Carries::entry},
    {key_remove_all, EventId::remove_all, by_user, Carries::nothing},
    {key_move_up, EventId::move_up, by_user, Carries::nothing},
    {key_move_down, EventId::move_down, by_user, Carries::nothing},
    {key_selected_drag, EventId::selected_drag, by_user, Carries::from_to},
    {key_typed, EventId::typed, by_user, Carries::list},
    {key_preview, EventId::preview, by_window, Carries::list_entry},
    {key_previewed, EventId::previewed, by_window, Carries::request},
    {key_generate, EventId::generate, by_user, Carries::nothing},
    {key_generated, EventId::generated, by_window, Carries::generation},
    {key_saving, EventId::saving, by_window, Carries::generation},
    {key_reset, EventId::reset, by_user, Carries::nothing},
    {key_show, EventId::show, by_user, Carries::nothing},
    {key_shown, EventId::shown, by_window, Carries::nothing},
    {key_output_change, EventId::output_change, by_user, Carries::nothing},
    {key_output_default, EventId::output_default, by_user, Carries::nothing},
    {key_output_chosen, EventId::output_chosen, by_window, Carries::nothing},
    {key_create_output, EventId::create_output, by_user, Carries::nothing},
    {key_output_made, EventId::output_made, by_window, Carries::entry},
    {key_choose_output, EventId::choose_output, by_user, Carries::nothing},
    {key_help, EventId::help, by_user, Carries::nothing},
    {key_about, EventId::about, by_user, Carries::nothing},
    {key_batch, EventId::batch, by_user, Carries::nothing},
    {key_batch_scope, EventId::batch_scope, by_user, Carries::nothing},
    {key_batch_read, EventId::batch_read, by_window, Carries::generation},
    {key_batch_tick, EventId::batch_tick, by_window, Carries::generation},
    {key_batch_toggle, EventId::batch_toggle, by_user, Carries::entry},
    {key_batch_pick, EventId::batch_pick, by_user, Carries::nothing},
    {key_batch_rename, EventId::batch_rename, by_user, Carries::nothing},
    {key_batch_edit_done, EventId::batch_edit_done, by_user, Carries::nothing},
    {key_batch_check_all, EventId::batch_check_all, by_user, Carries::nothing},
    {key_batch_check_none, EventId::batch_check_none, by_user, Carries::nothing},
    {key_batch_generate, EventId::batch_generate, by_user, Carries::nothing},
    {key_batch_written, EventId::batch_written, by_window, Carries::generation},
    {key_batch_cancel, EventId::batch_cancel, by_user, Carries::nothing},
    {key_batch_close, EventId::batch_close, by_user, Carries::nothing},
    {key_batch_show, EventId::batch_show, by_user, Carries::nothing},
    {key_batch_create_output, EventId::batch_create_output, by_user, Carries::nothing},
    {key_batch_choose_output, EventId::batch_choose_output, by_user, Carries::nothing},
    {key_batch_incomplete, EventId::batch_incomplete, by_user, Carries::nothing},
    {key_batch_more, EventId::batch_more, by_window, Carries::generation},
    {key_undo, EventId::undo, by_user, Carries::nothing},
    {key_redo, EventId::redo, by_user, Carries::nothing},
    // Leaving a field is no action: the notes of the last one stay.
    {key_field_left, EventId::field_left, by_window, Carries::list},
    {key_any_case, EventId::any_case, by_user, Carries::nothing},
    {key_open, EventId::open, by_user, Carries::nothing},
    {key_open_answered, EventId::open_answered, by_window, Carries::nothing},
    // What an Open changes is the user's step, though a worker brings it.
    {key_opened, EventId::opened, by_user, Carries::nothing},
    {key_find_them, EventId::find_them, by_user, Carries::nothing},
    {key_find_chosen, EventId::find_chosen, by_window, Carries::nothing},
    {key_found, EventId::found, by_window, Carries::nothing},
    {key_settings_tick, EventId::settings_tick, by_window, Carries::entry},
    {key_session_end, EventId::session_end, by_window, Carries::nothing},
};

// Linear search over the table; nullptr when no row has the key.
const EventRow* row_of(std::string_view key) {
  for (const EventRow& row : event_table) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<EventId> event_id(std::string_view key) {
  const EventRow* row = row_of(key);
  if (row == nullptr) return std::nullopt;
  return row->id;
}

// For key_preview raised with arg 1 and arg2 7, the list_entry row puts 1 in list and 7 in entry;
// generation, request, from and to stay -1.
std::optional<WindowEvent> window_event(const Event& raised) {
  const EventRow* row = row_of(raised.key);
  if (row == nullptr) return std::nullopt;
  WindowEvent event;
  event.id = row->id;
  // The field texts are copied for every known event, whatever its row carries.
  event.folder = raised.folder;
  event.shader = raised.shader;
  // Each Carries value has its own case, and integers a row does not name are dropped:
  // key_generate raised with 8 and 8 keeps every integer field at -1.
  switch (row->carries) {
    case Carries::nothing:
      break;
    case Carries::entry:
      event.entry = raised.arg;
      break;
    case Carries::list:
      event.list = raised.arg;
      break;
    case Carries::list_entry:
      event.list = raised.arg;
      event.entry = raised.arg2;
      break;
    case Carries::generation:
      event.generation = raised.arg;
      break;
    case Carries::request:
      event.request = raised.arg;
      break;
    case Carries::from_to:
      event.from = raised.arg;
      event.to = raised.arg2;
      break;
  }
  return event;
}

bool is_user_action(EventId id) {
  for (const EventRow& row : event_table) {
    if (row.id == id) return row.user_action;
  }
  // An id with no row is treated as a user action.
  return true;
}

}  // namespace velmora::gui
