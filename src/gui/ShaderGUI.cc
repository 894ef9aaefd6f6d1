#include "gui/ShaderGUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "gui/dropTarget.h"
#include "gui/folderChooser.h"
#include "gui/folderListing.h"
#include "gui/keyboard.h"
#include "gui/listBoxes.h"
#include "gui/notes.h"
#include "gui/previewPane.h"
#include "gui/screenFit.h"
#include "gui/selectedList.h"
#include "gui/slotColumn.h"
#include "gui/windowLook.h"

#include "gui/wrapText.h"
#include "platform/system.h"
#include "shader/displayText.h"
#include "shader/shaderTemplates.h"
#include "shader/folderPath.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

constexpr const char* double_click_cmd = "::velmora::double_click";
constexpr const char* sort_var = "::velmora::sort_by_name";
void set_output_look(TkWindow& window, std::string_view text, std::string_view background,
                     std::string_view font) {
  window.call({window.path(key_output), "configure", "-foreground", text, "-background", background,
               "-font", font});
}

void add_to_selection(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked) {
  std::size_t room = max_images - std::min(max_images, state.selected.size());
  std::size_t k = std::min(picked.size(), room);
  for (std::size_t i = 0; i < k; ++i) {
    state.selected.push_back(state.inboxFiles[file_index(state, picked[i])]);
  }
  if (k < picked.size()) {
    show_passing_note(window, state, key_cap_note,
                      cap_note(state.selected.size(), picked.size() - k));
  }
  if (k > 0) show_list(window, key_outbox, state.selected);
  window.call({window.path(key_inbox), "selection", "clear", "0", "end"});
}

// The rows the user pointed at go, by position: with a name listed twice,
// the other row stays where it is.
void remove_from_selection(TkWindow& window, LoopState& state,
                           const std::vector<std::size_t>& picked) {
  std::vector<bool> gone(state.selected.size(), false);
  for (std::size_t i : picked) {
    if (i < gone.size()) gone[i] = true;
  }
  std::size_t at = 0;
  std::erase_if(state.selected, [&](const std::string&) { return gone[at++]; });
  show_list(window, key_outbox, state.selected);
}

// The Generate button's label is the one record of a shader just written.
bool is_done(TkWindow& window) {
  return window.call({window.path(key_go), "cget", "-text"}).str() == label_done;
}

void on_generate(TkWindow& window, LoopState& state, const Event& event) {
  if (event.shader.empty()) {
    show_passing_note(window, state, key_name_hint, name_hint);
    return;
  }
  // Return in the name field raises "-GO-" even while the button is disabled.
  if (is_done(window)) return;
  // After the field was emptied, the names still come from the folder that was
  // listed; "/" + name would point nowhere.
  const std::string folder =
      state.listedFolder.empty() ? resolve_folder_text(event.folder) : state.listedFolder;
  ShaderResult result = create_shader(event.shader, state.selected, folder);
  if (!result.ok()) {
    show_error(window, result.error);
    return;
  }
  window.call({window.path(key_go), "configure", "-text", label_done, "-state", "disabled"});
  set_output_look(window, done_text_colour, done_background, done_font);
  set_saved_note(window, saved_note(result.path.substr(result.path.rfind('/') + 1)));
  // Written, but perhaps not yet durable: done all the same, or the next
  // Generate would write a second preset.
  if (!result.warning.empty()) show_error(window, result.warning);
}

void on_reset(TkWindow& window, LoopState& state) {
  if (!is_done(window)) return;
  window.call({window.path(key_go), "configure", "-text", label_generate, "-state", "normal"});
  state.selected.clear();
  show_list(window, key_outbox, state.selected);
  window.set_var(shader_var, Obj(""));
  set_output_look(window, dark_blue_3.text, dark_blue_3.background, output_font);
  set_saved_note(window, "");
}

// What the user did, as against what the window does by itself; a preview
// follows a click or a key that is an action of its own.
bool is_action(std::string_view key) {
  for (std::string_view own : {key_listed, key_listing_tick, key_fill, key_preview, key_previewed,
                               key_portal_answered}) {
    if (key == own) return false;
  }
  return true;
}

}  // namespace

std::string output_line_text() {
  return "Output path: " + std::string(output_folder("mac")) +
         "   --> Browser tray->Shaders->My Shaders";
}

void build_window(TkWindow& window) {
  set_look(window);
  auto w = [&window](std::vector<Obj> words) { return window.call(words); };
  auto grid = [&w](const std::string& path, int row, int column, const char* sticky,
                   std::vector<Obj> extra = {}) {
    std::vector<Obj> words = {
        "grid", path,    "-row", Obj::integer(row), "-column", Obj::integer(column), "-sticky",
        sticky, "-padx", "6",    "-pady",           "3"};
    words.insert(words.end(), extra.begin(), extra.end());
    w(words);
  };
  auto button = [&](std::string_view key, const std::string& path, std::string_view label) {
    window.add_element(key, path);
    w({"button", path, "-text", label, "-command", window.event_command(key)});
  };

  w({"wm", "title", ".", app_name});
  w({"wm", "resizable", ".", "1", "1"});

  w({"label", ".heading", "-text", app_name, "-font", heading_font});
  grid(".heading", 0, 0, "w");
  w({"label", ".folderlabel", "-text", "Select Folder"});
  grid(".folderlabel", 1, 0, "w");

  w({"frame", ".folderrow"});
  window.add_element(key_folder, ".folderrow.folder");
  w({"entry", ".folderrow.folder", "-width", "62", "-textvariable", folder_var});
  window.add_element(key_browse, ".folderrow.browse");
  w({"button", ".folderrow.browse", "-text", "Browse", "-command",
     window.event_command(key_browse)});
  w({"grid", ".folderrow.folder", ".folderrow.browse", "-sticky", "ew", "-padx", "3"});
  w({"grid", "columnconfigure", ".folderrow", "0", "-weight", "1"});
  grid(".folderrow", 2, 0, "ew");

  for (const char* sep : {".sep1", ".sep2"}) {
    w({"frame", sep, "-height", "2", "-borderwidth", "1", "-relief", "sunken"});
  }
  grid(".sep1", 3, 0, "ew");

  w({"frame", ".lists"});
  w({"frame", ".lists.inhead"});
  window.add_element(key_inbox_caption, ".lists.inhead.caption");
  w({"label", ".lists.inhead.caption", "-text", inbox_caption});
  window.add_element(key_sort, ".lists.inhead.sort");
  w({"checkbutton", ".lists.inhead.sort", "-text", "Sort by name", "-variable", sort_var,
     "-command", window.event_command(key_sort), "-selectcolor", dark_blue_3.button_background});
  w({"pack", ".lists.inhead.caption", "-side", "left"});
  w({"pack", ".lists.inhead.sort", "-side", "left", "-padx", "12"});
  window.add_element(key_inbox, ".lists.inbox");
  w({"listbox", ".lists.inbox", "-width", "35", "-height", "11", "-selectmode", "multiple",
     "-exportselection", "0", "-activestyle", "dotbox", "-yscrollcommand",
     Obj::list({".lists.inscroll", "set"})});
  w({"scrollbar", ".lists.inscroll", "-orient", "vertical", "-takefocus", "0", "-command",
     Obj::list({".lists.inbox", "yview"})});
  button(key_move, ".lists.move", ">>");
  w({"label", ".lists.outlabel", "-text", "Selected Images (max 11)"});
  window.add_element(key_outbox, ".lists.outbox");
  w({"listbox", ".lists.outbox", "-width", "35", "-height", "11", "-selectmode", "multiple",
     "-exportselection", "0", "-activestyle", "dotbox"});
  w({"frame", ".lists.edit"});
  button(key_remove, ".lists.edit.remove", "Remove");
  button(key_clear, ".lists.edit.clear", "Remove All");
  button(key_move_up, ".lists.edit.up", "Move Up");
  button(key_move_down, ".lists.edit.down", "Move Down");
  w({"pack", ".lists.edit.remove", ".lists.edit.clear", ".lists.edit.up", ".lists.edit.down",
     "-side", "top", "-fill", "x", "-pady",
     "3"});
  w({"grid", ".lists.inhead", "-row", "0", "-column", "0", "-sticky", "w"});
  w({"grid", ".lists.outlabel", "-row", "0", "-column", "3", "-sticky", "w"});
  w({"grid", ".lists.inbox", "-row", "1", "-column", "0", "-sticky", "nsew"});
  w({"grid", ".lists.inscroll", "-row", "1", "-column", "1", "-sticky", "ns"});
  w({"grid", ".lists.move", "-row", "1", "-column", "2", "-padx", "8"});
  w({"grid", ".lists.outbox", "-row", "1", "-column", "3", "-sticky", "nsew"});
  build_slot_column(window, ".lists.slots");
  w({"grid", ".lists.slots", "-row", "1", "-column", "4", "-sticky", "ns", "-padx", "2"});
  w({"grid", ".lists.edit", "-row", "1", "-column", "5", "-sticky", "n", "-padx", "8"});
  w({"grid", "columnconfigure", ".lists", "0", "-weight", "1"});
  w({"grid", "columnconfigure", ".lists", "3", "-weight", "1"});
  w({"grid", "rowconfigure", ".lists", "1", "-weight", "1"});
  grid(".lists", 4, 0, "nsew");
  grid(".sep2", 5, 0, "ew");

  w({"label", ".shaderlabel", "-text", "Shader name"});
  grid(".shaderlabel", 6, 0, "w");
  window.add_element(key_shader, ".shader");
  w({"entry", ".shader", "-width", "62", "-textvariable", shader_var});
  grid(".shader", 7, 0, "ew");
  window.add_element(key_output, ".output");
  w({"label", ".output", "-text", output_line_text(), "-font", output_font});
  grid(".output", 8, 0, "w");

  w({"frame", ".buttons"});
  button(key_go, ".buttons.go", label_generate);
  button(key_reset, ".buttons.reset", "Reset");
  w({"frame", ".buttons.spacer"});
  button(key_help, ".buttons.help", "Help");
  button(key_about, ".buttons.about", "About");
  button(key_quit, ".buttons.quit", "Quit");
  w({"grid", ".buttons.go", ".buttons.reset", ".buttons.spacer", ".buttons.help", ".buttons.about",
     ".buttons.quit", "-padx", "3", "-sticky", "ew"});
  w({"grid", "columnconfigure", ".buttons", "2", "-weight", "1"});
  grid(".buttons", 9, 0, "ew", {"-pady", "8"});

  w({"grid", "columnconfigure", ".", "0", "-weight", "1"});
  w({"grid", "rowconfigure", ".", "4", "-weight", "1"});

  window.set_field_variables(folder_var, shader_var);
  window.set_var(folder_var, Obj(""));
  window.set_var(shader_var, Obj(""));
  window.raise_on_write(folder_var, key_folder);

  // Keys users expect: Return generates, Ctrl-Q (Cmd-Q on a Mac) quits,
  // a double-click adds or removes one entry.
  Obj go = window.event_command(key_go);
  w({"bind", ".shader", "<Return>", go});
  w({"bind", ".shader", "<KP_Enter>", go});
  if (is_aqua(window)) w({"bind", "all", "<Command-q>", window.event_command(key_quit)});
  w({"bind", "all", "<Control-q>", window.event_command(key_quit)});
  window.define_command(double_click_cmd, [&window](const std::vector<Obj>& args) {
    if (args.size() != 3) throw TclError("usage: double_click key widget y");
    std::optional<long> y = args[2].as_integer();
    int index = y ? entry_at(window, args[1].str(), *y) : -1;
    if (index >= 0) window.raise(args[0].str(), index);
    return Obj();
  });
  w({"bind", ".lists.inbox", "<Double-Button-1>",
     Obj::list({double_click_cmd, key_inbox_double, "%W", "%y"})});
  w({"bind", ".lists.outbox", "<Double-Button-1>",
     Obj::list({double_click_cmd, key_outbox_double, "%W", "%y"})});
  if (is_aqua(window)) {
    // The application menu's About, Help and Quit items.
    for (const auto& [command, key] :
         {std::pair{"::tk::mac::standardAboutPanel", key_about},
          std::pair{"::tk::mac::ShowHelp", key_help}, std::pair{"::tk::mac::Quit", key_quit}}) {
      window.define_command(command, [&window, key = key](const std::vector<Obj>&) {
        window.raise(key);
        return Obj();
      });
    }
  }

  build_preview(window, ".lists.edit");
  build_notes(window);
  bind_selected_list(window);
  bind_keyboard(window);
  window.set_var(sort_var, Obj::integer(0));

  fit_scaling(window);  // before it is shown: each try lays the window out anew
  w({"wm", "deiconify", "."});
  w({"update", "idletasks"});
  enable_drops(window);  // tkdnd marks the toplevel's X window, which exists once mapped
  keep_window_size(window);
}

bool handle_event(TkWindow& window, LoopState& state, const Event& event) {
  const std::string_view key = event.key;
  if (key == window_closed || key == key_quit) return false;
  try {
    if (is_action(key)) clear_passing_notes(window, state);
    if (key == key_folder) {
      on_folder(window, state, event);
    } else if (key == key_listed) {
      on_listed(window, state, event.index);
    } else if (key == key_listing_tick) {
      on_listing_tick(window, state, event.index);
    } else if (key == key_fill) {
      on_fill(window, state, event.index);
    } else if (key == key_browse) {
      on_browse(window, state);
    } else if (key == key_portal_answered) {
      on_portal_answered(window, state);
    } else if (key == key_move) {
      add_to_selection(window, state, selected_indices(window, key_inbox, state.shown_count));
    } else if (key == key_inbox_double) {
      if (event.index >= 0 && static_cast<std::size_t>(event.index) < state.shown_count) {
        add_to_selection(window, state, {static_cast<std::size_t>(event.index)});
      }
    } else if (key == key_sort) {
      on_sort(window, state, window.get_var(sort_var) == "1");
    } else if (key == key_move_up || key == key_move_down) {
      on_move(window, state, key == key_move_up ? -1 : +1);
    } else if (key == key_outbox_drag) {
      on_drag(window, state, event.index, event.target);
    } else if (key == key_typed) {
      on_typed(window, state, event.index);
    } else if (key == key_drop) {
      on_drop(window, state);
    } else if (key == key_preview) {
      on_preview(window, state, event.index, event.target);
    } else if (key == key_previewed) {
      on_previewed(window, state, event.index);
    } else if (key == key_remove) {
      remove_from_selection(window, state,
                            selected_indices(window, key_outbox, state.selected.size()));
    } else if (key == key_outbox_double) {
      if (event.index >= 0 && static_cast<std::size_t>(event.index) < state.selected.size()) {
        remove_from_selection(window, state, {static_cast<std::size_t>(event.index)});
      }
    } else if (key == key_clear) {
      state.selected.clear();
      show_list(window, key_outbox, state.selected);
    } else if (key == key_go) {
      on_generate(window, state, event);
    } else if (key == key_reset) {
      on_reset(window, state);
    } else if (key == key_help) {
      open_popup(window, help_popup);
    } else if (key == key_about) {
      open_popup(window, about_popup);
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

std::string open_popup(TkWindow& window, const PopupSettings& settings, long close_after_ms) {
  return window.popup(settings.title, wrap_text(settings.text, settings.line_width),
                      close_after_ms < 0 ? settings.close_after_ms : close_after_ms);
}

void show_error(TkWindow& window, std::string_view message) {
  PopupSettings settings = error_popup;
  settings.text = message;
  open_popup(window, settings);
}

std::unique_ptr<TkWindow> start_shader_gui(std::string& error) {
  std::unique_ptr<TkWindow> window = TkWindow::create(error);
  if (window == nullptr) return nullptr;
  try {
    build_window(*window);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  window->raise(key_about);
  return window;
}

int run_shader_gui() {
  platform::prepare_process();
  std::string error;
  std::unique_ptr<TkWindow> window = start_shader_gui(error);
  if (window == nullptr) {
    std::fprintf(stderr, "Velmora cannot open its window: %s\n", error.c_str());
    return 1;
  }
  LoopState state;
  while (handle_event(*window, state, window->read())) {
  }
  window->close();
  // A worker stuck in a dead network share must not hold up quitting; the
  // process ends, and the thread with it.
  if (!window->stop_background(std::chrono::milliseconds(200))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace velmora::gui
