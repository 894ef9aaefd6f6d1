// The batch window's layout: where to look, the list of materials, the name
// field, the buttons, the progress and the summary.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/batch/batchState.h"
#include "gui/common/keymap.h"
#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

constexpr std::string_view problem_colour = "#ffd7d7";  // 7:1 on the theme's blue

// The treeview registered by build_list, so it can be used only after build_list has run.
const std::string& tree(TkWindow& window) { return window.path(key_batch_list); }

// The two radio buttons share batch_scope_var, with values "0" and "1", and both raise
// key_batch_scope. The variable is set to "1" after they are made, so "beside" starts selected.
// The incomplete check box is created here but left unpacked. The frame goes in grid row 0 and the
// caption in row 1.
void build_scope_row(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".scope";
  window.call({"frame", frame});
  const Obj changed = window.event_command(key_batch_scope);
  make_radio_button(window, frame + ".here",
                    {"-text", label_this_folder, "-variable", batch_scope_var, "-value", "0",
                     "-command", changed, "-highlightthickness", "1", "-highlightcolor",
                     focus_ring_buttons});
  make_radio_button(window, frame + ".beside",
                    {"-text", label_beside, "-variable", batch_scope_var, "-value", "1",
                     "-command", changed, "-highlightthickness", "1", "-highlightcolor",
                     focus_ring_buttons});
  for (const std::string& radio : {frame + ".here", frame + ".beside"}) {
    window.call({"pack", radio, "-side", "left", "-padx", "6"});
  }
  window.set_var(batch_scope_var, Obj("1"));
  // "Show N incomplete", packed by show_batch_rows while there are any.
  make_check_box(window, frame + ".incomplete",
                 {"-text", "", "-variable", batch_incomplete_var, "-command",
                  window.event_command(key_batch_incomplete), "-highlightthickness", "1",
                  "-highlightcolor", focus_ring_buttons});
  window.set_var(batch_incomplete_var, Obj("0"));
  grid_cell(window, frame, 0, 0, "w");
  window.add_element(key_batch_caption, top + ".caption");
  window.call({"label", top + ".caption", "-text", "", "-anchor", "w"});
  grid_cell(window, top + ".caption", 1, 0, "ew");
}

// Builds a browse-mode treeview that has the tree column #0 and four named columns, with a
// vertical scrollbar tied to it both ways.
void build_list(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".list", list = frame + ".tree", scroll = frame + ".scroll";
  window.call({"frame", frame});
  window.add_element(key_batch_list, list);
  // Row height is the default font's linespace plus 6, or 20 plus 6 if the metric is not an
  // integer. For example, linespace 17 gives rows of 23 px.
  const long line = window.call({"font", "metrics", default_font, "-linespace"})
                        .as_integer().value_or(20);
  window.call({"ttk::style", "configure", "Batch.Treeview", "-font", default_font, "-rowheight",
               Obj::integer(line + 6)});
  window.call({"ttk::style", "configure", "Batch.Treeview.Heading", "-font", default_font});
  window.call({"ttk::treeview", list, "-style", "Batch.Treeview", "-columns",
               Obj::list({"name", "folder", "maps", "note"}), "-show", "tree headings",
               "-selectmode", "browse", "-height", "14", "-yscrollcommand",
               Obj::list({scroll, "set"})});
  window.call({"scrollbar", scroll, "-orient", "vertical", "-takefocus", "0", "-command",
               Obj::list({list, "yview"})});
  // Each column's width is the default font's measure of a sample text, or 100 px when the measure
  // is not an integer.
  auto width = [&](std::string_view sample) {
    return Obj::integer(window.call({"font", "measure", default_font, sample})
                            .as_integer().value_or(100));
  };
  // The tree column is fixed at the width of a folder sample and does not stretch.
  window.call({list, "column", "#0", "-width", width("Wood049_2K"), "-stretch", "0"});
  const struct {
    const char* column;
    const char* heading;
    std::string_view sample;
  } columns[] = {{"name", "Preset name", "eX_cretefloor_01b_Metal"},
                 {"folder", "Folder", "Wood049_2K"},
                 {"maps", "Maps", "11 of 11 maps"},
                 {"note", "", "two files for \u2026_Roughness.jpg"}};
  for (const auto& c : columns) {
    window.call({list, "heading", c.column, "-text", c.heading, "-anchor", "w"});
    window.call({list, "column", c.column, "-width", width(c.sample), "-anchor", "w"});
  }
  // Row tags that other code applies. greyed and duplicate change the text colour, and folder uses
  // batch_folder_font.
  window.call({list, "tag", "configure", "greyed", "-foreground", "#6b6b6b"});
  window.call({list, "tag", "configure", "duplicate", "-foreground", "#a00000"});
  window.call({list, "tag", "configure", "folder", "-font", batch_folder_font});
  // A change of selection raises key_batch_pick, and a plain click calls batch_click_cmd with the
  // widget and the pointer's coordinates.
  window.call({"bind", list, "<<TreeviewSelect>>", window.event_command(key_batch_pick)});
  window.call({"bind", list, "<Button-1>", Obj::list({batch_click_cmd, "%W", "%x", "%y"})});
  window.call({"grid", list, "-row", "0", "-column", "0", "-sticky", "nsew"});
  window.call({"grid", scroll, "-row", "0", "-column", "1", "-sticky", "ns"});
  // Weight on the tree's cell lets it take all the spare room of its frame, while the scrollbar
  // keeps its width.
  window.call({"grid", "columnconfigure", frame, "0", "-weight", "1"});
  window.call({"grid", "rowconfigure", frame, "0", "-weight", "1"});
  grid_cell(window, frame, 2, 0, "nsew");
}

// A labelled entry bound to batch_name_var, a label beside it for the name's problem, and a
// full-width folder line underneath.
void build_name_row(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".edit";
  window.call({"frame", frame});
  window.call({"label", frame + ".label", "-text", "Preset name"});
  window.add_element(key_batch_name, frame + ".name");
  window.call({"entry", frame + ".name", "-width", "40", "-textvariable", batch_name_var});
  window.add_element(key_batch_name_problem, frame + ".problem");
  window.call({"label", frame + ".problem", "-text", "", "-foreground", problem_colour,
               "-anchor", "w"});
  // The picked row's folder whole, which its column may show shortened; a
  // line kept for it from the start, so that nothing moves when it shows.
  window.call({"label", frame + ".folder", "-text", "", "-anchor", "w", "-justify", "left"});
  // Packed first, with -side bottom, so that it claims the bottom strip before the left-packed
  // widgets share the line above it.
  window.call({"pack", frame + ".folder", "-side", "bottom", "-fill", "x", "-padx", "6"});
  window.call({"pack", frame + ".label", frame + ".name", "-side", "left", "-padx", "6"});
  window.call({"pack", frame + ".problem", "-side", "left", "-padx", "6", "-fill", "x",
               "-expand", "1"});
  window.set_var(batch_name_var, Obj(""));
  grid_cell(window, frame, 3, 0, "ew");
}

// Five cells sit in one grid row. Column 2, the empty spacer, has the only weight, so Check All
// and Check None stay at the left while Generate and Close are pushed to the right. The progress
// and summary rows follow.
void build_buttons(TkWindow& window, const std::string& top) {
  const std::string frame = top + ".buttons";
  window.call({"frame", frame});
  make_button(window, key_batch_check_all, frame + ".all", label_check_all);
  make_button(window, key_batch_check_none, frame + ".none", label_check_none);
  window.call({"frame", frame + ".spacer"});
  make_button(window, key_batch_generate, frame + ".go", "Generate 0 presets");
  make_button(window, key_batch_close, frame + ".close", label_close);
  window.call({"grid", frame + ".all", frame + ".none", frame + ".spacer", frame + ".go",
               frame + ".close", "-padx", "3", "-sticky", "ew"});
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
  // Gridded and then removed at once: grid remove remembers the row-5 options, so a plain grid
  // call later restores the frame in place.
  window.call({"grid", "remove", progress});

  const std::string summary = top + ".summary";
  window.call({"frame", summary});
  window.add_element(key_batch_summary, summary + ".text");
  window.call({"label", summary + ".text", "-text", "", "-justify", "left", "-anchor", "w",
               "-wraplength", "1100"});
  // Made but not packed here; show_summary packs it or forgets it.
  make_button(window, key_batch_show, summary + ".show", label_show);
  window.call({"pack", summary + ".text", "-side", "left", "-padx", "6"});
  grid_cell(window, summary, 6, 0, "ew");
}

// Centred over the main window, at the size its layout asks for, which it
// then keeps: a summary or a message that comes and goes wraps inside it.
void place_batch_window(TkWindow& window, const std::string& top) {
  // Runs a Tcl command and reads its integer result, or 0 when the result is not an integer.
  auto number = [&window](std::initializer_list<Obj> words) {
    return window.call(std::vector<Obj>(words)).as_integer().value_or(0);
  };
  // Flushes the pending layout so that reqwidth and reqheight reflect every row built before this
  // call.
  window.call({"update", "idletasks"});
  const long width = number({"winfo", "reqwidth", top}), height = number({"winfo", "reqheight", top});
  const long screen_width = number({"winfo", "screenwidth", top}),
             screen_height = number({"winfo", "screenheight", top});
  // Without a mapped main window, the popup is centred over the whole screen.
  Rect over{0, 0, screen_width, screen_height};
  if (window.call({"winfo", "ismapped", "."}).str() == "1") {
    over = {number({"winfo", "rootx", "."}), number({"winfo", "rooty", "."}),
            number({"winfo", "width", "."}), number({"winfo", "height", "."})};
  }
  const auto [x, y] = popup_position(over, width, height, screen_width, screen_height);
  window.call({"wm", "geometry", top,
               std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                   "+" + std::to_string(y)});
  for (const std::string& text : {window.path(key_batch_summary), top + ".edit.folder"}) {
    // Wrapped 40 px narrower than the window, but never below 200 px. For example, a width of 900
    // gives 860, and a width of 220 gives 200.
    window.call({text, "configure", "-wraplength", Obj::integer(std::max(200L, width - 40))});
  }
}

}  // namespace

// Creates the toplevel as a transient of the main window and builds its rows in grid order 0 to 6.
// It then gives the extra space to column 0 and to row 2, where the list sits. The window is
// placed only after every row exists, because place_batch_window measures the requested size.
// Focus goes to the list last.
void build_batch_window(TkWindow& window, BatchState& batch) {
  const std::string top = ".batch";
  batch.top = top;
  window.add_element(key_batch_window, top);
  window.call({"toplevel", top});
  window.call({"wm", "title", top, batch_title});
  window.call({"wm", "transient", top, "."});
  // The window manager's close raises the same event as the Close button.
  window.call({"wm", "protocol", top, "WM_DELETE_WINDOW", window.event_command(key_batch_close)});
  build_scope_row(window, top);
  build_list(window, top);
  build_name_row(window, top);
  build_buttons(window, top);
  window.call({"grid", "columnconfigure", top, "0", "-weight", "1"});
  window.call({"grid", "rowconfigure", top, "2", "-weight", "1"});
  // The key bindings come after every widget they may refer to has been made.
  bind_keys(window, batch_window_scopes);
  place_batch_window(window, top);
  window.call({"focus", tree(window)});
}

}  // namespace velmora::gui
