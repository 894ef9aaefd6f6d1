/*
 * Makes and shows the window's notes: the saved note, packed into the button row, and the cap note
 * and name hint. Those two are placed with `place` only when shown, so no grid row or column
 * grows. show_passing_note sets state.passingNotes, and clear_passing_notes uses it to do nothing
 * when no passing note is up. It then empties and unplaces both passing notes together.
 */
#include "gui/common/notes.h"

#include "shader/displayText.h"
#include "shader/shaderTemplates.h"

namespace velmora::gui {
namespace {

// Beside a caption, outside the grid, so that no row or column grows.
void place_beside(TkWindow& window, std::string_view key, const std::string& caption) {
  // relx 1 with x 12 puts the note's left edge 12 pixels right of the caption's right edge; rely
  // 0.5 with anchor w centres it on the caption's row.
  window.call({"place", window.path(key), "-in", caption, "-relx", "1", "-x", "12", "-rely",
               "0.5", "-anchor", "w"});
}

void make_label(TkWindow& window, std::string_view key, const std::string& path) {
  window.add_element(key, path);
  // Starts empty, so the label shows nothing until a note is set.
  window.call({"label", path, "-text", "", "-font", output_font});
}

}  // namespace

std::string saved_note(std::string_view file_name) {
  return "Saved as " + display_text(file_name);
}

std::string cap_note(std::size_t used, std::size_t not_added) {
  // For example, cap_note(11, 29) gives "11 of " + max_images + " slots used: 29 not added".
  return std::to_string(used) + " of " + std::to_string(max_images) + " slots used: " +
         std::to_string(not_added) + " not added";
}

void build_notes(TkWindow& window) {
  make_label(window, key_saved_note, ".buttons.spacer.saved");
  // Only the saved note is managed at once; the other two stay unmapped until show_passing_note
  // places them.
  window.call({"pack", ".buttons.spacer.saved", "-side", "left", "-padx", "12"});
  make_label(window, key_cap_note, ".lists.capnote");
  make_label(window, key_name_hint, ".shaderhint");
  // Black on light blue (13:1), in the labels' own size: it says why
  // nothing happened, and must be read at once.
  window.call({".shaderhint", "configure", "-font", default_font, "-foreground", done_text_colour,
               "-background", done_background, "-padx", "6"});
}

void place_over_selected_caption(TkWindow& window, const std::string& path) {
  // bordermode outside with rely 0 and anchor sw puts the note's bottom-left corner on the
  // top-left of the caption's outer border, so it sits just above the caption.
  window.call({"place", path, "-in", ".lists.outlabel", "-bordermode", "outside", "-relx", "0",
               "-rely", "0", "-anchor", "sw"});
  // Raised so that siblings stacked later do not cover it.
  window.call({"raise", path});
}

void set_saved_note(TkWindow& window, std::string_view text) {
  window.call({window.path(key_saved_note), "configure", "-text", text});
}

void show_passing_note(TkWindow& window, LoopState& state, std::string_view key,
                       std::string_view text) {
  window.call({window.path(key), "configure", "-text", text});
  // The cap note goes above the selected list's caption; any other key, that is the name hint,
  // goes beside the shader caption.
  if (key == key_cap_note) {
    place_over_selected_caption(window, window.path(key));
  } else {
    place_beside(window, key, ".shaderlabel");
  }
  state.passingNotes = true;
}

void clear_passing_notes(TkWindow& window, LoopState& state) {
  // Called on each action, this returns at once when no passing note was shown.
  if (!state.passingNotes) return;
  for (std::string_view key : {key_cap_note, key_name_hint}) {
    window.call({window.path(key), "configure", "-text", ""});
    // Unmaps the label; without this an empty label would still hold its place.
    window.call({"place", "forget", window.path(key)});
  }
  state.passingNotes = false;
}

}  // namespace velmora::gui
