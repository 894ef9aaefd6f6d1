// The output folder: Carrara's "My Shaders" folder unless the user chose
// another with "Change…" ("Use Carrara's folder" goes back), and making it
// when it is missing. The output line names the folder in use: Carrara's
// as today, a chosen one as an absolute path.
#ifndef VELMORA_GUI_OUTPUTFOLDER_H_
#define VELMORA_GUI_OUTPUTFOLDER_H_

#include <optional>
#include <string>
#include <vector>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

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

// What to say when the folder in use is missing, for Generate (one
// shader) or the batch (its presets), and the ways out offered with it:
// "Create it" for Carrara's own folder (a chosen one that is gone, a drive
// taken out say, is better chosen anew than made on another disk), and
// "Choose…". Right after a folder was made or chosen (`offer_ways` false)
// none is offered, and the writer's own `writer_error` is said.
struct MissingFolder {
  std::string text;
  std::vector<TkWindow::PopupButton> ways;
};
MissingFolder missing_folder_message(const LoopState& state, bool for_batch, bool offer_ways,
                                     const std::string& writer_error);

// Makes the folder in use and its missing parents on a worker, for
// Generate or the batch (`for_batch`); its end comes as key_output_made.
// Asked again while one is being made, that making serves this asker too.
void make_output_folder_later(TkWindow& window, LoopState& state, bool for_batch);
// That end: `problem` "" once made or, for the user, which folder could not
// be made and why, and who asked; nullopt when no making had ended.
struct OutputMade {
  std::string problem;
  bool for_generate = false, for_batch = false;
};
std::optional<OutputMade> on_output_made(LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_OUTPUTFOLDER_H_
