/*
 * Draws a canvas column beside the selected list that shows one centred label per image slot, the
 * slot's number and its channel tag, each lined up with a row of the list. build_slot_column
 * creates the canvas, registers a Tcl command that calls draw, and binds that command to
 * <Configure>, so every resize draws the column again. draw works out the canvas width from the
 * widest label, and the row pitch from the list's font and border options. It then places a faint
 * rule between each pair of rows and one label in the middle of each row.
 */
#include "gui/arrange/slotColumn.h"

#include <algorithm>

#include "gui/common/windowConstants.h"
#include "shader/shaderTemplates.h"

namespace velmora::gui {
namespace {

constexpr const char* redraw_cmd = "::velmora::draw_slots";
constexpr const char* rule_colour = "#8a9bb0";

// An option whose value is not an integer reads as 0.
long option_of(TkWindow& window, const std::string& path, const char* option) {
  return window.call({path, "cget", option}).as_integer().value_or(0);
}

// Rows of the selected list: where the first begins and how tall each is, as
// Tk's list box lays them out.
struct Rows {
  long top, height;
};

// The pitch is the font's linespace plus one pixel plus the select border on both sides, and the
// first row starts below the highlight ring and the border. For example, linespace 15,
// selectborderwidth 1, highlight 1 and border 1 give top 2 and height 18.
Rows rows_of(TkWindow& window, const std::string& list) {
  const long linespace =
      window.call({"font", "metrics", window.call({list, "cget", "-font"}), "-linespace"})
          .as_integer()
          .value_or(0);
  return {option_of(window, list, "-highlightthickness") + option_of(window, list, "-borderwidth"),
          linespace + 1 + 2 * option_of(window, list, "-selectborderwidth")};
}

void draw(TkWindow& window, const std::string& canvas) {
  const std::string& list = window.path(key_selected);
  window.call({canvas, "delete", "all"});
  long width = 0;
  for (std::size_t slot = 0; slot < max_images; ++slot) {
    Obj measured = window.call({"font", "measure", slot_font, slot_label(slot)});
    width = std::max(width, measured.as_integer().value_or(0));
  }
  // Four pixels of margin beyond the widest label. The width is configured only when it differs,
  // so a redraw at the right size leaves it alone.
  width += 4;
  if (option_of(window, canvas, "-width") != width) {
    window.call({canvas, "configure", "-width", Obj::integer(width)});
  }
  const Rows rows = rows_of(window, list);
  // Faint rules between the rows keep each label by its entry.
  for (std::size_t slot = 1; slot < max_images; ++slot) {
    // This is the boundary above slot `slot`, so the rules run from slot 1 to max_images-1, with
    // none above the first row or below the last. With top 2 and height 18, the first rule lies at
    // y 20.
    const long y = rows.top + static_cast<long>(slot) * rows.height;
    window.call({canvas, "create", "line", "0", Obj::integer(y), Obj::integer(width),
                 Obj::integer(y), "-fill", rule_colour, "-tags", "rule"});
  }
  for (std::size_t slot = 0; slot < max_images; ++slot) {
    // The middle of row `slot`. With top 2 and height 18, slot 2 is centred at 2 + 36 + 9 = 47.
    const long middle = rows.top + static_cast<long>(slot) * rows.height + rows.height / 2;
    window.call({canvas, "create", "text", Obj::integer(width / 2), Obj::integer(middle), "-text",
                 slot_label(slot), "-font", slot_font, "-anchor", "center", "-fill",
                 dark_blue_3.text, "-tags", "slot"});
  }
}

}  // namespace

std::string slot_label(std::size_t slot) {
  // Numbers count from 1, while channels is indexed from 0, so slot must be a valid index into
  // channels.
  return std::to_string(slot + 1) + " \u00b7 " + std::string(channels[slot]);
}

void build_slot_column(TkWindow& window, const std::string& path) {
  window.add_element(key_slots, path);
  window.call({"canvas", path, "-height", "1", "-width", "1", "-highlightthickness", "0",
               "-borderwidth", "0", "-takefocus", "0", "-background", dark_blue_3.background});
  // The command captures the window by reference and the path by value, so the window must outlive
  // the canvas's binding.
  window.define_command(redraw_cmd, [&window, path](const std::vector<Obj>&) {
    draw(window, path);
    return Obj();
  });
  window.call({"bind", path, "<Configure>", redraw_cmd});
  draw(window, path);
}

}  // namespace velmora::gui
