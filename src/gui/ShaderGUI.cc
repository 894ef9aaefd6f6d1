#include "gui/ShaderGUI.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "gui/dropTarget.h"
#include "gui/folderChooser.h"
#include "gui/folderListing.h"
#include "gui/generate.h"
#include "gui/keyboard.h"
#include "gui/listBoxes.h"
#include "gui/notes.h"
#include "gui/outputFolder.h"
#include "gui/previewPane.h"
#include "gui/screenFit.h"
#include "gui/selectedList.h"
#include "gui/slotColumn.h"
#include "gui/widgets.h"
#include "gui/windowLook.h"

namespace velmora::gui {
namespace {

constexpr const char* double_click_cmd = "::velmora::double_click";

// The two lists side by side with >> between them, the slot column and the
// selected list's buttons with the preview under them.
void build_lists_pane(TkWindow& window, int row) {
  window.call({"frame", ".lists"});
  // The caption may run on over the empty cells above the scroll bar and >>,
  // so that "(no such folder)" while a path is typed never moves the lists.
  build_available_list(window, ".lists", 3);
  make_button(window, key_move, ".lists.move", ">>");
  build_selected_list(window, ".lists");
  window.call({"grid", ".lists.move", "-row", "1", "-column", "2", "-padx", "8"});
  build_slot_column(window, ".lists.slots");
  window.call({"grid", ".lists.slots", "-row", "1", "-column", "4", "-sticky", "ns", "-padx", "2"});
  for (const char* column : {"0", "3"}) {
    window.call({"grid", "columnconfigure", ".lists", column, "-weight", "1"});
  }
  window.call({"grid", "rowconfigure", ".lists", "1", "-weight", "1"});
  grid_cell(window, ".lists", row, 0, "nsew");
}

// Keys users expect: Return generates, Ctrl-Q (Cmd-Q on a Mac) quits,
// a double-click adds or removes one entry.
void bind_shortcuts(TkWindow& window) {
  Obj go = window.event_command(key_go);
  window.call({"bind", ".shader", "<Return>", go});
  window.call({"bind", ".shader", "<KP_Enter>", go});
  if (is_aqua(window)) {
    window.call({"bind", "all", "<Command-q>", window.event_command(key_quit)});
  }
  window.call({"bind", "all", "<Control-q>", window.event_command(key_quit)});
  window.define_command(double_click_cmd, [&window](const std::vector<Obj>& args) {
    if (args.size() != 3) throw TclError("usage: double_click key widget y");
    std::optional<long> y = args[2].as_integer();
    int index = y ? entry_at(window, args[1].str(), *y) : -1;
    if (index >= 0) window.raise(args[0].str(), index);
    return Obj();
  });
  window.call({"bind", ".lists.inbox", "<Double-Button-1>",
               Obj::list({double_click_cmd, key_inbox_double, "%W", "%y"})});
  window.call({"bind", ".lists.outbox", "<Double-Button-1>",
               Obj::list({double_click_cmd, key_outbox_double, "%W", "%y"})});
}

// The application menu's About, Help and Quit items on a Mac.
void bind_application_menu(TkWindow& window) {
  if (!is_aqua(window)) return;
  for (const auto& [command, key] :
       {std::pair{"::tk::mac::standardAboutPanel", key_about},
        std::pair{"::tk::mac::ShowHelp", key_help}, std::pair{"::tk::mac::Quit", key_quit}}) {
    window.define_command(command, [&window, key = key](const std::vector<Obj>&) {
      window.raise(key);
      return Obj();
    });
  }
}

// What the user did, as against what the window does by itself; a preview
// follows a click or a key that is an action of its own.
bool is_action(std::string_view key) {
  for (std::string_view own : {key_listed, key_listing_tick, key_fill, key_preview, key_previewed,
                               key_portal_answered, key_output_chosen, key_shown}) {
    if (key == own) return false;
  }
  return true;
}

// The folder listed now becomes the last and first recent folder.
// The menu is made anew only when the list changed: it looks at each folder.
void remember_listed_folder(TkWindow& window, LoopState& state) {
  if (state.listedFolder.empty() || state.inboxFiles.empty()) return;
  const std::vector<std::string> before = state.remembered.recent_folders;
  settings::remember_folder(state.remembered, state.listedFolder);
  if (state.remembered.recent_folders != before) {
    show_recent_folders(window, state.remembered.recent_folders);
  }
}

void add(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked) {
  const std::size_t left_out = on_add(window, state, picked);
  if (left_out > 0) {
    show_passing_note(window, state, key_cap_note, cap_note(state.selected.size(), left_out));
  }
  if (left_out < picked.size()) remember_listed_folder(window, state);
}

// After a folder was made or chosen, a missing folder is not offered again:
// the same message would come back for ever.
void generate(TkWindow& window, LoopState& state, const Event& event, bool offer_ways = true) {
  Generated generated = on_generate(window, state, event, output_folder_in_use(state));
  if (generated.outcome == Generated::Outcome::no_name) {
    show_passing_note(window, state, key_name_hint, name_hint);
  } else if (generated.outcome == Generated::Outcome::folder_missing && !offer_ways) {
    show_error(window, generated.text);
  } else if (generated.outcome == Generated::Outcome::folder_missing) {
    // Carrara's own folder may be made here; a chosen one that is gone (a
    // drive taken out, say) is better chosen anew than made on another disk.
    std::vector<TkWindow::PopupButton> ways;
    if (state.remembered.output_folder.empty()) {
      ways.push_back({std::string(label_create_it), std::string(key_create_output)});
    }
    ways.push_back({std::string(label_choose), std::string(key_choose_output)});
    show_error(window, generated.text, ways);
  } else if (generated.outcome == Generated::Outcome::written) {
    set_saved_note(window, saved_note(generated.file_name));
    remember_listed_folder(window, state);
    // Written, but perhaps not yet durable: done all the same, or the next
    // Generate would write a second preset.
    if (!generated.text.empty()) show_error(window, generated.text);
  }
}

void change_output_folder(TkWindow& window, LoopState& state, const std::string& folder) {
  use_output_folder(window, state, folder);
  fit_output_line(window);
}

// The events of the output folder and of Show; false for any other.
bool handle_output_event(TkWindow& window, LoopState& state, const Event& event) {
  const std::string_view key = event.key;
  if (key == key_output_change || key == key_choose_output) {
    state.generate_after_choice = key == key_choose_output;
    on_browse(window, state, ChooserFor::output);
  } else if (key == key_output_chosen) {
    change_output_folder(window, state, state.chosen_output);
    if (std::exchange(state.generate_after_choice, false)) generate(window, state, event, false);
  } else if (key == key_output_default) {
    change_output_folder(window, state, "");
  } else if (key == key_create_output) {
    // Only Carrara's own folder is made: a folder chosen since the message
    // was shown may lie on a drive taken out.
    if (!state.remembered.output_folder.empty()) return true;
    const std::string problem = create_output_folder(state);
    if (!problem.empty()) {
      show_error(window, problem);
    } else {
      generate(window, state, event, false);
    }
  } else if (key == key_show) {
    on_show(window, state);
  } else if (key == key_shown) {
    on_shown(window, state);
  } else if (key == key_recent_pick) {
    const auto& recent = state.remembered.recent_folders;
    if (event.index >= 0 && static_cast<std::size_t>(event.index) < recent.size()) {
      window.set_var(folder_var, Obj(recent[static_cast<std::size_t>(event.index)]));
    }
  } else {
    return false;
  }
  return true;
}

// A new folder event empties the preview; a folder shown takes the files
// dropped from it.
void folder_event(TkWindow& window, LoopState& state, const Event& event) {
  const FolderEvent outcome = on_folder(window, state, event);
  if (outcome != FolderEvent::ignored) clear_preview(window, state);
  if (outcome == FolderEvent::shown) add_dropped_files(window, state);
}

// The events of the lists and their buttons; false for any other.
bool handle_list_event(TkWindow& window, LoopState& state, const Event& event) {
  const std::string_view key = event.key;
  const auto index = static_cast<std::size_t>(event.index);
  if (key == key_move) {
    add(window, state, selected_indices(window, key_inbox, state.shown_count));
  } else if (key == key_inbox_double) {
    if (event.index >= 0 && index < state.shown_count) add(window, state, {index});
  } else if (key == key_remove) {
    on_remove(window, state, selected_indices(window, key_outbox, state.selected.size()));
  } else if (key == key_outbox_double) {
    if (event.index >= 0 && index < state.selected.size()) on_remove(window, state, {index});
  } else if (key == key_clear) {
    on_remove_all(window, state);
  } else if (key == key_move_up || key == key_move_down) {
    on_move(window, state, key == key_move_up ? -1 : +1);
  } else if (key == key_outbox_drag) {
    on_drag(window, state, event.index, event.target);
  } else if (key == key_typed) {
    on_typed(window, state, event.index);
  } else if (key == key_preview) {
    on_preview(window, state, event.index, event.target);
  } else if (key == key_previewed) {
    on_previewed(window, state, event.index);
  } else {
    return false;
  }
  return true;
}

// Every other event.
void handle_window_event(TkWindow& window, LoopState& state, const Event& event) {
  const std::string_view key = event.key;
  if (key == key_folder) {
    folder_event(window, state, event);
  } else if (key == key_listed) {
    if (on_listed(window, state, event.index)) add_dropped_files(window, state);
  } else if (key == key_listing_tick) {
    on_listing_tick(window, state, event.index);
  } else if (key == key_fill) {
    on_fill(window, state, event.index);
  } else if (key == key_browse) {
    on_browse(window, state);
  } else if (key == key_portal_answered) {
    on_portal_answered(window, state);
  } else if (key == key_sort) {
    on_sort(window, state, window.get_var(sort_var) == "1");
  } else if (key == key_drop) {
    on_drop(window, state);
  } else if (key == key_go) {
    generate(window, state, event);
  } else if (key == key_reset) {
    if (on_reset(window, state)) set_saved_note(window, "");
  } else if (key == key_help) {
    open_popup(window, help_popup);
  } else if (key == key_about) {
    open_popup(window, about_popup);
  }
}

}  // namespace

void build_window(TkWindow& window) {
  set_look(window);
  window.call({"wm", "title", ".", app_name});
  window.call({"wm", "resizable", ".", "1", "1"});
  window.call({"label", ".heading", "-text", app_name, "-font", heading_font});
  grid_cell(window, ".heading", 0, 0, "w");
  build_folder_rows(window, 1);
  for (const char* sep : {".sep1", ".sep2"}) {
    window.call({"frame", sep, "-height", "2", "-borderwidth", "1", "-relief", "sunken"});
  }
  grid_cell(window, ".sep1", 3, 0, "ew");
  build_lists_pane(window, 4);
  grid_cell(window, ".sep2", 5, 0, "ew");
  build_shader_rows(window, 6);
  build_output_row(window, 8);
  build_button_row(window, 9);
  window.call({"grid", "columnconfigure", ".", "0", "-weight", "1"});
  window.call({"grid", "rowconfigure", ".", "4", "-weight", "1"});

  window.set_field_variables(folder_var, shader_var);
  window.set_var(folder_var, Obj(""));
  window.set_var(shader_var, Obj(""));
  window.raise_on_write(folder_var, key_folder);
  bind_shortcuts(window);
  bind_application_menu(window);

  build_preview(window, ".lists.edit");
  build_notes(window);
  bind_selected_list(window);
  bind_keyboard(window);
  window.set_var(sort_var, Obj::integer(0));

  fit_scaling(window);  // before it is shown: each try lays the window out anew
  window.call({"wm", "deiconify", "."});
  window.call({"update", "idletasks"});
  enable_drops(window);  // tkdnd marks the toplevel's X window, which exists once mapped
  keep_window_size(window);
}

bool handle_event(TkWindow& window, LoopState& state, const Event& event) {
  const std::string_view key = event.key;
  if (key == window_closed || key == key_quit) return false;
  try {
    if (is_action(key)) clear_passing_notes(window, state);
    if (!handle_list_event(window, state, event) && !handle_output_event(window, state, event)) {
      handle_window_event(window, state, event);
    }
  } catch (const std::exception& e) {
    try {
      show_error(window, std::string("Something went wrong: ") + e.what());
    } catch (...) {
      std::fprintf(stderr, "velmora: %s\n", e.what());
    }
  }
  return true;
}

bool handle_pending(TkWindow& window, LoopState& state) {
  while (std::optional<Event> event = window.poll()) {
    if (!handle_event(window, state, *event)) return false;
  }
  return true;
}

}  // namespace velmora::gui
