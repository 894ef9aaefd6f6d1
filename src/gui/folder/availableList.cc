/*
 * Builds the available list's widgets inside a parent frame, registers each widget's path with the
 * window under its key, and lays them out with grid; a second call then binds mouse events to the
 * list box. The binding step looks the list box up by key, so it only works after
 * build_available_list has registered it. The caption and the "Sort by name" box share a header
 * row above the list box and its scroll bar.
 */
#include "gui/folder/availableList.h"

#include "gui/common/keyboard.h"
#include "gui/common/listBoxes.h"
#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

void build_available_list(TkWindow& window, const std::string& parent, int caption_columns) {
  // Shorthand that passes one Tcl command, as a list of words, to the window.
  auto w = [&window](std::vector<Obj> words) { return window.call(words); };
  // The paths are derived from `parent`: for ".lists" they are ".lists.inhead", ".lists.inbox" and
  // ".lists.inscroll".
  const std::string head = parent + ".inhead";
  const std::string list = parent + ".inbox";
  const std::string scroll = parent + ".inscroll";
  w({"frame", head});
  // Registered under its key so that other code can find and change the caption text by key.
  window.add_element(key_available_caption, head + ".caption");
  // Two lines from the start, the text at the bottom: a caption that says why
  // files are missing wraps into the room kept for it (fit_lists_pane).
  w({"label", head + ".caption", "-text", available_caption, "-height", "2", "-anchor", "sw",
     "-justify", "left"});
  window.add_element(key_sort, head + ".sort");
  make_check_box(window, head + ".sort",
                 {"-text", "Sort by name", "-variable", sort_var, "-command",
                  window.event_command(key_sort)});
  w({"grid", head + ".caption", "-row", "0", "-column", "0", "-sticky", "sw"});
  w({"grid", head + ".sort", "-row", "0", "-column", "1", "-sticky", "se"});
  // Column 0 takes all spare width, so the caption stretches and the sort box stays at the right
  // end.
  w({"grid", "columnconfigure", head, "0", "-weight", "1"});
  window.add_element(key_available, list);
  // Turning exportselection off keeps this list's selection when text or another list box is
  // selected.
  w({"listbox", list, "-width", "35", "-height", "11", "-selectmode", "multiple",
     "-exportselection", "0", "-activestyle", "dotbox", "-yscrollcommand",
     Obj::list({scroll, "set"})});
  w({"scrollbar", scroll, "-orient", "vertical", "-takefocus", "0", "-command",
     Obj::list({list, "yview"})});
  // Only the header spans `caption_columns`; the list box and scroll bar take columns 0 and 1 of
  // row 1.
  w({"grid", head, "-row", "0", "-column", "0", "-columnspan", Obj::integer(caption_columns),
     "-sticky", "sew"});
  w({"grid", list, "-row", "1", "-column", "0", "-sticky", "nsew"});
  w({"grid", scroll, "-row", "1", "-column", "1", "-sticky", "ns"});
}

void bind_available_list(TkWindow& window) {
  const std::string& list = window.path(key_available);
  window.call({"bind", list, "<Double-Button-1>", double_click_binding(key_available_double)});
  window.call({"bind", list, "<ButtonPress-1>", press_preview_binding(0)});
  // Its keys are the keymap's (keymap.h).
}

}  // namespace velmora::gui
