// The batch window: its layout, the list of materials and what the user
// does with it. Reading and writing are in batchRun.cc.
#include "gui/batchWindow.h"

#include "batch/pattern.h"
#include "gui/batchState.h"
#include "gui/widgets.h"
#include "shader/displayText.h"
#include "shader/folderPath.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

// Tcl command name registered by prepare_batch; build_list binds the tree's Button-1 to it with
// the widget path and the click's x and y, so the handler expects exactly three arguments.
constexpr const char* batch_click_cmd = "::velmora::batch_click";
// The three marks shown in the tree's #0 column: row_options uses no_mark for a row that cannot be
// checked, otherwise the checked or unchecked mark from row.checked().
constexpr std::string_view checked_mark = "\u2611";
constexpr std::string_view unchecked_mark = "\u2610";
constexpr std::string_view no_mark = "\u2013";
// Shown in the note column for duplicate rows; the tests compare against this exact text.
constexpr std::string_view duplicate_note = "same name as another checked material";
constexpr std::string_view problem_colour = "#ffd7d7";  // 7:1 on the theme's blue

// Material items get the id "m" plus the row's index in batch.rows, so row 12 is "m12"; folder
// lines use "f" ids, which lets row_of_item and the click handler tell the two apart by the first
// letter.
std::string row_item(std::size_t row) { return "m" + std::to_string(row); }

// The row of tree item `item`, or -1 for a folder's line.
int row_of_item(const std::string& item, std::size_t rows) {
  // Rejects folder ids such as "f3", a bare "m", and the empty id Tk returns when nothing has the
  // focus or the selection.
  if (item.size() < 2 || item[0] != 'm') return -1;
  // Parses the digits after the 'm'; the range check below also turns an index past the current
  // rows, such as "m7" with five rows, into -1.
  const long row = std::strtol(item.c_str() + 1, nullptr, 10);
  return row >= 0 && static_cast<std::size_t>(row) < rows ? static_cast<int>(row) : -1;
}

// The note column holds at most one problem, in this priority: an incomplete material's own
// problem, then a problem with the typed name, then a name shared with another checked row, else
// nothing.
std::string note_of(const BatchRow& row) {
  if (!row.material.complete()) return row.material.problem;
  if (!row.name_problem.empty()) return row.name_problem;
  if (row.duplicate) return std::string(duplicate_note);
  return "";
}

// Builds the -text, -values and -tags options used both by show_row to reconfigure an item and by
// show_batch_rows to insert it, so a row looks the same either way; the values follow the column
// order name, folder, maps, note set up in build_list.
std::vector<Obj> row_options(const BatchRow& row) {
  const std::string_view mark =
      !row.checkable() ? no_mark : row.checked() ? checked_mark : unchecked_mark;
  // The tag selects colours configured in build_list; a row that cannot be checked stays greyed
  // even when it is also a duplicate.
  const char* tag = !row.checkable() ? "greyed" : row.duplicate ? "duplicate" : "material";
  return {"-text", mark, "-values",
          Obj::list({display_text(row.name), display_text(row.material.folder_name),
                     batch::maps_text(row.material.maps_found, row.material.maps), note_of(row)}),
          "-tags", Obj::list({tag})};
}

// Path registered under key_batch_list by build_list, so it is usable only once build_batch_window
// has run.
const std::string& tree(TkWindow& window) { return window.path(key_batch_list); }

// Reconfigures the existing item for row `index` in place; the item must already have been
// inserted by show_batch_rows.
void show_row(TkWindow& window, const BatchRow& row, std::size_t index) {
  std::vector<Obj> words = {tree(window), "item", row_item(index)};
  for (Obj& option : row_options(row)) words.push_back(std::move(option));
  window.call(words);
}

// Marks the checked rows that share a name; shows the rows whose mark
// changed.
void mark_duplicates(TkWindow& window, BatchState& batch) {
  std::vector<std::string> names;
  std::vector<bool> checked;
  for (const BatchRow& row : batch.rows) {
    names.push_back(row.name);
    checked.push_back(row.checked());
  }
  // The names and checked flags are passed side by side, indexed like batch.rows, and the result
  // is read with the same index.
  const std::vector<bool> twice = batch::duplicate_names(names, checked);
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    // Only rows whose flag flips are redrawn, so a change touches few items even on a long list.
    if (batch.rows[i].duplicate == twice[i]) continue;
    batch.rows[i].duplicate = twice[i];
    show_row(window, batch.rows[i], i);
  }
}

void build_scope_row(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".scope";
  window.call({"frame", frame});
  // Both radio buttons raise the same key_batch_scope event, which on_batch_scope answers by
  // reading the materials again.
  const Obj changed = window.event_command(key_batch_scope);
  window.call({"radiobutton", frame + ".here", "-text", label_this_folder, "-variable",
               batch_scope_var, "-value", "0", "-command", changed});
  window.call({"radiobutton", frame + ".beside", "-text", label_beside, "-variable",
               batch_scope_var, "-value", "1", "-command", changed});
  for (const std::string& radio : {frame + ".here", frame + ".beside"}) {
    window.call({radio, "configure", "-selectcolor", dark_blue_3.button_background,
                 "-highlightthickness", "1", "-highlightcolor", focus_ring_buttons});
    window.call({"pack", radio, "-side", "left", "-padx", "6"});
  }
  // The window opens on value "1", the "beside" choice, which the nested-pack test checks.
  window.set_var(batch_scope_var, Obj("1"));
  grid_cell(window, frame, 0, 0, "w");
  // Caption label under the scope buttons, filled through set_batch_caption.
  window.add_element(key_batch_caption, top + ".caption");
  window.call({"label", top + ".caption", "-text", "", "-anchor", "w"});
  grid_cell(window, top + ".caption", 1, 0, "ew");
}

void build_list(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".list", list = frame + ".tree", scroll = frame + ".scroll";
  window.call({"frame", frame});
  window.add_element(key_batch_list, list);
  // Rows are the default font's line spacing plus 6 pixels high; if Tk gives no integer, 20 is
  // assumed, giving 26-pixel rows.
  const long line = window.call({"font", "metrics", default_font, "-linespace"})
                        .as_integer().value_or(20);
  window.call({"ttk::style", "configure", "Batch.Treeview", "-font", default_font, "-rowheight",
               Obj::integer(line + 6)});
  window.call({"ttk::style", "configure", "Batch.Treeview.Heading", "-font", default_font});
  // "tree headings" keeps the #0 column, which holds the check marks and the folder lines, beside
  // the four value columns; browse mode allows at most one selected item.
  window.call({"ttk::treeview", list, "-style", "Batch.Treeview", "-columns",
               Obj::list({"name", "folder", "maps", "note"}), "-show", "tree headings",
               "-selectmode", "browse", "-height", "14", "-yscrollcommand",
               Obj::list({scroll, "set"})});
  window.call({"scrollbar", scroll, "-orient", "vertical", "-takefocus", "0", "-command",
               Obj::list({list, "yview"})});
  // Widths come from measuring sample text in the default font, with 100 pixels as the fallback,
  // so the columns follow the font size.
  auto width = [&](std::string_view sample) {
    return Obj::integer(window.call({"font", "measure", default_font, sample})
                            .as_integer().value_or(100));
  };
  // #0 carries both marks and folder names, so it is sized to a sample folder name and does not
  // stretch.
  window.call({list, "column", "#0", "-width", width("Wood049_2K"), "-stretch", "0"});
  const struct {
    const char* column;
    const char* heading;
    std::string_view sample;
  } columns[] = {{"name", "Preset name", "Wood049_2K_Metal"},
                 {"folder", "Folder", "Wood049_2K"},
                 {"maps", "Maps", "11 of 11 maps"},
                 {"note", "", "two files for \u2026_Roughness.jpg"}};
  // The note column gets an empty heading; each width fits its sample, such as "11 of 11 maps" for
  // the maps column.
  for (const auto& c : columns) {
    window.call({list, "heading", c.column, "-text", c.heading, "-anchor", "w"});
    window.call({list, "column", c.column, "-width", width(c.sample), "-anchor", "w"});
  }
  window.call({list, "tag", "configure", "greyed", "-foreground", "#6b6b6b"});
  window.call({list, "tag", "configure", "duplicate", "-foreground", "#a00000"});
  window.call({list, "tag", "configure", "folder", "-font", "Verdana 14 bold"});
  // on_batch_toggle falls back to the tree's focus item when the row it is given is negative,
  // which is how Space reaches the focused material.
  window.call({"bind", list, "<space>", window.final_event_command(key_batch_toggle)});
  window.call({"bind", list, "<<TreeviewSelect>>", window.event_command(key_batch_pick)});
  // Clicks go to batch_click_cmd, not to an event key, because only that handler looks at which
  // column was hit.
  window.call({"bind", list, "<Button-1>", Obj::list({batch_click_cmd, "%W", "%x", "%y"})});
  window.call({"grid", list, "-row", "0", "-column", "0", "-sticky", "nsew"});
  window.call({"grid", scroll, "-row", "0", "-column", "1", "-sticky", "ns"});
  // Weight on the tree's row and column lets the list take the frame's spare room while the
  // scrollbar keeps its width.
  window.call({"grid", "columnconfigure", frame, "0", "-weight", "1"});
  window.call({"grid", "rowconfigure", frame, "0", "-weight", "1"});
  // Grid row 2 is the one build_batch_window gives weight, so the list grows with the window.
  grid_cell(window, frame, 2, 0, "nsew");
}

void build_name_row(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".edit";
  window.call({"frame", frame});
  window.call({"label", frame + ".label", "-text", "Preset name"});
  window.add_element(key_batch_name, frame + ".name");
  window.call({"entry", frame + ".name", "-width", "40", "-textvariable", batch_name_var});
  window.add_element(key_batch_name_problem, frame + ".problem");
  window.call({"label", frame + ".problem", "-text", "", "-foreground", problem_colour,
               "-anchor", "w"});
  window.call({"pack", frame + ".label", frame + ".name", "-side", "left", "-padx", "6"});
  window.call({"pack", frame + ".problem", "-side", "left", "-padx", "6", "-fill", "x",
               "-expand", "1"});
  window.set_var(batch_name_var, Obj(""));
  // Return ends the edit, and Space types a space: neither reaches the window.
  for (const char* key : {"<Return>", "<KP_Enter>"}) {
    // Bound with final_event_command on the entry, since the toplevel's own Return binding would
    // start Generate; on_batch_edit_done then gives the focus back to the list.
    window.call({"bind", frame + ".name", key, window.final_event_command(key_batch_edit_done)});
  }
  grid_cell(window, frame, 3, 0, "ew");
}

void build_buttons(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".buttons";
  window.call({"frame", frame});
  make_button(window, key_batch_all, frame + ".all", label_check_all);
  make_button(window, key_batch_none, frame + ".none", label_check_none);
  window.call({"frame", frame + ".spacer"});
  // Placeholder text; update_batch_controls rewrites it with the number of checked rows.
  make_button(window, key_batch_go, frame + ".go", "Generate 0 presets");
  make_button(window, key_batch_close, frame + ".close", label_close);
  window.call({"grid", frame + ".all", frame + ".none", frame + ".spacer", frame + ".go",
               frame + ".close", "-padx", "3", "-sticky", "ew"});
  // Column 2 is the empty spacer frame, so the check buttons stay left and Generate and Close stay
  // right.
  window.call({"grid", "columnconfigure", frame, "2", "-weight", "1"});
  grid_cell(window, frame, 4, 0, "ew");

  const std::string progress = top + ".progress";
  window.call({"frame", progress});
  window.add_element(key_batch_progress, progress + ".bar");
  window.call({"ttk::progressbar", progress + ".bar", "-orient", "horizontal", "-mode",
               "determinate", "-length", "400"});
  window.add_element(key_batch_progress_text, progress + ".text");
  window.call({"label", progress + ".text", "-text", ""});
  make_button(window, key_batch_cancel, progress + ".cancel", label_cancel);
  window.call({"pack", progress + ".bar", progress + ".text", progress + ".cancel", "-side",
               "left", "-padx", "6"});
  grid_cell(window, progress, 5, 0, "w");
  // The progress row is laid out and then removed from view; grid remove keeps its grid options,
  // so it can be shown again in the same place.
  window.call({"grid", "remove", progress});

  const std::string summary = top + ".summary";
  window.call({"frame", summary});
  window.add_element(key_batch_summary, summary + ".text");
  window.call({"label", summary + ".text", "-text", "", "-justify", "left", "-anchor", "w",
               "-wraplength", "1100"});
  make_button(window, key_batch_show, summary + ".show", label_show);
  window.call({"pack", summary + ".text", "-side", "left", "-padx", "6"});
  grid_cell(window, summary, 6, 0, "ew");
}

void build_batch_window(TkWindow& window, BatchState& batch) {
  // The path is fixed, so only one batch window can exist; on_batch raises the open one instead of
  // building another, and the tests address widgets under this path.
  const std::string top = ".batch";
  batch.top = top;
  window.add_element(key_batch_window, top);
  window.call({"toplevel", top});
  window.call({"wm", "title", top, batch_title});
  // Transient to the main window "." so the window manager keeps it with the main window.
  window.call({"wm", "transient", top, "."});
  // Closing through the window manager takes the same path as the Close button and Escape.
  window.call({"wm", "protocol", top, "WM_DELETE_WINDOW", window.event_command(key_batch_close)});
  build_scope_row(window, top);
  build_list(window, top);
  build_name_row(window, top);
  build_buttons(window, top);
  window.call({"grid", "columnconfigure", top, "0", "-weight", "1"});
  // Row 2 holds the list, so extra height goes to it.
  window.call({"grid", "rowconfigure", top, "2", "-weight", "1"});
  window.call({"bind", top, "<Escape>", window.event_command(key_batch_close)});
  // Return anywhere else in the window starts Generate; the name field's own binding keeps Return
  // from getting here.
  for (const char* key : {"<Return>", "<KP_Enter>"}) {
    window.call({"bind", top, key, window.event_command(key_batch_go)});
  }
  // The list takes the focus at once, so Space toggles a material without a click first.
  window.call({"focus", tree(window)});
}

// picked is -1 when no material is selected, including after show_batch_rows rebuilds the list or
// when a folder line is selected; out-of-range values also give null.
BatchRow* picked_row(BatchState& batch) {
  if (batch.picked < 0 || static_cast<std::size_t>(batch.picked) >= batch.rows.size()) {
    return nullptr;
  }
  return &batch.rows[static_cast<std::size_t>(batch.picked)];
}

void show_name_problem(TkWindow& window, const BatchRow* row) {
  set_text(window, window.path(key_batch_name_problem), row ? row->name_problem : "");
}

}  // namespace

// Registers the click command and ties the name variable to key_batch_rename, so every write to
// it, by typing or by on_batch_pick, raises that event.
void prepare_batch(TkWindow& window) {
  window.define_command(batch_click_cmd, [&window](const std::vector<Obj>& args) {
    // A click on a material's box toggles it; anywhere else it only selects.
    if (args.size() != 3) return Obj();
    const std::string& list = window.path(key_batch_list);
    // Only clicks in #0, where the mark sits, toggle anything; the Treeview class binding still
    // selects the clicked row.
    if (window.call({list, "identify", "column", args[1], args[2]}).str() != "#0") return Obj();
    const std::string item = window.call({list, "identify", "item", args[1], args[2]}).str();
    // Folder lines have "f" ids and toggle nothing.
    if (!item.empty() && item[0] == 'm') {
      window.raise(key_batch_toggle, std::atoi(item.c_str() + 1));
    }
    return Obj();
  });
  window.set_var(batch_name_var, Obj(""));
  window.raise_on_write(batch_name_var, key_batch_rename);
}

void update_batch_button(TkWindow& window, const LoopState& state) {
  const std::string& button = window.path(key_batch);
  const char* wanted = state.selected.empty() ? "disabled" : "normal";
  // The state is reconfigured only when it differs from the wanted one.
  if (window.call({button, "cget", "-state"}).str() != wanted) {
    window.call({button, "configure", "-state", wanted});
  }
}

// A finished write job no longer counts as writing, even before batch->writing is cleared.
bool batch_writing(const LoopState& state) {
  auto batch = batch_of(state);
  return batch && batch->writing && !batch->writing->job->finished();
}

void set_batch_caption(TkWindow& window, const std::string& text) {
  set_text(window, window.path(key_batch_caption), text);
}

// Counts the checked rows to label Generate, so 3 checked rows give "Generate 3 presets" and 1
// gives "Generate 1 preset". Generate needs at least one checked row and no read or write under
// way; the check buttons, name field and scope buttons are locked only while writing.
void update_batch_controls(TkWindow& window, BatchState& batch) {
  std::size_t n = 0;
  for (const BatchRow& row : batch.rows) n += row.checked() ? 1 : 0;
  const bool writing = batch.writing && !batch.writing->job->finished();
  const bool reading = batch.reading != nullptr;
  const std::string label =
      "Generate " + std::to_string(n) + (n == 1 ? " preset" : " presets");
  const std::string& go = window.path(key_batch_go);
  set_text(window, go, label);
  auto enable = [&window](std::string_view key, bool on) {
    window.call({window.path(key), "configure", "-state", on ? "normal" : "disabled"});
  };
  enable(key_batch_go, n > 0 && !writing && !reading);
  enable(key_batch_all, !writing);
  enable(key_batch_none, !writing);
  enable(key_batch_name, !writing && picked_row(batch) != nullptr);
  for (const char* radio : {".scope.here", ".scope.beside"}) {
    window.call({batch.top + radio, "configure", "-state", writing ? "disabled" : "normal"});
  }
}

// Rebuilds the whole tree from batch.rows. A folder line starts whenever a row's folder differs
// from the previous row's, so rows are expected grouped by folder; its id uses the index of its
// first row, so "f0", "f4" and so on never collide.
void show_batch_rows(TkWindow& window, BatchState& batch) {
  const std::string& list = tree(window);
  window.call({list, "delete", window.call({list, "children", ""})});
  std::string folder;
  std::string group;
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    const BatchRow& row = batch.rows[i];
    // group.empty() makes the first row open a folder line even when its folder string is empty.
    if (group.empty() || row.material.folder != folder) {
      folder = row.material.folder;
      group = "f" + std::to_string(i);
      window.call({list, "insert", "", "end", "-id", group, "-open", "1", "-text",
                   display_text(row.material.folder_name), "-tags", "folder"});
    }
    std::vector<Obj> words = {list, "insert", group, "end", "-id", row_item(i)};
    for (Obj& option : row_options(row)) words.push_back(std::move(option));
    window.call(words);
  }
  // An old pick index means nothing after the rebuild; the selection set below picks again.
  batch.picked = -1;
  // Runs after the inserts, since it redraws only rows whose flag changed and those items must
  // exist.
  mark_duplicates(window, batch);
  // The first material takes the focus, so that Space toggles it at once.
  if (!batch.rows.empty()) {
    window.call({list, "focus", row_item(0)});
    // Setting the selection makes Tk generate <<TreeviewSelect>>, so on_batch_pick fills the name
    // field from the first row.
    window.call({list, "selection", "set", row_item(0)});
    window.call({list, "yview", "moveto", "0"});
  } else {
    // With no rows nothing gets selected, so the name field is cleared here instead.
    window.set_var(batch_name_var, Obj(""));
  }
  update_batch_controls(window, batch);
}

// Does nothing with an empty selected list; a second press shows and raises the open window
// instead of building another.
void on_batch(TkWindow& window, LoopState& state) {
  if (state.selected.empty()) return;
  if (auto open = batch_of(state)) {
    window.call({"wm", "deiconify", open->top});
    window.call({"raise", open->top});
    window.call({"focus", "-force", tree(window)});
    return;
  }
  auto batch = std::make_shared<BatchState>();
  // The pattern that other folders' materials are matched against is taken from the maps in the
  // selected list.
  batch->pattern = batch::pattern_of(state.selected);
  // Without a listed folder, the folder field's text is resolved and used instead.
  batch->listed =
      state.listedFolder.empty() ? resolve_folder_text(window.get_var(folder_var)) : state.listedFolder;
  state.batch = batch;
  build_batch_window(window, *batch);
  start_batch_read(window, *batch);
}

void on_batch_scope(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  start_batch_read(window, *batch);
}

// row comes from a click, or is negative for Space, in which case the focused item is used. It is
// range-checked again whatever its source, and rows that cannot be checked are ignored.
void on_batch_toggle(TkWindow& window, LoopState& state, int row) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  if (row < 0) row = row_of_item(window.call({tree(window), "focus"}).str(), batch->rows.size());
  if (row < 0 || static_cast<std::size_t>(row) >= batch->rows.size()) return;
  BatchRow& r = batch->rows[static_cast<std::size_t>(row)];
  if (!r.checkable()) return;
  r.wanted = !r.wanted;
  show_row(window, r, static_cast<std::size_t>(row));
  // Only checked rows count as duplicates, so a toggle can add or clear duplicate marks on other
  // rows.
  mark_duplicates(window, *batch);
  update_batch_controls(window, *batch);
}

// Picking is allowed while writing, since it only shows the name; update_batch_controls keeps the
// field disabled then.
void on_batch_pick(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return;
  const std::string item = window.call({tree(window), "selection"}).str();
  batch->picked = row_of_item(item, batch->rows.size());
  const BatchRow* row = picked_row(*batch);
  // This write raises key_batch_rename, which returns at once because the text equals the row's
  // display form.
  window.set_var(batch_name_var, Obj(row ? display_text(row->name) : ""));
  show_name_problem(window, row);
  update_batch_controls(window, *batch);
}

void on_batch_rename(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  BatchRow* row = picked_row(*batch);
  if (row == nullptr) return;
  const std::string typed = window.get_var(batch_name_var);
  // The field shows the readable form; the bytes stay until the user types.
  if (typed == display_text(row->name)) return;
  // The typed text replaces the stored name and edited is set; check_shader_name gives the problem
  // text, empty when the name passes.
  row->name = typed;
  row->edited = true;
  // A name with a problem shows that problem as the row's note, and the test shows the row losing
  // its box.
  row->name_problem = check_shader_name(typed);
  show_row(window, *row, static_cast<std::size_t>(batch->picked));
  show_name_problem(window, row);
  mark_duplicates(window, *batch);
  update_batch_controls(window, *batch);
}

void on_batch_edit_done(TkWindow& window, LoopState& state) {
  if (batch_of(state)) window.call({"focus", tree(window)});
}

// Serves both Check all and Check none; only complete materials change, so incomplete rows keep
// their state.
void on_batch_check_all(TkWindow& window, LoopState& state, bool checked) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  for (std::size_t i = 0; i < batch->rows.size(); ++i) {
    BatchRow& row = batch->rows[i];
    // Rows already in the wanted state are skipped and not redrawn.
    if (!row.material.complete() || row.wanted == checked) continue;
    row.wanted = checked;
    show_row(window, row, i);
  }
  mark_duplicates(window, *batch);
  update_batch_controls(window, *batch);
}

void on_batch_close(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return;
  // Closing stops both workers at once; a preset being written is finished
  // whole or not at all by the writer itself.
  if (batch->reading) batch->reading->job->cancel();
  if (batch->writing) batch->writing->job->cancel();
  // state.batch is cleared before the window goes, so later events find no batch through batch_of.
  state.batch.reset();
  state.batch_after_choice = false;
  // try_call, since the toplevel may already be gone.
  window.try_call({"destroy", batch->top});
  // Focus returns to the Batch button only while the main window is still open.
  if (window.is_open()) window.try_call({"focus", window.path(key_batch)});
}

}  // namespace velmora::gui
