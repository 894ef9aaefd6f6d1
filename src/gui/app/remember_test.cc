// What Velmora remembers between runs, through the real window: started,
// driven and quit as the program does, with a scratch $HOME and
// $XDG_CONFIG_HOME; and what it does about the output folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gui/app/shaderGui.h"
#include "gui/app/guiTestFixture.h"
#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// Runs the real start and quit with XDG_CONFIG_HOME pointed at a scratch folder, so each test
// reads and writes its own settings.json and nothing outside it.
class Remember : public Gui {
 protected:
  void SetUp() override {
    // An address with no socket behind it, so any attempt to reach the session bus fails rather
    // than reaching the one the test runs under.
    platform::set_environment("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    // When the variable was unset, old_config_ stays empty, and TearDown sets it back to that.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_config_ = old;
    platform::set_environment("XDG_CONFIG_HOME", config_.path());
    settings_file_ = config_.path() + "/velmora/settings.json";
    start();
  }
  void TearDown() override {
    // The base TearDown runs first, while XDG_CONFIG_HOME still points at the scratch folder.
    Gui::TearDown();
    platform::set_environment("XDG_CONFIG_HOME", old_config_);
  }

  void start() {
    std::string error;
    // A fresh LoopState each time, so only the settings file carries anything from one run to the
    // next.
    state_ = LoopState{};
    window_ = start_shader_gui(error, state_);
    ASSERT_NE(window_, nullptr) << error;
    pump();
    // Every toplevel is destroyed, so each test starts with no pop-up over the main window.
    for (const auto& [path, title] : toplevels()) w().call({"destroy", path});  // About
    pump();
  }
  // Quits as the program does, then starts again.
  void restart() {
    // finish_shader_gui is the quit path that makes the last save; the window is only dropped
    // after it.
    finish_shader_gui(w(), state_);
    window_.reset();
    start();
  }

  std::vector<std::string> recent_labels() {
    const std::string menu = w().path(key_recent) + ".menu";
    std::vector<std::string> labels;
    // The menu's end index is its last entry, so the loop reads every label from 0 to it
    // inclusive.
    const long last = number({menu, "index", "end"});
    for (long i = 0; i <= last; ++i) {
      labels.push_back(w().call({menu, "entrycget", Obj::integer(i), "-label"}).str());
    }
    return labels;
  }

  // Runs `inside` while Tk's folder chooser, opened by `key`, waits; then
  // chooses `folder` in it (or cancels with an empty one).
  void choose_with(std::string_view key, const std::string& folder,
                   std::function<void()> inside = {}) {
    // The timer is set before invoke, because the chooser waits inside invoke and that wait is
    // what runs the timer.
    choose_in_chooser(folder, inside);
    invoke(key);
  }
  // The same for a chooser that something else opens next.
  void choose_in_chooser(const std::string& folder, std::function<void()> inside = {}) {
    const std::string dialog = ".__tk_choosedir";
    // Captures copies rather than references, since the command runs later from a timer, after
    // this function has returned.
    w().define_command("::test::choose", [this, dialog, folder, inside](const std::vector<Obj>&) {
      if (inside) inside();
      // An empty folder means cancel, leaving the chooser's result empty.
      if (folder.empty()) {
        w().call({dialog + ".contents.f2.cancel", "invoke"});
        return Obj();
      }
      w().call({dialog + ".contents.f2.ent", "delete", "0", "end"});
      w().call({dialog + ".contents.f2.ent", "insert", "0", folder});
      // The first OK moves the dialog into the typed folder, the second picks it.
      w().call({dialog + ".contents.f2.ok", "invoke"});
      w().call({dialog + ".contents.f2.ok", "invoke"});
      return Obj();
    });
    w().call({"after", "300", "::test::choose"});
  }

  // The button labelled `label` of the newest pop-up, or "".
  std::string popup_button(const std::string& label) {
    // The newest pop-up is the last toplevel listed; its buttons are the children of its .actions
    // frame.
    std::vector<std::pair<std::string, std::string>> tops = toplevels();
    if (tops.empty()) return "";
    const std::string row = tops.back().first + ".actions";
    if (w().call({"winfo", "exists", row}).str() != "1") return "";
    for (const Obj& button : w().call({"winfo", "children", row}).items()) {
      if (w().call({button, "cget", "-text"}).str() == label) return button.str();
    }
    return "";
  }

  // Two images listed and taken, and a name: ready for Generate.
  std::string ready_to_generate() {
    const std::string folder = folder_with({"a.jpg"});
    set_folder(folder);
    select(key_available, {0});
    invoke(key_add);
    set_shader("Oak");
    return folder;
  }

  // The hand-written one-image preset, with its image at `image`.
  static std::string one_image_preset(const std::string& image) {
    std::string text = read_file(std::string(VELMORA_SHADER_TESTDATA) + "/one_image.cbr");
    const std::string placeholder = "\"/F/a.jpg\"";
    // The quoted placeholder path is replaced by the real image path, so the text can be compared
    // byte for byte with what Generate writes.
    text.replace(text.find(placeholder), placeholder.size(), "\"" + image + "\"");
    return text;
  }

  // The output line as the user reads it, for Carrara's folder or `chosen`.
  // Carrara's folder with the tray it shows up in; a chosen one alone.
  static std::string line_for(const std::string& chosen = "") {
    // The default line also names the tray the preset appears in; a chosen folder is shown as its
    // path alone.
    if (!chosen.empty()) return "Output path: " + chosen;
    return "Output path: /Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"
           "   --> Browser tray->Shaders->My Shaders";
  }

  testing::TempDir config_;
  std::string old_config_;
  std::string settings_file_;
};

TEST_F(Remember, AFolderListedIsThereAfterARestart) {
  EXPECT_EQ(recent_labels(), std::vector<std::string>{"No recent folders"});
  const std::string folder = folder_with({"b.png", "a.png"});
  set_folder(folder);
  w().call({w().path(key_sort), "invoke"});
  pump();
  restart();

  EXPECT_EQ(w().get_var(folder_var), "");  // the field starts empty all the same
  EXPECT_EQ(recent_labels(), std::vector<std::string>{folder});
  EXPECT_EQ(w().get_var(sort_var), "1");
  std::string opened_in;
  // Browse is cancelled once the dialog's selectPath has been read, which shows the chooser opened
  // in the remembered folder.
  choose_with(key_browse, "", [&] {
    opened_in = w().call({"set", "::tk::dialog::file::__tk_choosedir(selectPath)"}).str();
  });
  EXPECT_EQ(opened_in, folder);
  // Picking it is typing it; "Sort by name" holds.
  w().call({w().path(key_recent) + ".menu", "invoke", "0"});
  pump();
  EXPECT_EQ(w().get_var(folder_var), folder);
  // Made as b then a but listed a, b, because sort_by_name came back after the restart.
  EXPECT_EQ(shown(key_available), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(Remember, AnyCaseIsThereAfterARestart) {
  const std::string folder = folder_with({"A.JPG", "d.jpg"});
  EXPECT_EQ(w().get_var(any_case_var), "0");
  invoke(key_any_case);
  restart();
  EXPECT_EQ(w().get_var(any_case_var), "1");
  // The key is searched for in the file's text, so the value was written to disk and not only held
  // in memory.
  EXPECT_NE(read_file(settings_file_).find("\"any_case\": true"), std::string::npos);
  set_folder(folder);
  std::vector<std::string> listed = shown(key_available);
  std::sort(listed.begin(), listed.end());
  // Only with any case on is A.JPG listed beside d.jpg; once it is off, only d.jpg matches.
  EXPECT_EQ(listed, (std::vector<std::string>{"A.JPG", "d.jpg"}));

  invoke(key_any_case);
  restart();
  EXPECT_EQ(w().get_var(any_case_var), "0");
  set_folder(folder);
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"d.jpg"});
}

TEST_F(Remember, NothingIsWrittenWhileNothingChanged) {
  // A restart with nothing changed makes no file at all.
  restart();
  EXPECT_FALSE(std::filesystem::exists(settings_file_));
  set_folder(folder_with({"a.png"}));
  restart();
  ASSERT_TRUE(std::filesystem::exists(settings_file_));
  const auto written = std::filesystem::last_write_time(settings_file_);
  // The image goes but the folder stays, so what is remembered is the same and the file's write
  // time must not move.
  std::filesystem::remove(images_ / "a.png");
  restart();  // the same folder is listed again: nothing new
  EXPECT_EQ(std::filesystem::last_write_time(settings_file_), written);
}

TEST_F(Remember, AGoneFolderIsGreyedThenDropped) {
  const std::string gone = images_ / "gone";
  std::filesystem::create_directory(gone);
  write_file(gone + "/g.png", "img");
  set_folder(gone);
  set_folder(folder_with({"a.png"}));
  select(key_available, {0});
  invoke(key_add);  // remembered: images were taken from it
  // Listed last, it comes first in the recent order checked after the next start.
  set_folder(gone);
  finish_shader_gui(w(), state_);  // quit with it listed
  window_.reset();
  // Deleted while the program is down, so the next start finds a remembered folder that no longer
  // exists.
  std::filesystem::remove_all(gone);
  start();
  const std::string menu = w().path(key_recent) + ".menu";
  ASSERT_EQ(recent_labels(), (std::vector<std::string>{gone, images_.path()}));
  // A gone folder still shows for this run, greyed out so it cannot be picked.
  EXPECT_EQ(w().call({menu, "entrycget", "0", "-state"}).str(), "disabled");
  EXPECT_EQ(w().call({menu, "entrycget", "1", "-state"}).str(), "normal");
  // The quit inside restart saves even though nothing changed, and that save drops the gone
  // folder.
  restart();
  EXPECT_EQ(recent_labels(), std::vector<std::string>{images_.path()});
}

TEST_F(Remember, ADamagedSettingsFileGivesTheDefaults) {
  const std::string good = std::string("{\"version\": 1, \"sort_by_name\": true, ") +
                           "\"recent_folders\": [\"" + images_.path() + "\"]}";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"truncated", [&](const std::string& f) { write_file(f, good.substr(0, 30)); }},
      {"not JSON", [](const std::string& f) { write_file(f, "sort_by_name = yes\n"); }},
      {"a JSON array", [](const std::string& f) { write_file(f, "[1, 2, 3]\n"); }},
      {"huge",
       [&](const std::string& f) { write_file(f, good + std::string(3 << 20, ' ')); }},
      {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
      {"no read permission",
       [&](const std::string& f) {
         write_file(f, good);
         ::chmod(f.c_str(), 0);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "no read permission" && ::geteuid() == 0) continue;  // root reads it
    // Each case quits the previous run, then builds the config folder afresh, so no file from one
    // case leaks into the next.
    finish_shader_gui(w(), state_);
    window_.reset();
    std::filesystem::remove_all(config_.path() + "/velmora");
    std::filesystem::create_directories(config_.path() + "/velmora");
    c.make(settings_file_);
    start();
    EXPECT_EQ(recent_labels(), std::vector<std::string>{"No recent folders"}) << c.what;
    EXPECT_EQ(w().get_var(sort_var), "0") << c.what;
    EXPECT_EQ(get(key_output, "-text"), line_for()) << c.what;
    // A damaged file brings up no pop-up about it.
    EXPECT_TRUE(toplevels().empty()) << c.what;
    // Left as it is, even once there is something to remember.
    const bool a_file = std::filesystem::is_regular_file(settings_file_);
    const std::string before = a_file ? read_file(settings_file_) : "";
    set_folder(folder_with({"a.png"}));
    finish_shader_gui(w(), state_);
    if (a_file) {
      EXPECT_EQ(read_file(settings_file_), before) << c.what;
    }
    // True only in the folder case, where the directory must still be there after the quit.
    EXPECT_EQ(std::filesystem::is_directory(settings_file_), !a_file) << c.what;
  }
}

// With no place remembered, or one off every screen, the window opens in
// the middle of the screen.
TEST_F(Remember, AFirstStartIsCentred) {
  // The first pass uses the start SetUp made, with no file; the second writes a place far left of
  // any screen.
  for (bool off_screen : {false, true}) {
    SCOPED_TRACE(off_screen);
    if (off_screen) {
      finish_shader_gui(w(), state_);
      window_.reset();
      std::filesystem::create_directories(config_.path() + "/velmora");
      write_file(settings_file_, "{\"version\": 1, \"window\": {\"width\": 900, \"height\": "
                                 "700, \"x\": -5000, \"y\": 30}}");
      start();
    }
    w().call({"update"});
    const long left = number({"winfo", "rootx", "."}), top = number({"winfo", "rooty", "."});
    const long right = number({"winfo", "screenwidth", "."}) - left - number({"winfo", "width", "."});
    const long bottom =
        number({"winfo", "screenheight", "."}) - top - number({"winfo", "height", "."});
    // Centred means the margins on opposite sides match within 2 pixels: a left of 300 and a right
    // of 301 pass.
    EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 2) << top << " " << bottom;
  }
}

TEST_F(Remember, APlaceOffEveryScreenIsIgnored) {
  const long screen_w = number({"winfo", "screenwidth", "."});
  const long width = number({"winfo", "width", "."}), height = number({"winfo", "height", "."});
  struct Case {
    long x, y;
    bool restored;
  } cases[] = {{40, 30, true}, {screen_w + 100, 30, false}, {-5000, 30, false}};
  for (const Case& c : cases) {
    finish_shader_gui(w(), state_);
    window_.reset();
    std::filesystem::create_directories(config_.path() + "/velmora");
    // The width is 20 more than the window's own, so a restored size can be told from the default
    // one.
    write_file(settings_file_, "{\"version\": 1, \"window\": {\"width\": " +
                                   std::to_string(width + 20) +
                                   ", \"height\": " + std::to_string(height) +
                                   ", \"x\": " + std::to_string(c.x) +
                                   ", \"y\": " + std::to_string(c.y) + "}}");
    start();
    // wm geometry reads WxH+X+Y; its +X+Y part is searched for, as +40+30 in the first case.
    const std::string place = "+" + std::to_string(c.x) + "+" + std::to_string(c.y);
    const std::string geometry = w().call({"wm", "geometry", "."}).str();
    EXPECT_EQ(geometry.find(place) != std::string::npos, c.restored) << geometry << " x " << c.x;
    if (c.restored) {
      EXPECT_EQ(number({"winfo", "width", "."}), width + 20);
    }
  }
}

TEST_F(Remember, CreateItMakesCarrarasFolderAndWrites) {
  // With the Documents folder gone, the default output folder is missing and Generate asks before
  // writing.
  std::filesystem::remove_all(home_.home() + "/Documents");
  const std::string folder = ready_to_generate();
  invoke(key_generate);
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  std::string said = popup_text("Velmora");
  std::replace(said.begin(), said.end(), '\n', ' ');  // wrapped
  std::string folder_shown = home_.output();
  // pop_back drops the trailing slash of home_.output(), since the message names the folder
  // without it.
  folder_shown.pop_back();
  EXPECT_EQ(said, "The output folder \"" + folder_shown +
                      "\" does not exist. Create it makes it and saves the shader in it; "
                      "Choose\u2026 saves the shader in another folder.");
  const std::string create = popup_button("Create it");
  ASSERT_NE(create, "");
  EXPECT_NE(popup_button("Choose\u2026"), "");
  w().call({create, "invoke"});
  pump();
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(read_file(home_.output() + home_.presets()[0]), one_image_preset(folder + "/a.jpg"));
  EXPECT_EQ(get(key_generate, "-text"), "Done");
  EXPECT_TRUE(toplevels().empty());
}

TEST_F(Remember, ClosingTheMessageWritesNothingAndAFileInTheWayIsNamed) {
  std::filesystem::remove_all(home_.home() + "/Documents");
  ready_to_generate();
  invoke(key_generate);
  // Closing the pop-up with its close button must write nothing and make no folder.
  for (const auto& [path, title] : toplevels()) w().call({path + ".close", "invoke"});
  pump();
  EXPECT_FALSE(std::filesystem::exists(home_.home() + "/Documents"));
  // A file where a folder of the path should be.
  std::filesystem::create_directories(home_.home() + "/Documents/DAZ 3D");
  // A regular file where a folder of the default output path belongs, so Create it fails and the
  // message names that file.
  write_file(home_.home() + "/Documents/DAZ 3D/Carrara 8.5", "not a folder");
  invoke(key_generate);
  w().call({popup_button("Create it"), "invoke"});
  pump();
  std::string text = popup_text("Velmora");
  std::replace(text.begin(), text.end(), '\n', ' ');  // wrapped
  EXPECT_NE(text.find("Carrara 8.5\" is not a folder"), std::string::npos) << text;
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
}

TEST_F(Remember, ChangeAndChooseWriteIntoTheChosenFolder) {
  // Brackets and a dollar sign in the name check that the chosen path reaches Tcl as plain text.
  const std::string chosen = images_ / "My out [x] $y";
  std::filesystem::create_directory(chosen);
  const std::string folder = ready_to_generate();
  choose_with(key_output_change, chosen);
  EXPECT_EQ(get(key_output, "-text"), line_for(chosen));
  // The button that goes back to the default is gridded only while a chosen folder is in use.
  EXPECT_EQ(w().call({"winfo", "manager", w().path(key_output_default)}).str(), "grid");
  invoke(key_generate);
  std::string said;
  // One preset in the chosen folder and none in the default one.
  EXPECT_EQ(testing::list_dir(chosen).size(), 1u);
  EXPECT_TRUE(home_.presets().empty());
  invoke(key_reset);

  // A chosen folder that is gone: no "Create it" (it may be a drive taken
  // out), but "Choose…", which then writes.
  std::filesystem::remove_all(chosen);
  const std::string other = images_ / "other";
  std::filesystem::create_directory(other);
  // The listing still shows a.jpg, so it is picked again for a second shader.
  select(key_available, {0});
  invoke(key_add);
  set_shader("Elm");
  invoke(key_generate);
  EXPECT_EQ(popup_button("Create it"), "");
  said = popup_text("Velmora");
  std::replace(said.begin(), said.end(), '\n', ' ');
  EXPECT_NE(said.find("does not exist. Choose\u2026 saves the shader in another folder."),
            std::string::npos)
      << said;
  const std::string choose = popup_button("Choose\u2026");
  ASSERT_NE(choose, "");
  // The timer is set before Choose… is invoked, because the chooser it opens waits inside that
  // invoke.
  choose_in_chooser(other);
  w().call({choose, "invoke"});
  pump();
  pump();
  ASSERT_EQ(testing::list_dir(other).size(), 1u);
  EXPECT_EQ(read_file(other + "/" + testing::list_dir(other)[0]),
            one_image_preset(folder + "/a.jpg"));
  EXPECT_FALSE(std::filesystem::exists(chosen));  // never made

  // Remembered, then let go.
  restart();
  // The chosen folder survives a restart; the default button puts back the default line and
  // ungrids itself, and that too survives a restart.
  EXPECT_EQ(get(key_output, "-text"), line_for(other));
  invoke(key_output_default);
  EXPECT_EQ(get(key_output, "-text"), line_for());
  EXPECT_EQ(w().call({"winfo", "manager", w().path(key_output_default)}).str(), "");
  restart();
  EXPECT_EQ(get(key_output, "-text"), line_for());
}

TEST_F(Remember, ShowStartsTheFileManagerWithTheFolderAndResetHidesIt) {
  // A stand-in for xdg-open, first on PATH: no session bus here.
  testing::TempDir bin;
  const std::string log = bin.path() + "/args";
  // The script writes each argument on its own line to args.tmp and then renames it to args, so
  // the test never reads a half-written file.
  write_file(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                   log + ".tmp\"\nmv \"" + log + ".tmp\" \"" + log + "\"\n");
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Placed first on PATH, so this script is the xdg-open that is found.
  platform::set_environment("PATH", bin.path() + ":" + old_path);

  ready_to_generate();
  EXPECT_EQ(w().call({"winfo", "manager", w().path(key_show)}).str(), "");
  invoke(key_generate);
  EXPECT_EQ(w().call({"winfo", "manager", w().path(key_show)}).str(), "grid");
  invoke(key_show);
  EXPECT_TRUE(pump_until([&] { return std::filesystem::exists(log); }));
  std::string folder = home_.output();
  // The trailing slash is dropped: the folder is passed without it.
  folder.pop_back();
  EXPECT_EQ(read_file(log), folder + "\n");
  EXPECT_TRUE(toplevels().empty());
  invoke(key_reset);
  EXPECT_EQ(w().call({"winfo", "manager", w().path(key_show)}).str(), "");

  // No file manager at all: said so.
  platform::set_environment("PATH", bin.path());
  std::filesystem::remove(bin / "xdg-open");
  select(key_available, {0});
  invoke(key_add);
  set_shader("Ash");
  invoke(key_generate);
  invoke(key_show);
  EXPECT_TRUE(pump_until([&] { return !toplevels().empty(); }));
  EXPECT_EQ(popup_text("Velmora"), "No file manager found: xdg-open is not installed");
  // PATH goes back to what it was for the tests that follow.
  platform::set_environment("PATH", old_path);
}

}  // namespace
}  // namespace velmora::gui
