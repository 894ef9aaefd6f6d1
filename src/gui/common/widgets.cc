/*
 * Builds the widgets every part of the window uses: check boxes and radio buttons whose indicators
 * are photo images drawn to the font's line height, cells gridded with fixed padding, buttons that
 * raise their key, Tk dialogs parented to the focused toplevel, and the portal's name for the main
 * window. draw_indicators must run again after the scaling changes, so that the images follow the
 * new line height; make_indicator_widget draws them first when they do not exist yet.
 */
#include "gui/common/widgets.h"

#include <algorithm>
#include <cmath>

#include "gui/common/indicatorImage.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

constexpr const char* box_off_image = "::velmora::box_off";
constexpr const char* box_on_image = "::velmora::box_on";
constexpr const char* radio_off_image = "::velmora::radio_off";
constexpr const char* radio_on_image = "::velmora::radio_on";

// The indicator's side as a part of the text's line, and the gap after it.
constexpr double indicator_share = 0.7;
constexpr double gap_share = 0.3;

// Redraws photo image `name` in place and creates it only once, so widgets already showing it get
// the new pixels. Example: a 20-pixel line gives a 14-pixel indicator and a 6-pixel gap, in an
// image 20 wide and 20 high with the indicator starting at row 3.
void draw_image(TkWindow& window, const char* name, Indicator kind, long line) {
  const Theme& t = dark_blue_3;
  const IndicatorColours colours{*parse_rgb(t.background), *parse_rgb(t.input_background),
                                 *parse_rgb(t.button_background), *parse_rgb(t.button_text)};
  const int size = static_cast<int>(std::lround(static_cast<double>(line) * indicator_share));
  const IndicatorPixels pixels = draw_indicator(kind, size, colours);
  const int gap = static_cast<int>(std::lround(static_cast<double>(line) * gap_share));
  // Its own height is the line's, so that the text beside it keeps its place.
  const long height = std::max<long>(line, size);
  // lsearch answers -1 when no image of that name exists yet.
  if (window.call({"lsearch", "-exact", window.call({"image", "names"}), name}).str() == "-1") {
    window.call({"image", "create", "photo", name});
  }
  // Clears the pixels of the last size before the image is resized.
  window.call({name, "blank"});
  window.call({name, "configure", "-width", Obj::integer(size + gap), "-height",
               Obj::integer(height)});
  const long top = (height - size) / 2;
  std::vector<Obj> rows;
  for (int y = 0; y < size; ++y) {
    std::vector<Obj> row;
    for (int x = 0; x < size; ++x) {
      row.emplace_back(rgb_text(pixels.colour[static_cast<std::size_t>(y * size + x)]));
    }
    rows.push_back(Obj::list(row));
  }
  // A single put writes every row as a list of row lists, starting at column 0 and row `top`.
  window.call({name, "put", Obj::list(rows), "-to", "0", Obj::integer(top)});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Each pixel the indicator leaves undrawn is made transparent, one Tcl call at a time, so
      // that the background shows through.
      if (pixels.drawn[static_cast<std::size_t>(y * size + x)]) continue;
      window.call({name, "transparency", "set", Obj::integer(x), Obj::integer(top + y), "1"});
    }
  }
}

// Looks only for box_on_image and takes its presence to mean that all four images exist.
void ensure_indicators(TkWindow& window) {
  if (window.call({"lsearch", "-exact", window.call({"image", "names"}), box_on_image}).str() ==
      "-1") {
    draw_indicators(window);
  }
}

// Tk's own indicator gives way to the image; with no relief or colour of
// its own a checked one looks like an unchecked one but for the image.
void make_indicator_widget(TkWindow& window, const char* type, const std::string& path,
                           std::vector<Obj> options, const char* off, const char* on) {
  ensure_indicators(window);
  std::vector<Obj> words = {type, path};
  words.insert(words.end(), options.begin(), options.end());
  // These words come after the caller's options, so for any option given twice the value here is
  // the one the widget gets.
  for (Obj word : std::vector<Obj>{"-image", off, "-selectimage", on, "-compound", "left",
                                   "-indicatoron", "0", "-borderwidth", "0", "-offrelief",
                                   "flat", "-overrelief", "flat", "-selectcolor",
                                   dark_blue_3.background}) {
    words.push_back(std::move(word));
  }
  window.call(words);
}

}  // namespace

void make_check_box(TkWindow& window, const std::string& path, std::vector<Obj> options) {
  make_indicator_widget(window, "checkbutton", path, std::move(options), box_off_image,
                        box_on_image);
}

void make_radio_button(TkWindow& window, const std::string& path, std::vector<Obj> options) {
  make_indicator_widget(window, "radiobutton", path, std::move(options), radio_off_image,
                        radio_on_image);
}

void draw_indicators(TkWindow& window) {
  // Falls back to a 20-pixel line when the metric cannot be read as an integer.
  const long line = window.call({"font", "metrics", default_font, "-linespace"})
                        .as_integer().value_or(20);
  draw_image(window, box_off_image, Indicator::box_off, line);
  draw_image(window, box_on_image, Indicator::box_on, line);
  draw_image(window, radio_off_image, Indicator::radio_off, line);
  draw_image(window, radio_on_image, Indicator::radio_on, line);
}

void grid_cell(TkWindow& window, const std::string& path, int row, int column,
               const char* sticky, std::vector<Obj> extra) {
  std::vector<Obj> words = {
      "grid", path,    "-row", Obj::integer(row), "-column", Obj::integer(column), "-sticky",
      sticky, "-padx", "6",    "-pady",           "3"};
  words.insert(words.end(), extra.begin(), extra.end());
  window.call(words);
}

void set_text(TkWindow& window, const std::string& path, std::string_view text) {
  if (window.call({path, "cget", "-text"}).str() == text) return;
  window.call({path, "configure", "-text", text});
}

void make_button(TkWindow& window, std::string_view key, const std::string& path,
                 std::string_view label) {
  window.add_element(key, path);
  window.call({"button", path, "-text", label, "-command", window.event_command(key)});
}

std::string run_tk_dialog(TkWindow& window, std::vector<Obj> words) {
  // The dialog belongs to the window it was asked from, and the keys go back
  // there once it closes.
  const std::string focused = window.call({"focus"}).str();
  const std::string parent =
      focused.empty() ? std::string(".") : window.call({"winfo", "toplevel", focused}).str();
  // -parent goes right after the command's name, ahead of the caller's options.
  words.insert(words.begin() + 1, {"-parent", parent});
  const std::string chosen = window.call(words).str();
  // The focused widget may have been destroyed while the dialog was open, so it is checked before
  // the focus is given back.
  if (!focused.empty() && window.call({"winfo", "exists", focused}).str() == "1") {
    window.call({"focus", "-force", focused});
  }
  return chosen;
}

std::string portal_parent(TkWindow& window) {
  // wm frame gives the id of the toplevel's outer window; a leading "0x" is dropped so that only
  // hex digits follow "x11:", as in "0x1c00005" becoming "x11:1c00005".
  std::string id = window.call({"wm", "frame", "."}).str();
  if (id.rfind("0x", 0) == 0) id.erase(0, 2);
  return "x11:" + id;
}

}  // namespace velmora::gui
