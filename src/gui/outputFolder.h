// The output folder: Carrara's "My Shaders" folder unless the user chose
// another with "Change…" ("Use Carrara's folder" goes back), and making it
// when it is missing. The output line names the folder in use: Carrara's
// as today, a chosen one as an absolute path.
#ifndef VELMORA_GUI_OUTPUTFOLDER_H_
#define VELMORA_GUI_OUTPUTFOLDER_H_

#include <string>

#include "gui/loopState.h"
#include "gui/tkWindow.h"
#include "gui/windowConstants.h"

namespace velmora::gui {

// "Output path: " + Carrara's folder + the tray it shows up in, or
// "Output path: " + the chosen folder alone.
std::string output_line_text(const std::string& chosen_folder = "");

// The output line with "Change…" and "Use Carrara's folder" beside it, at
// grid row `row` of the main window.
void build_output_row(TkWindow& window, int row);

// The folder presets go into now: the chosen one, or Carrara's.
std::string output_folder_in_use(const LoopState& state);

// Uses `folder` (absolute) from now on; "" goes back to Carrara's folder.
// The output line and its buttons follow.
void use_output_folder(TkWindow& window, LoopState& state, const std::string& folder);

// The message of a missing folder in use, naming what the buttons offered
// with it do: "Create it" (when `can_create`) and "Choose…".
std::string missing_folder_text(const LoopState& state, bool can_create);

// Makes the folder in use and its missing parents. Returns "" or, for the
// user, which folder could not be made and why.
std::string create_output_folder(const LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_OUTPUTFOLDER_H_
