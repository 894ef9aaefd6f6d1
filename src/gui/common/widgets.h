// Small builders every row of the window uses, so that each row is laid out
// the same way.
#ifndef VELMORA_GUI_WIDGETS_H_
#define VELMORA_GUI_WIDGETS_H_

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Grids `path` into its parent at `row`, `column` with the window's padding;
// `extra` words are appended to the grid command.
void grid_cell(TkWindow& window, const std::string& path, int row, int column,
               const char* sticky, std::vector<Obj> extra = {});

// Sets the text of label `path` unless it shows `text` already: Tk redraws
// a label on every configure.
void set_text(TkWindow& window, const std::string& path, std::string_view text);

// The desktop portal's name for the main window: "x11:" and its X id in hex.
std::string portal_parent(TkWindow& window);

// How long a worker's short answer (the portal saying it is not there, a
// folder looked at) is waited for in the event itself, so that Tk's dialog
// or a whole menu comes at once then.
inline constexpr std::chrono::milliseconds portal_budget{50};

// Runs Tk's dialog command `words` (tk_getOpenFile and the like) for the
// window that has the focus, which takes the focus back once it closes;
// returns the dialog's answer ("" when cancelled).
std::string run_tk_dialog(TkWindow& window, std::vector<Obj> words);

// Makes button `path` labelled `label` that raises `key`, under that key.
void make_button(TkWindow& window, std::string_view key, const std::string& path,
                 std::string_view label);

// Makes a check box or a radio button (`kind`) at `path` with `options`,
// its indicator drawn as large as its text's line (draw_indicators).
void make_check_box(TkWindow& window, const std::string& path, std::vector<Obj> options);
void make_radio_button(TkWindow& window, const std::string& path, std::vector<Obj> options);

// Draws the indicators of every check box and radio button anew, at the
// size of a line of the window's font at the current scaling.
void draw_indicators(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WIDGETS_H_
