/*
 * Builds the shader-name rows and the button row, and handles Generate and Reset. The Generate
 * button's text records state: it reads label_done after a shader is written, and is_done reads it
 * back. on_generate writes with create_shader and returns a Generated for the caller to show.
 * on_reset puts the button, selected list, name field and output line back.
 */
#include "gui/generate.h"

#include "gui/listBoxes.h"
#include "gui/popups.h"
#include "gui/widgets.h"
#include "shader/folderPath.h"
#include "shader/shaderTemplates.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

// Recolours the output line: the done look after writing, the dark_blue_3 look after Reset.
void set_output_look(TkWindow& window, std::string_view text, std::string_view background,
                     std::string_view font) {
  window.call({window.path(key_output), "configure", "-foreground", text, "-background", background,
               "-font", font});
}

// Done is read from the button's label, not from LoopState.
bool is_done(TkWindow& window) {
  return window.call({window.path(key_go), "cget", "-text"}).str() == label_done;
}

}  // namespace

// The path is always the one output_folder gives for "mac", whatever the platform.
std::string output_line_text() {
  return "Output path: " + std::string(output_folder("mac")) +
         "   --> Browser tray->Shaders->My Shaders";
}

void build_shader_rows(TkWindow& window, int row) {
  window.call({"label", ".shaderlabel", "-text", "Shader name"});
  grid_cell(window, ".shaderlabel", row, 0, "w");
  window.add_element(key_shader, ".shader");
  window.call({"entry", ".shader", "-width", "62", "-textvariable", shader_var});
  grid_cell(window, ".shader", row + 1, 0, "ew");
  window.add_element(key_output, ".output");
  window.call({"label", ".output", "-text", output_line_text(), "-font", output_font});
  grid_cell(window, ".output", row + 2, 0, "w");
}

void build_button_row(TkWindow& window, int row) {
  window.call({"frame", ".buttons"});
  make_button(window, key_go, ".buttons.go", label_generate);
  make_button(window, key_reset, ".buttons.reset", "Reset");
  window.call({"frame", ".buttons.spacer"});
  make_button(window, key_help, ".buttons.help", "Help");
  make_button(window, key_about, ".buttons.about", "About");
  make_button(window, key_quit, ".buttons.quit", "Quit");
  window.call({"grid", ".buttons.go", ".buttons.reset", ".buttons.spacer", ".buttons.help",
               ".buttons.about", ".buttons.quit", "-padx", "3", "-sticky", "ew"});
  // The spacer in column 2 takes the spare width, pushing Help, About and Quit to the right.
  window.call({"grid", "columnconfigure", ".buttons", "2", "-weight", "1"});
  grid_cell(window, ".buttons", row, 0, "ew", {"-pady", "8"});
}

Generated on_generate(TkWindow& window, LoopState& state, const Event& event) {
  // The empty-name check comes before the Done check, so no_name is reported even in Done.
  if (event.shader.empty()) return {Generated::Outcome::no_name, "", ""};
  // Return in the name field raises "-GO-" even while the button is disabled.
  if (is_done(window)) return {};
  // After the field was emptied, the names still come from the folder that was
  // listed; "/" + name would point nowhere.
  const std::string folder =
      state.listedFolder.empty() ? resolve_folder_text(event.folder) : state.listedFolder;
  ShaderResult result = create_shader(event.shader, state.selected, folder);
  if (!result.ok()) {
    show_error(window, result.error);
    return {Generated::Outcome::failed, "", ""};
  }
  // Disabling blocks clicks only; Return still arrives, which is why is_done is checked above.
  window.call({window.path(key_go), "configure", "-text", label_done, "-state", "disabled"});
  set_output_look(window, done_text_colour, done_background, done_font);
  // Keeps the text after the last '/': "/out/Oak.cbr" gives "Oak.cbr". Without a '/', npos + 1 is
  // 0 and the whole path is kept.
  return {Generated::Outcome::written, result.path.substr(result.path.rfind('/') + 1),
          result.warning};
}

bool on_reset(TkWindow& window, LoopState& state) {
  // Outside Done, Reset changes nothing and returns false.
  if (!is_done(window)) return false;
  window.call({window.path(key_go), "configure", "-text", label_generate, "-state", "normal"});
  // Clears the selected images and redraws the list from the emptied vector.
  state.selected.clear();
  show_list(window, key_outbox, state.selected);
  window.set_var(shader_var, Obj(""));
  set_output_look(window, dark_blue_3.text, dark_blue_3.background, output_font);
  return true;
}

}  // namespace velmora::gui
