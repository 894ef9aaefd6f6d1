/*
 * Pop-ups whose text is first wrapped to the line width of its settings: informational ones and
 * errors.
 */
#include "gui/popups.h"

#include "gui/wrapText.h"

namespace velmora::gui {

// A negative close_after_ms means using the settings' own delay; zero or more overrides it.
std::string open_popup(TkWindow& window, const PopupSettings& settings, long close_after_ms) {
  return window.popup(settings.title, wrap_text(settings.text, settings.line_width),
                      close_after_ms < 0 ? settings.close_after_ms : close_after_ms);
}

void show_error(TkWindow& window, std::string_view message,
                const std::vector<TkWindow::PopupButton>& ways_out) {
  window.popup(error_popup.title, wrap_text(message, error_popup.line_width),
               error_popup.close_after_ms, ways_out);
}

}  // namespace velmora::gui
