// Dropping a folder or image files onto the window: where the system hands
// drops to the window (Windows), through the platform layer; elsewhere
// through tkdnd, the Tk drag-and-drop extension. Without either the window
// works as it does without drops, and says nothing about it.
#ifndef VELMORA_GUI_DROPTARGET_H_
#define VELMORA_GUI_DROPTARGET_H_

#include <optional>
#include <string>
#include <string_view>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {


// Makes the window accept dropped files (with tkdnd: the folder field and
// both lists); a drop then raises key_drop. Returns whether it could.
bool enable_drops(TkWindow& window);

// The handler of key_drop. One folder is chosen as Browse would choose it.
// Image files from one folder choose their folder, and once it is listed
// the dropped files it holds are added in the order dropped, up to the cap;
// files from the folder already listed (as the file system compares folder
// names) are added to the end of the selected list at once. A URI of
// another computer, and an item with no path on disk, are refused with a
// message.
// Files from several folders, or a folder among files, change nothing; a
// message says why. A single file named *.cbr (any case) is a preset to
// open: it is returned, for the hub, and nothing else is done (of several
// such drops handled at once, the last).
// What asks the disk (is it a folder, is it the listed one) runs on a
// worker; its answer, if it takes longer than a moment, comes as
// key_drop_looked_at.
std::optional<std::string> on_drop(TkWindow& window, LoopState& state);
std::optional<std::string> on_drop_looked_at(TkWindow& window, LoopState& state);

// Called once a listing is shown: adds the files dropped from its folder and
// names those the listing does not hold.
void add_dropped_files(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_DROPTARGET_H_
