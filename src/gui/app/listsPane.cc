#include "gui/app/listsPane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gui/folder/availableList.h"
#include "gui/folder/folderListing.h"
#include "gui/arrange/selectedList.h"
#include "gui/arrange/slotColumn.h"
#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

constexpr const char* move_button = ".lists.move";
constexpr long move_padding = 6;  // on each side of >>
constexpr const char* measure_label = ".lists.measure";  // never shown

long pixels(TkWindow& window, const std::vector<Obj>& words) {
  return window.call(words).as_integer().value_or(0);
}

long requested(TkWindow& window, const char* what, const std::string& path) {
  return pixels(window, {"winfo", what, path});
}

}  // namespace

void build_lists_pane(TkWindow& window, int row) {
  window.call({"frame", ".lists"});
  // The caption may run on over the empty cells above the scroll bar and >>,
  // and wraps there, so that "(no such folder)" while a path is typed never
  // moves the lists.
  build_available_list(window, ".lists", 3);
  make_button(window, key_add, move_button, ">>");
  build_selected_list(window, ".lists");
  window.call({"grid", move_button, "-row", "1", "-column", "2", "-padx",
               Obj::integer(move_padding)});
  build_slot_column(window, ".lists.slots");
  window.call({"grid", ".lists.slots", "-row", "1", "-column", "4", "-sticky", "ns", "-padx", "2"});
  // Through the captions' row: see fit_lists_pane.
  window.call({"grid", ".lists.edit", "-row", "0", "-rowspan", "2", "-column", "5", "-sticky", "n",
               "-padx", "4"});
  for (const char* column : {"0", "3"}) {
    window.call({"grid", "columnconfigure", ".lists", column, "-weight", "1"});
  }
  window.call({"grid", "rowconfigure", ".lists", "1", "-weight", "1"});
  grid_cell(window, ".lists", row, 0, "nsew");
}

void fit_lists_pane(TkWindow& window) {
  const std::string& caption = window.path(key_available_caption);
  const std::string& sort = window.path(key_sort);
  const std::string& list = window.path(key_available);
  // "Sort by name" keeps clear of "Selected Images" to its right.
  window.call({"grid", "configure", sort, "-padx",
               Obj::list({Obj::integer(available_sort_gap), Obj::integer(move_padding)})});
  const long span = requested(window, "reqwidth", list) +
                    requested(window, "reqwidth", ".lists.inscroll") +
                    requested(window, "reqwidth", move_button) + 2 * move_padding;
  long frame = 0;
  for (const char* option : {"-padx", "-borderwidth", "-highlightthickness"}) {
    frame += 2 * pixels(window, {"winfo", "pixels", caption, window.call({caption, "cget", option})});
  }
  const long wrap =
      span - requested(window, "reqwidth", sort) - available_sort_gap - move_padding - frame;
  window.call({caption, "configure", "-wraplength", Obj::integer(std::max(wrap, 1L))});
  // As many lines as the longest caption takes at this width: two with the
  // usual fonts.
  long lines = 2;
  const Obj font = window.call({caption, "cget", "-font"});
  const long line_height = std::max(pixels(window, {"font", "metrics", font, "-linespace"}), 1L);
  if (window.call({"winfo", "exists", measure_label}).str() != "1") {
    window.call({"label", measure_label, "-padx", "0", "-pady", "0", "-borderwidth", "0",
                 "-highlightthickness", "0"});
  }
  window.call({measure_label, "configure", "-font", font, "-wraplength",
               window.call({caption, "cget", "-wraplength"})});
  for (const std::string& text : longest_available_captions()) {
    window.call({measure_label, "configure", "-text", text});
    lines = std::max(lines, requested(window, "reqheight", measure_label) / line_height);
  }
  window.call({caption, "configure", "-height", Obj::integer(lines)});
  window.call({"update", "idletasks"});
  // The buttons begin level with "Sort by name" and "Selected Images", below
  // the room kept for a wrapped caption and for the notes over the selected
  // list (notes.h).
  const long line = std::max(requested(window, "reqheight", sort),
                             requested(window, "reqheight", ".lists.outlabel"));
  long notes = requested(window, "reqheight", window.path(key_cap_note));
  const Obj cleared = window.call({"winfo", "parent", window.path(key_undo)});
  notes = std::max(notes, requested(window, "reqheight", cleared.str()));
  const long row = std::max(requested(window, "reqheight", ".lists.inhead"), line + notes);
  window.call({"grid", "rowconfigure", ".lists", "0", "-minsize", Obj::integer(row)});
  // Never lower than a single line of captions would put them: with fonts
  // that need a third line, the buttons start above the captions' last.
  window.call({"grid", "configure", ".lists.edit", "-pady",
               Obj::list({Obj::integer(std::min(row - line, line)), "0"})});
}

}  // namespace velmora::gui
