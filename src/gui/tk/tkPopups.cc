// Pop-ups: made whole or not at all, placed on the screen, and giving the
// keyboard focus back when they close.
#include <algorithm>
#include <string>

#include "gui/tk/tkInternals.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

using internal::close_popup_cmd;
using internal::popup_closed_cmd;
using internal::refocus_cmd;

void TkWindow::define_popup_commands() {
  define_command(popup_closed_cmd, [this](const std::vector<Obj>& args) {
    if (args.empty() || !is_open()) return Obj();
    // <Destroy> reaches the toplevel's binding for every child too.
    const std::string top = args[0].str();
    auto it = popup_timers_.find(top);
    if (it == popup_timers_.end()) return Obj();
    if (it->second.get() != nullptr) try_call({"after", "cancel", it->second});
    popup_timers_.erase(it);
    // Typing goes on where it was, without a click; but a pop-up that closes
    // by its timer while the user works elsewhere takes nothing from them.
    // Tk moves the focus off the dead pop-up only after this, hence "after
    // idle".
    // The focus goes back to the window the pop-up was opened from, which
    // need not be the main one.
    std::string back;
    if (auto from = popup_return_.find(top); from != popup_return_.end()) {
      back = from->second;
      popup_return_.erase(from);
    }
    if (popups_with_focus_.erase(top) != 0) {
      if (back.empty() || back == top || back.rfind(top + ".", 0) == 0 ||
          call({"winfo", "exists", back}).str() != "1") {
        back = call({"focus", "-lastfor", "."}).str();
      }
      if (!back.empty() && back != ".") try_call({"after", "idle", Obj::list({refocus_cmd, back})});
    }
    return Obj();
  });
  define_command(close_popup_cmd, [this](const std::vector<Obj>& args) {
    if (args.empty() || args.size() > 2) throw TclError("usage: close_popup toplevel ?key?");
    const std::string top = args[0].str();
    const std::string focused = call({"focus"}).str();
    if (focused == top || focused.rfind(top + ".", 0) == 0) popups_with_focus_.insert(top);
    call({"destroy", top});
    if (args.size() == 2) raise(args[1].str());
    return Obj();
  });
  define_command(refocus_cmd, [this](const std::vector<Obj>& args) {
    if (args.size() == 1 && call({"winfo", "exists", args[0]}).str() == "1") {
      call({"focus", "-force", args[0]});
    }
    return Obj();
  });
}

std::string TkWindow::popup(std::string_view title, std::string_view text, long close_after_ms,
                            const std::vector<PopupButton>& buttons) {
  std::string top = ".popup" + std::to_string(++popups_made_);
  call({"toplevel", top, "-borderwidth", "2", "-relief", "ridge"});
  try {
    build_popup(top, title, text, close_after_ms, buttons);
  } catch (...) {
    // No pop-up without its Close button: all of it goes.
    try_call({"destroy", top});
    throw;
  }
  return top;
}

void TkWindow::build_popup(const std::string& top, std::string_view title, std::string_view text,
                           long close_after_ms, const std::vector<PopupButton>& buttons) {
  call({"wm", "title", top, title});
  call({"wm", "transient", top, "."});
  call({"label", top + ".text", "-text", text, "-justify", "left", "-anchor", "nw"});
  Obj close_script = Obj::list({"destroy", top});
  Obj closed_by_user = Obj::list({close_popup_cmd, top});
  call({"button", top + ".close", "-text", "Close", "-command", closed_by_user});
  call({"pack", top + ".text", "-padx", "16", "-pady", "12", "-fill", "both", "-expand", "1"});
  if (!buttons.empty()) {
    // Each closes the pop-up, then raises its event.
    const std::string row = top + ".actions";
    call({"frame", row});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const std::string button = row + ".b" + std::to_string(i);
      call({"button", button, "-text", buttons[i].label, "-command",
            Obj::list({close_popup_cmd, top, buttons[i].key})});
      call({"pack", button, "-side", "left", "-padx", "6"});
    }
    call({"pack", row, "-pady", "4"});
  }
  call({"pack", top + ".close", "-pady", "8"});
  call({"bind", top, "<Escape>", closed_by_user});
  place_popup(top);
  Obj timer;
  if (close_after_ms > 0) timer = call({"after", Obj::integer(close_after_ms), close_script});
  popup_timers_[top] = timer;
  call({"bind", top, "<Destroy>", Obj::list({popup_closed_cmd, "%W"})});
  popup_return_[top] = call({"focus"}).str();
  call({"focus", top + ".close"});
}

long TkWindow::number(const std::vector<Obj>& words) {
  return call(words).as_integer().value_or(0);
}

void TkWindow::place_popup(const std::string& top) {
  auto size = [this](const char* what, const std::string& path) {
    return number({"winfo", what, path});
  };
  call({"update", "idletasks"});
  const long screen_width = size("screenwidth", top), screen_height = size("screenheight", top);
  // A text wider than the screen is wrapped to fit, the wrap length taking
  // off what the pop-up has beside its text.
  long wrap = size("reqwidth", top + ".text");
  for (int i = 0; i < 3 && size("reqwidth", top) > screen_width; ++i) {
    wrap -= size("reqwidth", top) - screen_width;
    call({top + ".text", "configure", "-wraplength", Obj::integer(std::max(1L, wrap))});
    call({"update", "idletasks"});
  }
  Rect over{0, 0, screen_width, screen_height};
  if (call({"winfo", "ismapped", "."}).str() == "1") {
    over = {size("rootx", "."), size("rooty", "."), size("width", "."), size("height", ".")};
  }
  auto [x, y] = popup_position(over, size("reqwidth", top), size("reqheight", top), screen_width,
                               screen_height);
  call({"wm", "geometry", top, "+" + std::to_string(x) + "+" + std::to_string(y)});
}

std::pair<long, long> popup_position(const Rect& over, long width, long height,
                                     long screen_width, long screen_height) {
  auto centred = [](long start, long length, long size, long screen) {
    return std::clamp(start + (length - size) / 2, 0L, std::max(0L, screen - size));
  };
  return {centred(over.x, over.width, width, screen_width),
          centred(over.y, over.height, height, screen_height)};
}

}  // namespace velmora::gui
