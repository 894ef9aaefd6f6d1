// Browse: the folder chooser. On X11 the desktop portal's chooser is asked
// first, on a worker, so that GNOME and KDE users get their own dialog and
// the window never waits for it; without a portal, and on Windows and macOS,
// Tk's chooser (the system's own there) is used.
#ifndef VELMORA_GUI_FOLDERCHOOSER_H_
#define VELMORA_GUI_FOLDERCHOOSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// The rows "Select Folder" and the folder field with Browse, Recent and "Any
// case", from grid row `row` of the main window on.
void build_folder_rows(TkWindow& window, int row);

// Fills the Recent menu with `folders`, newest first, shown readably; a
// pick raises key_recent_pick with the folder's index. Folders that are
// gone are greyed: a worker looks at them, so that a folder on a share that
// no longer answers never holds the window; its answer, if it takes longer
// than the portal's budget, comes as key_recent_checked.
void show_recent_folders(TkWindow& window, LoopState& state,
                         const std::vector<std::string>& folders);
void on_recent_checked(TkWindow& window, LoopState& state);

// What a chooser is for: the images' folder (its answer goes into the
// folder field), the output folder (into state.chosenOutput, then
// key_output_chosen is raised) or the folder an opened preset's images
// moved to (into state.chosenFind, then key_find_chosen).
enum class ChooserFor { images, output, moved };

void on_browse(TkWindow& window, LoopState& state, ChooserFor purpose = ChooserFor::images);
void on_portal_answered(TkWindow& window, LoopState& state);
// Tk's chooser opens at a folder a worker finds (the disk may be slow); its
// answer, when it takes longer than the portal's budget, comes as
// key_chooser_start_found.
void on_chooser_start_found(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_FOLDERCHOOSER_H_
