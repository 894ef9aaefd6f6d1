/*
 * Builds About's text once and opens pop-ups through the window, each text wrapped to its
 * settings' line width; show_error always uses error_popup's settings, whose zero delay keeps the
 * pop-up open until it is closed.
 */
#include "gui/common/popups.h"

#include "gui/common/wrapText.h"

#include "platform/system.h"

namespace velmora::gui {

const std::string& about_text() {
  // Built on the first call and kept; every later call returns the same string.
  static const std::string text = std::string(about_text_start) +
                                  std::string(platform::about_system()) +
                                  std::string(about_text_end);
  return text;
}

PopupSettings about_popup() { return {"About", about_text(), 80, 40'000}; }

std::string open_popup(TkWindow& window, const PopupSettings& settings, long close_after_ms) {
  // Any negative delay, not only -1, keeps the settings' own.
  return window.popup(settings.title, wrap_text(settings.text, settings.line_width),
                      close_after_ms < 0 ? settings.close_after_ms : close_after_ms);
}

void show_error(TkWindow& window, std::string_view message,
                const std::vector<TkWindow::PopupButton>& ways_out) {
  window.popup(error_popup.title, wrap_text(message, error_popup.line_width),
               error_popup.close_after_ms, ways_out);
}

}  // namespace velmora::gui
