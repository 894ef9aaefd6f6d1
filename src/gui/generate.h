// Naming the shader and writing it: the name field, the output line, the
// button row, Generate and Reset. The Generate button's label is the one
// record of a shader just written: it reads "Done" until Reset.
#ifndef VELMORA_GUI_GENERATE_H_
#define VELMORA_GUI_GENERATE_H_

#include <optional>
#include <string>

#include "gui/events.h"
#include "gui/loopState.h"
#include "gui/tkWindow.h"
#include "gui/windowConstants.h"

namespace velmora::gui {

// The rows "Shader name" and its field, from grid row `row` of the main
// window on.
void build_shader_rows(TkWindow& window, int row);

// The row of Generate, Reset, Help, About and Quit at grid row `row`.
void build_button_row(TkWindow& window, int row);

// What a Generate did; the caller shows it (nothing of it is shown yet).
struct Generated {
  enum class Outcome { nothing, no_name, failed, folder_missing, written };
  Outcome outcome = Outcome::nothing;
  std::string file_name;  // written: the preset's file name
  std::string error;      // failed, folder_missing: what went wrong
  std::string warning;    // written, but with this to say (not yet durable)
  // folder_missing: whether to offer making or choosing the folder (not
  // right after one was made or chosen: the same message would come back
  // for ever).
  bool offer_ways = true;
};
// Starts writing the preset into `output_dir` on a worker, with the name,
// images and folder as they stand now; the window goes on meanwhile. Its
// end comes as key_generated (on_generated). After about 150 ms of writing
// the button reads "Saving…", disabled. Returns no_name, or nothing: the
// writing started, or was not started in Done or while one is under way.
Generated on_generate(TkWindow& window, LoopState& state, const WindowEvent& event,
                      const std::string& output_dir, bool offer_ways = true);
// The writing's end: once the preset is whole on the disk, the Generate
// button reads "Done" and "Show" appears beside it. nullopt for the end of
// an older Generate.
std::optional<Generated> on_generated(TkWindow& window, LoopState& state, int generation);
void on_saving(TkWindow& window, LoopState& state, int generation);
// A preset is being written or the output folder made (outputFolder.h).
bool disk_work_pending(const LoopState& state);

// Starts the next shader after a Done ("Show" goes); returns false (and
// does nothing) when no shader was just written.
bool on_reset(TkWindow& window, LoopState& state);

// The Done state and its look, entered or left without writing or emptying
// anything: for Undo and Redo, and for Generate and Reset themselves.
bool is_done(const LoopState& state);
void enter_done(TkWindow& window, LoopState& state, const std::string& preset);
void leave_done(TkWindow& window, LoopState& state);

// Show: the system's file manager opens at the preset of the Done state,
// with it selected where the platform can. Started on a worker, never
// waited for; on_shown (key_shown) reports a failure.
void on_show(TkWindow& window, LoopState& state);
// The same for any `file`, such as a batch's last preset.
void show_file_later(TkWindow& window, LoopState& state, const std::string& file);
void on_shown(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_GENERATE_H_
