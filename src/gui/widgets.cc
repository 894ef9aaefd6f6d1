/*
 * Helpers that build Tk command words and send them through TkWindow::call: grid placement with
 * fixed padding, a text change, and a button bound to the window's event command for its key.
 */
#include "gui/widgets.h"

namespace velmora::gui {

void grid_cell(TkWindow& window, const std::string& path, int row, int column,
               const char* sticky, std::vector<Obj> extra) {
  std::vector<Obj> words = {
      "grid", path,    "-row", Obj::integer(row), "-column", Obj::integer(column), "-sticky",
      sticky, "-padx", "6",    "-pady",           "3"};
  words.insert(words.end(), extra.begin(), extra.end());
  window.call(words);
}

void set_text(TkWindow& window, const std::string& path, std::string_view text) {
  // Reading the text first skips the configure when the text already matches, so an unchanged
  // widget is not reconfigured.
  if (window.call({path, "cget", "-text"}).str() == text) return;
  window.call({path, "configure", "-text", text});
}

void make_button(TkWindow& window, std::string_view key, const std::string& path,
                 std::string_view label) {
  window.add_element(key, path);
  window.call({"button", path, "-text", label, "-command", window.event_command(key)});
}

}  // namespace velmora::gui
