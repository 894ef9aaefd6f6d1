// Naming the shader and writing it: the name field, the output line, the
// button row, Generate and Reset. The Generate button's label is the one
// record of a shader just written: it reads "Done" until Reset.
#ifndef VELMORA_GUI_GENERATE_H_
#define VELMORA_GUI_GENERATE_H_

#include <string>

#include "gui/loopState.h"
#include "gui/tkWindow.h"
#include "gui/windowConstants.h"

namespace velmora::gui {

// "Output path: " + the relative output folder + the tray it shows up in.
std::string output_line_text();

// The rows "Shader name", its field and the output line, from grid row `row`
// of the main window on.
void build_shader_rows(TkWindow& window, int row);

// The row of Generate, Reset, Help, About and Quit at grid row `row`.
void build_button_row(TkWindow& window, int row);

// What a Generate did. A failure has already been shown in a pop-up.
struct Generated {
  enum class Outcome { nothing, no_name, failed, written } outcome = Outcome::nothing;
  std::string file_name;  // of the preset written
  std::string warning;    // written, but with this to say
};
Generated on_generate(TkWindow& window, LoopState& state, const Event& event);

// Starts the next shader after a Done; returns false (and does nothing)
// when no shader was just written.
bool on_reset(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_GENERATE_H_
