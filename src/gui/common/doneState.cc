#include "gui/common/doneState.h"

#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

void set_output_look(TkWindow& window, std::string_view text, std::string_view background,
                     std::string_view font) {
  window.call({window.path(key_output), "configure", "-foreground", text, "-background", background,
               "-font", font});
}

}  // namespace

bool is_done(TkWindow& window) {
  return window.call({window.path(key_go), "cget", "-text"}).str() == label_done;
}

void enter_done(TkWindow& window, LoopState& state, const std::string& preset) {
  window.call({window.path(key_go), "configure", "-text", label_done, "-state", "disabled"});
  set_output_look(window, done_text_colour, done_background, done_font);
  state.written = preset;
  window.call({"grid", window.path(key_show)});
}

void leave_done(TkWindow& window, LoopState& state) {
  window.call({window.path(key_go), "configure", "-text", label_generate, "-state", "normal"});
  window.call({"grid", "remove", window.path(key_show)});
  state.written.clear();
  set_output_look(window, dark_blue_3.text, dark_blue_3.background, output_font);
}

}  // namespace velmora::gui
