// Browse: the folder chooser. On X11 the desktop portal's chooser is asked
// first, on a worker, so that GNOME and KDE users get their own dialog and
// the window never waits for it; without a portal, and on Windows and macOS,
// Tk's chooser (the system's own there) is used.
#ifndef VELMORA_GUI_FOLDERCHOOSER_H_
#define VELMORA_GUI_FOLDERCHOOSER_H_

#include <chrono>
#include <string_view>

#include "gui/ShaderGUI.h"

namespace velmora::gui {

// The portal answered; handled as its answer says.
inline constexpr std::string_view key_portal_answered = "-PORTAL-ANSWERED-";
// How long Browse waits for the portal to say it is not there, so that Tk's
// chooser opens at once then.
inline constexpr std::chrono::milliseconds portal_budget{50};

void on_browse(TkWindow& window, LoopState& state);
void on_portal_answered(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_FOLDERCHOOSER_H_
