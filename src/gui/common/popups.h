// Pop-ups with the window's own settings: Help, About and the messages that
// say what went wrong.
#ifndef VELMORA_GUI_POPUPS_H_
#define VELMORA_GUI_POPUPS_H_

#include <string>
#include <string_view>
#include <vector>

#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// About's text and settings, naming the system Velmora runs on.
const std::string& about_text();
PopupSettings about_popup();

// Opens a pop-up with `settings`, its text wrapped to the line width; a
// `close_after_ms` of -1 keeps the settings' own delay.
std::string open_popup(TkWindow& window, const PopupSettings& settings, long close_after_ms = -1);

// Shows `message` (UTF-8) in a pop-up that stays until closed.
void show_error(TkWindow& window, std::string_view message,
                const std::vector<TkWindow::PopupButton>& ways_out = {});

}  // namespace velmora::gui

#endif  // VELMORA_GUI_POPUPS_H_
