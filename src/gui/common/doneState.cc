/*
 * Keeps the Done look in step with LoopState::written: enter_done and leave_done set or clear that
 * string, then repaint through show_done_state, which reads it back via is_done.
 */
#include "gui/common/doneState.h"

#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

// One configure call changes the text colour, background and font together, so each branch of
// show_done_state sets all three.
void set_output_look(TkWindow& window, std::string_view text, std::string_view background,
                     std::string_view font) {
  window.call({window.path(key_output), "configure", "-foreground", text, "-background", background,
               "-font", font});
}

// The button, Show and the output line as the state says: Done while a
// preset is recorded as written, else Generate.
void show_done_state(TkWindow& window, const LoopState& state) {
  if (is_done(state)) {
    window.call(
        {window.path(key_generate), "configure", "-text", label_done, "-state", "disabled"});
    set_output_look(window, done_text_colour, done_background, done_font);
    window.call({"grid", window.path(key_show)});
  } else {
    window.call(
        {window.path(key_generate), "configure", "-text", label_generate, "-state", "normal"});
    // grid remove hides Show but keeps its grid options, so the bare grid call in the Done branch
    // puts it back where it was.
    window.call({"grid", "remove", window.path(key_show)});
    set_output_look(window, dark_blue_3.text, dark_blue_3.background, output_font);
  }
}

}  // namespace

// An empty preset passed to enter_done therefore leaves the window showing Generate.
bool is_done(const LoopState& state) { return !state.written.empty(); }

void enter_done(TkWindow& window, LoopState& state, const std::string& preset) {
  state.written = preset;
  show_done_state(window, state);
}

void leave_done(TkWindow& window, LoopState& state) {
  state.written.clear();
  show_done_state(window, state);
}

}  // namespace velmora::gui
