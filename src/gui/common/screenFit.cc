#include "gui/common/screenFit.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/common/widgets.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

// Below this, text is too small to read; a screen that still cannot hold
// the window gets it at this size.
constexpr double lowest_scaling = 0.5;
constexpr int search_steps = 8;
constexpr const char* point_sizes = "::velmora::point_sizes";

std::string point_size_var(const std::string& path) {
  return std::string(point_sizes) + "(" + path + ")";
}

// `points` holds the width and the height.
void apply_point_size(TkWindow& window, const std::string& path, const Obj& points) {
  const std::vector<Obj> sides = points.items();
  if (sides.size() != 2) return;
  Obj width = window.call({"winfo", "pixels", ".", sides[0].str() + "p"});
  Obj height = window.call({"winfo", "pixels", ".", sides[1].str() + "p"});
  window.call({path, "configure", "-width", width, "-height", height});
}

// Frames sized in points, and texts wrapped at a length in points ("128p"),
// measured again at the current scaling.
void apply_point_sizes(TkWindow& window, const std::vector<std::string>& widgets) {
  std::vector<Obj> sizes = window.call({"array", "get", point_sizes}).items();
  for (std::size_t i = 0; i + 1 < sizes.size(); i += 2) {
    apply_point_size(window, sizes[i].str(), sizes[i + 1]);
  }
  for (const std::string& w : widgets) {
    try {
      Obj wrap = window.call({w, "cget", "-wraplength"});
      // A new object: the widget's own keeps the pixels it was first
      // converted to.
      if (wrap.str().ends_with('p')) window.call({w, "configure", "-wraplength", Obj(wrap.str())});
    } catch (const TclError&) {
    }
  }
}

long number(TkWindow& window, const char* what, const std::string& path = ".") {
  return window.call({"winfo", what, path}).as_integer().value_or(0);
}

void collect_widgets(TkWindow& window, const std::string& path, std::vector<std::string>& out) {
  out.push_back(path);
  for (const Obj& child : window.call({"winfo", "children", path}).items()) {
    collect_widgets(window, child.str(), out);
  }
}

// Something that shows text in a font: a widget, or one item of a canvas.
struct FontUser {
  std::vector<Obj> configure;  // the words that set its font, "-font" last
  Obj font;
};

std::vector<FontUser> font_users(TkWindow& window, const std::vector<std::string>& widgets) {
  std::vector<FontUser> users;
  for (const std::string& w : widgets) {
    try {
      users.push_back({{w, "configure", "-font"}, window.call({w, "cget", "-font"})});
    } catch (const TclError&) {
      // no font of its own (a frame, say)
    }
    if (window.call({"winfo", "class", w}).str() != "Canvas") continue;
    for (const Obj& item : window.call({w, "find", "all"}).items()) {
      try {
        users.push_back({{w, "itemconfigure", item, "-font"},
                         window.call({w, "itemcget", item, "-font"})});
      } catch (const TclError&) {
      }
    }
  }
  return users;
}

}  // namespace

void size_in_points(TkWindow& window, const std::string& path, double points) {
  size_in_points(window, path, points, points);
}

void size_in_points(TkWindow& window, const std::string& path, double width, double height) {
  const Obj sides = Obj::list({Obj::real(width), Obj::real(height)});
  window.set_var(point_size_var(path), sides);
  apply_point_size(window, path, sides);
}

long usable_extent(long screen_extent) { return screen_extent * 9 / 10; }

bool fits_screen(long width, long height, long screen_width, long screen_height) {
  return width <= usable_extent(screen_width) && height <= usable_extent(screen_height);
}

double largest_fitting(const std::function<bool(double)>& fits, double high, double low,
                       int steps) {
  if (fits(high)) return high;
  double good = low, bad = high;
  for (int i = 0; i < steps; ++i) {
    const double middle = (good + bad) / 2;
    (fits(middle) ? good : bad) = middle;
  }
  return good;
}

// Tk keeps a font by its description for as long as anything uses it, at the
// scaling it was first made with; once nothing uses it, the next use makes it
// anew at the current scaling.
void set_scaling(TkWindow& window, double scaling) {
  std::vector<std::string> widgets;
  collect_widgets(window, ".", widgets);
  std::vector<FontUser> users = font_users(window, widgets);
  auto set_font = [&window](const FontUser& user, const Obj& font) {
    std::vector<Obj> words = user.configure;
    words.push_back(font);
    window.call(words);
  };
  for (const FontUser& user : users) set_font(user, "TkFixedFont");
  window.call({"tk", "scaling", Obj::real(scaling)});
  for (const FontUser& user : users) set_font(user, user.font);
  apply_point_sizes(window, widgets);
  draw_indicators(window);
  window.call({"update", "idletasks"});
}

double fit_scaling(TkWindow& window, const std::function<void()>& lay_out) {
  window.call({"update", "idletasks"});
  const long screen_width = number(window, "screenwidth");
  const long screen_height = number(window, "screenheight");
  const double start = window.call({"tk", "scaling"}).as_double().value_or(tk_scaling);
  double current = start;
  auto fits = [&](double scaling) {
    if (scaling != current) set_scaling(window, scaling);
    current = scaling;
    if (lay_out) {
      lay_out();
      window.call({"update", "idletasks"});
    }
    return fits_screen(number(window, "reqwidth"), number(window, "reqheight"), screen_width,
                       screen_height);
  };
  const double chosen = largest_fitting(fits, start, lowest_scaling, search_steps);
  if (chosen != current) {
    set_scaling(window, chosen);
    if (lay_out) lay_out();
  }
  return chosen;
}

std::optional<settings::Geometry> parse_geometry(std::string_view text) {
  // Reads an optionally signed decimal number at `at`, moving past it.
  auto number = [&text](std::size_t& at, bool sign) -> std::optional<long> {
    bool negative = false;
    if (sign && at < text.size() && text[at] == '-') {
      negative = true;
      ++at;
    }
    const std::size_t start = at;
    long value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6) {
      value = value * 10 + (text[at++] - '0');
    }
    if (at == start || (at < text.size() && text[at] >= '0' && text[at] <= '9')) {
      return std::nullopt;
    }
    return negative ? -value : value;
  };
  std::size_t at = 0;
  auto width = number(at, false);
  if (!width || at >= text.size() || text[at++] != 'x') return std::nullopt;
  auto height = number(at, false);
  if (!height || at >= text.size() || text[at++] != '+') return std::nullopt;
  auto x = number(at, true);
  if (!x || at >= text.size() || text[at++] != '+') return std::nullopt;
  auto y = number(at, true);
  if (!y || at != text.size() || *width <= 0 || *height <= 0) return std::nullopt;
  return settings::Geometry{static_cast<int>(*width), static_cast<int>(*height),
                            static_cast<int>(*x), static_cast<int>(*y)};
}

std::string geometry_text(const settings::Geometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) +
         "+" + std::to_string(g.y);
}

bool lies_on_screen(const settings::Geometry& g, long screen_width, long screen_height) {
  // In 64 bits: a crafted file may hold any int, and long has 32 on Windows.
  const std::int64_t x = g.x, y = g.y, width = g.width, height = g.height;
  return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= screen_width &&
         y + height <= screen_height;
}

}  // namespace velmora::gui
