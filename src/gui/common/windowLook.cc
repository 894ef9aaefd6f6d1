#include "gui/common/windowLook.h"

#include <algorithm>
#include <string>

#include "gui/common/screenFit.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

constexpr const char* resized_cmd = "::velmora::resized";
// The output line's padding on either side, in pixels.
constexpr long output_margin = 12;
// Never shown: the output line's text in its Done look, to measure.
constexpr const char* done_measure = ".outputmeasure";

// The output line wraps within a window `width` pixels wide.
void wrap_output_line(TkWindow& window, long width) {
  // The buttons beside the line keep their room.
  long beside = 0;
  for (std::string_view key : {key_output_change, key_output_default}) {
    const std::string& button = window.path(key);
    if (window.call({"winfo", "manager", button}).str().empty()) continue;
    beside += window.call({"winfo", "reqwidth", button}).as_integer().value_or(0) + output_margin;
  }
  window.call({window.path(key_output), "configure", "-wraplength",
               Obj::integer(std::max(1L, width - output_margin - beside))});
  reserve_done_room(window);
}

// "winfo `what` ." as a number.
long main_window_number(TkWindow& window, const char* what) {
  return window.call({"winfo", what, "."}).as_integer().value_or(0);
}

}  // namespace

void reserve_done_room(TkWindow& window) {
  const std::string& line = window.path(key_output);
  if (window.call({"winfo", "exists", done_measure}).str() != "1") {
    window.call({"label", done_measure, "-font", done_font});
  }
  // Unwrapped, the line is as wide as its text, and so its row.
  long wrap = window.call({line, "cget", "-wraplength"}).as_integer().value_or(0);
  if (wrap <= 0) wrap = window.call({"winfo", "reqwidth", line}).as_integer().value_or(1);
  std::vector<Obj> same = {done_measure,  "configure",
                           "-text",       window.call({line, "cget", "-text"}),
                           "-wraplength", Obj::integer(wrap)};
  for (const char* option : {"-padx", "-pady", "-borderwidth", "-highlightthickness"}) {
    same.push_back(option);
    same.push_back(window.call({line, "cget", option}));
  }
  window.call(same);
  window.call({"grid", "rowconfigure", ".outputrow", "0", "-minsize",
               window.call({"winfo", "reqheight", done_measure})});
}

void keep_window_size(TkWindow& window) {
  auto number = [&window](const char* what) { return main_window_number(window, what); };
  const long width = fit_to_screen(number("reqwidth"), number("reqheight"), number("screenwidth"),
                                   number("screenheight"))
                         .first;
  // Wrapped at that width, the line and the room kept for its Done look may
  // take another line.
  wrap_output_line(window, width);
  window.call({"update", "idletasks"});
  const long height = fit_to_screen(number("reqwidth"), number("reqheight"), number("screenwidth"),
                                    number("screenheight"))
                          .second;
  // Smaller than its natural size, the window would cut its elements; a
  // screen too small even for the lowest scaling still gets all of it.
  window.call({"wm", "minsize", ".", Obj::integer(width), Obj::integer(height)});
  window.call({"wm", "geometry", ".", std::to_string(width) + "x" + std::to_string(height)});
  window.define_command(resized_cmd, [&window](const std::vector<Obj>& args) {
    // <Configure> of "." reaches this binding for every child as well.
    if (args.size() == 2 && args[0].str() == ".") {
      wrap_output_line(window, args[1].as_integer().value_or(0));
    }
    return Obj();
  });
  window.call({"bind", ".", "<Configure>", Obj::list({resized_cmd, "%W", "%w"})});
}

void set_look(TkWindow& window) {
  const Theme& t = dark_blue_3;
  const double system = window.call({"tk", "scaling"}).as_double().value_or(tk_scaling);
  const std::string windowing = window.call({"tk", "windowingsystem"}).str();
  window.call({"tk", "scaling", Obj::real(base_scaling(windowing, system))});
  const std::vector<std::pair<const char*, std::string_view>> options = {
      {"*Font", default_font},
      {"*Background", t.background},
      {"*Foreground", t.text},
      {"*activeBackground", t.background},
      {"*activeForeground", t.text},
      {"*highlightBackground", t.background},
      {"*Entry.Background", t.input_background},
      {"*Entry.Foreground", t.input_text},
      {"*Entry.insertBackground", t.input_text},
      {"*Listbox.Background", t.input_background},
      {"*Listbox.Foreground", t.input_text},
      {"*Button.Background", t.button_background},
      {"*Button.Foreground", t.button_text},
      {"*Button.activeBackground", t.text},
      {"*Button.activeForeground", t.button_background},
      {"*Button.disabledForeground", "#9aa6b8"},
      {"*Scrollbar.troughColor", t.input_background},
      {"*selectBackground", t.button_background},
      {"*selectForeground", t.button_text},
      // The focus ring stands out from both the window's blue and the
      // element's own colour: white by the dark buttons, black by the light
      // fields.
      {"*Button.highlightColor", focus_ring_buttons},
      {"*Checkbutton.highlightColor", focus_ring_buttons},
      {"*Entry.highlightColor", focus_ring_fields},
      {"*Listbox.highlightColor", focus_ring_fields},
      // Tk's own default under X11; under Windows it is 0, with no ring.
      {"*Button.highlightThickness", "1"},
      {"*Checkbutton.highlightThickness", "1"},
      {"*Entry.highlightThickness", "1"},
      {"*Listbox.highlightThickness", "1"},
      // Tk's own folder chooser takes the input colours, dark on light, for
      // everything in it; its list of folders has a white field of its own.
      {"*TkChooseDir*Background", t.input_background},
      {"*TkChooseDir*Foreground", t.input_text},
      {"*TkChooseDir*highlightBackground", t.input_background},
  };
  for (const auto& [pattern, value] : options) window.call({"option", "add", pattern, value});
  window.call({".", "configure", "-background", t.background});
}

std::pair<long, long> fit_to_screen(long width, long height, long screen_width,
                                    long screen_height) {
  return {std::min(width, usable_extent(screen_width)),
          std::min(height, usable_extent(screen_height))};
}

double base_scaling(std::string_view windowing_system, double system_scaling) {
  // Windows, told by the manifest that the program scales itself, gives Tk
  // the monitor's own scaling: a screen set to 200% gets bigger text.
  if (windowing_system == "win32") return std::max(tk_scaling, system_scaling);
  return tk_scaling;
}

void fit_output_line(TkWindow& window) {
  wrap_output_line(window, main_window_number(window, "width"));
}

bool restore_geometry(TkWindow& window, const settings::Geometry& g) {
  auto number = [&window](const char* what) { return main_window_number(window, what); };
  if (!lies_on_screen(g, number("screenwidth"), number("screenheight"))) return false;
  settings::Geometry place = g;
  const std::vector<Obj> least = window.call({"wm", "minsize", "."}).items();
  if (least.size() == 2) {
    place.width = std::max<int>(place.width, static_cast<int>(least[0].as_integer().value_or(0)));
    place.height = std::max<int>(place.height, static_cast<int>(least[1].as_integer().value_or(0)));
  }
  window.call({"wm", "geometry", ".", geometry_text(place)});
  return true;
}

void centre_window(TkWindow& window) {
  auto number = [&window](const char* what) { return main_window_number(window, what); };
  // The size asked for: on Windows the window may not yet have been given
  // it when this runs.
  const long width = std::max(number("width"), number("reqwidth"));
  const long height = std::max(number("height"), number("reqheight"));
  const long x = std::max(0L, (number("screenwidth") - width) / 2);
  const long y = std::max(0L, (number("screenheight") - height) / 2);
  window.call({"wm", "geometry", ".", "+" + std::to_string(x) + "+" + std::to_string(y)});
}

std::string window_geometry(TkWindow& window) {
  return window.call({"wm", "geometry", "."}).str();
}

}  // namespace velmora::gui
