// The window test fixture: a real Tk window under a real (virtual) display,
// a scratch $HOME with its shader folder, and helpers that drive the widgets.
#ifndef VELMORA_GUI_GUITESTFIXTURE_H_
#define VELMORA_GUI_GUITESTFIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/app/shaderGui.h"
#include "gui/output/generate.h"
#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {

using testing::read_file;
using testing::ScratchHome;
using testing::TempDir;
using testing::write_file;

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    // No desktop portal: Browse opens Tk's chooser, which the tests drive.
    platform::set_environment("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    std::string error;
    window_ = TkWindow::create(error);
    ASSERT_NE(window_, nullptr) << "no display? " << error;
    build_window(*window_);
    pump();
  }
  void TearDown() override {
    if (window_) {
      EXPECT_TRUE(window_->background_errors().empty());
    }
    EXPECT_TRUE(state_.unknownEvents.empty()) << "an event no handler knows was raised";
  }

  TkWindow& w() { return *window_; }
  // Handles what is pending; false once the loop would have ended. A preset
  // being written, or the output folder being made, is waited for as a user
  // waits for Done: these tests check what it leads to. (Whether the window
  // answers meanwhile is the slow-disk test's, on the real program.)
  bool pump() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Noting which event ended the loop, for pump_until.
    auto handle = [&] { return handle_pending(w(), state_, &loop_ended_by_); };
    bool open = handle();
    while (open && disk_work_pending(state_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      open = handle();
    }
    return open;
  }
  std::string get(std::string_view key, const char* option) {
    return w().call({w().path(key), "cget", option}).str();
  }
  void invoke(std::string_view key) {
    w().call({w().path(key), "invoke"});
    pump();
  }
  void set_folder(const std::string& text) {
    w().set_var(folder_var, text);
    pump();
  }
  void set_shader(const std::string& text) { w().set_var(shader_var, text); }
  // Runs the loop until `done` holds or `limit` has passed; returns `done()`.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    bool held = false;
    while (!(held = done()) && std::chrono::steady_clock::now() < deadline) {
      if (!pump()) {
        // Said with what may have sent it: the keys' target, the pointer,
        // and any other program on the shared display.
        if (!done()) {
          const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
          auto said = [&](const std::vector<Obj>& words) {
            try {
              return w().call(words).str();
            } catch (const TclError& e) {
              return std::string("(") + e.what() + ")";
            }
          };
          std::string where = "the main window is gone";
          if (w().is_open()) {
            std::vector<Obj> xy;
            try {
              xy = w().call({"winfo", "pointerxy", "."}).items();
            } catch (const TclError&) {
            }
            where = "focus " + said({"focus", "-displayof", "."});
            if (xy.size() == 2) {
              where += ", pointer at " + xy[0].str() + "," + xy[1].str() + " over " +
                       said({"winfo", "containing", xy[0], xy[1]});
            }
            where += ", programs on the display: " + said({"winfo", "interps"});
          }
          ADD_FAILURE() << "the loop ended on \"" << loop_ended_by_ << "\" after " << ms
                        << " ms, before what was waited for (" << where << ")";
        }
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(2000));
    }
    const bool holds = done();
    // A count of files that includes one being published, say.
    if (held && !holds) ADD_FAILURE() << "what was waited for held, then no longer did";
    return holds;
  }
  // Types `text` into the folder field one character at a time.
  void type_folder(const std::string& text) {
    for (char c : text) {
      w().call({w().path(key_folder), "insert", "end", std::string(1, c)});
      pump();
    }
  }
  std::vector<std::string> shown(std::string_view key) {
    Obj items = w().call({w().path(key), "get", "0", "end"});
    std::vector<std::string> out;
    for (Tcl_Obj* item : items.elements()) out.push_back(utf8_of(item));
    return out;
  }
  std::string selection(std::string_view key) {
    return w().call({w().path(key), "curselection"}).str();
  }
  void select(std::string_view key, std::initializer_list<int> indices) {
    for (int i : indices) w().call({w().path(key), "selection", "set", Obj::integer(i)});
  }
  // The open pop-ups as (path, title), oldest first.
  std::vector<std::pair<std::string, std::string>> toplevels() {
    std::vector<std::pair<std::string, std::string>> found;
    Obj children = w().call({"winfo", "children", "."});
    for (Tcl_Obj* child : children.elements()) {
      std::string path = utf8_of(child);
      if (w().call({"winfo", "class", path}).str() == "Toplevel") {
        found.emplace_back(path, w().call({"wm", "title", path}).str());
      }
    }
    return found;
  }
  std::vector<std::string> popups() {
    std::vector<std::string> titles;
    for (const auto& top : toplevels()) titles.push_back(top.second);
    return titles;
  }
  // The text of the oldest pop-up titled `title`, or "".
  std::string popup_text(const std::string& title) {
    for (const auto& [path, t] : toplevels()) {
      if (t == title) return w().call({path + ".text", "cget", "-text"}).str();
    }
    return "";
  }
  // The WCAG contrast ratio of two Tk colours, from their red, green and
  // blue as the display gives them.
  double contrast(const std::string& a, const std::string& b) {
    auto luminance = [&](const std::string& colour) {
      std::vector<Obj> rgb = w().call({"winfo", "rgb", ".", colour}).items();
      double channel[3];
      for (int i = 0; i < 3; ++i) {
        double c = static_cast<double>(*rgb[i].as_integer()) / 65535.0;
        channel[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      }
      return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  }
  long number(const std::vector<Obj>& words) { return w().call(words).as_integer().value_or(-1); }
  // Whether press() can reach the window: through xdotool, or on Windows,
  // where no X tool reaches a Windows program, through Tk.
  bool can_press_keys() {
    return on_windows() || std::system("command -v xdotool >/dev/null") == 0;
  }
  bool on_windows() { return w().call({"tk", "windowingsystem"}).str() == "win32"; }
  // Key presses in xdotool's words ("ctrl+z", "BackSpace", "E l m"), to
  // whichever window has the focus, then the events they raised are handled.
  // Real ones through the X server; on Windows, Tk's own key events, press
  // and release, which reach the bindings as a key does but not the
  // system's own handling of keys (such as Alt's menu mode).
  void press(const std::string& keys) {
    w().call({"update"});
    if (on_windows()) {
      std::size_t from = 0;
      while (from < keys.size()) {
        std::size_t end = keys.find(' ', from);
        if (end == std::string::npos) end = keys.size();
        if (end > from) press_through_tk(keys.substr(from, end - from));
        from = end + 1;
      }
    } else {
      const std::string command = "xdotool key --delay 40 " + keys;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (int i = 0; i < 20; ++i) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // One key ("ctrl+shift+z") as Tk events to the focus, with the keysym a
  // keyboard gives: Shift makes a letter upper-case.
  void press_through_tk(std::string key) {
    std::string modifiers;
    bool shift = false;
    for (std::size_t plus = key.find('+'); plus != std::string::npos; plus = key.find('+')) {
      const std::string modifier = key.substr(0, plus);
      key.erase(0, plus + 1);
      if (modifier == "ctrl") modifiers += "Control-";
      if (modifier == "alt") modifiers += "Alt-";
      if (modifier == "shift") {
        modifiers += "Shift-";
        shift = true;
      }
    }
    if (shift && key.size() == 1) key[0] = static_cast<char>(std::toupper(key[0]));
    Obj target = w().call({"focus"});
    if (target.str().empty()) target = w().call({"focus", "-lastfor", "."});
    for (const char* kind : {"KeyPress-", "KeyRelease-"}) {
      w().call({"event", "generate", target, "<" + modifiers + kind + key + ">"});
      w().call({"update"});
    }
  }
  // A folder holding image files with these names, in creation order.
  std::string folder_with(const std::vector<std::string>& names) {
    for (const std::string& name : names) write_file(images_ / name, "img");
    return images_.path();
  }

  ScratchHome home_;
  TempDir images_;
  std::unique_ptr<TkWindow> window_;
  LoopState state_;
  // The event that last ended the loop (a close, Quit, a session's end).
  std::string loop_ended_by_;
};

}  // namespace velmora::gui

#endif  // VELMORA_GUI_GUITESTFIXTURE_H_
