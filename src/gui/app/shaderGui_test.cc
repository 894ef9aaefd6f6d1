// The real window under a real (virtual) display, driven through its widgets.
#include "gui/app/shaderGui.h"
#include "gui/app/guiTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/common/wrapText.h"
#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// Checks the window as start-up leaves it: its title, resizing both ways, a Tk scaling near 2.0,
// the mapped root window and a table of widget options.
TEST_F(Gui, TheWindowHasItsLayoutAndLook) {
  EXPECT_EQ(w().call({"wm", "title", "."}).str(), "Velmora");
  EXPECT_EQ(w().call({"wm", "resizable", "."}).str(), "1 1");
  EXPECT_NEAR(std::stod(w().call({"tk", "scaling"}).str()), 2.0, 0.01);
  EXPECT_EQ(w().call({"winfo", "ismapped", "."}).str(), "1");
  const struct {
    std::string_view key;
    const char* option;
    const char* value;
  } cases[] = {
      {key_folder, "-width", "62"},
      {key_browse, "-text", "Browse"},
      {key_available, "-width", "35"},
      {key_available, "-height", "11"},
      {key_available, "-selectmode", "multiple"},
      {key_add, "-text", ">>"},
      {key_selected, "-width", "35"},
      {key_selected, "-height", "11"},
      {key_selected, "-selectmode", "multiple"},
      {key_remove, "-text", "Remove"},
      {key_remove_all, "-text", "Remove All"},
      {key_shader, "-width", "62"},
      {key_output, "-font", "Verdana 10"},
      {key_output, "-text",
       "Output path: /Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"
       "   --> Browser tray->Shaders->My Shaders"},
      {key_generate, "-text", "Generate"},
      {key_generate, "-state", "normal"},
      {key_reset, "-text", "Reset"},
      {key_help, "-text", "Help"},
      {key_about, "-text", "About"},
      {key_quit, "-text", "Quit"},
  };
  // The streamed key and option name identify which pair failed.
  for (const auto& c : cases) EXPECT_EQ(get(c.key, c.option), c.value) << c.key << c.option;
  EXPECT_EQ(w().call({".heading", "cget", "-font"}).str(), "Verdana 18");
  EXPECT_EQ(w().call({".heading", "cget", "-text"}).str(), "Velmora");
  EXPECT_EQ(w().call({"option", "get", ".folderlabel", "font", "Font"}).str(), "Verdana 14");
  EXPECT_EQ(w().call({".", "cget", "-background"}).str(), dark_blue_3.background);
  EXPECT_EQ(w().call({"winfo", "exists", ".lists.inscroll"}).str(), "1");
  // Both list boxes are empty before any folder has been listed.
  EXPECT_TRUE(shown(key_available).empty());
  EXPECT_TRUE(shown(key_selected).empty());
}

// Generate moves the window into Done, with a disabled button and a restyled output line; Reset
// brings back the ready look and empties the name and the selected list, but keeps the folder and
// its listing.
TEST_F(Gui, GenerateWritesThenResetBringsBackReady) {
  const std::string folder = folder_with({"a.jpg", "b.png"});
  set_folder(folder);
  select(key_available, {0});
  invoke(key_add);
  set_shader("Oak");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(home_.presets()[0].substr(0, 4), "Oak-");
  EXPECT_EQ(get(key_generate, "-text"), "Done");
  EXPECT_EQ(get(key_generate, "-state"), "disabled");
  EXPECT_EQ(get(key_output, "-foreground"), "black");
  EXPECT_EQ(get(key_output, "-background"), "light blue");
  EXPECT_EQ(get(key_output, "-font"), "Verdana 18");
  // Taken while in Done and compared after Reset: the line's text is the same in both, and only
  // its colours and font change.
  const std::string line = get(key_output, "-text");
  EXPECT_EQ(w().get_var(shader_var), "Oak");  // both stay until Reset
  EXPECT_EQ(shown(key_selected).size(), 1u);

  invoke(key_reset);
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_EQ(get(key_generate, "-state"), "normal");
  EXPECT_EQ(get(key_output, "-foreground"), dark_blue_3.text);
  EXPECT_EQ(get(key_output, "-background"), dark_blue_3.background);
  EXPECT_EQ(get(key_output, "-font"), "Verdana 10");
  EXPECT_EQ(get(key_output, "-text"), line);
  EXPECT_EQ(w().get_var(shader_var), "");
  EXPECT_TRUE(shown(key_selected).empty());
  // The folder and its listing stay.
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_available).size(), 2u);
}

// With an empty name, Generate writes nothing and opens no pop-up, and a Reset in the ready state
// changes nothing.
TEST_F(Gui, EmptyNameAndResetInReadyChangeNothing) {
  invoke(key_generate);
  invoke(key_reset);
  EXPECT_TRUE(home_.presets().empty());
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_EQ(get(key_output, "-font"), "Verdana 10");
  EXPECT_TRUE(popups().empty());

  // A name of three spaces is kept as it is, so the written preset's name starts with the spaces
  // followed by '-'.
  set_shader("   ");  // only spaces is still a name
  invoke(key_generate);
  if (platform::name() == "windows") {
    // Windows takes no file name that ends in a space: said, not written.
    EXPECT_TRUE(home_.presets().empty());
    EXPECT_EQ(popups().size(), 1u);
    return;
  }
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(home_.presets()[0].substr(0, 4), "   -");
}

TEST_F(Gui, ReturnInTheNameFieldGenerates) {
  set_shader("Elm");
  w().call({"focus", "-force", w().path(key_shader)});
  // Return is sent as a key event to the focused name field, and pump then handles what it raised.
  w().call({"event", "generate", w().path(key_shader), "<KeyPress-Return>"});
  pump();
  EXPECT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(get(key_generate, "-text"), "Done");
  // In Done, Generate cannot happen again until Reset, not even by Return.
  w().call({"event", "generate", w().path(key_shader), "<KeyPress-Return>"});
  pump();
  EXPECT_EQ(home_.presets().size(), 1u);
}

TEST_F(Gui, AFailedWriteIsShownAndStaysReady) {
  // Removing the output folder makes Generate fail with a pop-up that names the missing folder,
  // and the button stays on Generate.
  std::filesystem::remove(home_.output());
  set_shader("Oak");
  invoke(key_generate);
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_EQ(get(key_generate, "-state"), "normal");
  EXPECT_EQ(get(key_output, "-background"), dark_blue_3.background);
  ASSERT_EQ(popups(), std::vector<std::string>{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("does not exist"), std::string::npos);
  EXPECT_NE(popup_text("Velmora").find("My Shaders"), std::string::npos);

  // With the folder back, a name holding '/' is still refused: nothing is written and a second
  // pop-up opens.
  set_shader("a/b");
  std::filesystem::create_directories(home_.output());
  invoke(key_generate);
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_TRUE(home_.presets().empty());
  EXPECT_EQ(popups().size(), 2u);
}

TEST_F(Gui, QuitAndTheCloseControlEndTheLoop) {
  w().call({w().path(key_quit), "invoke"});
  EXPECT_FALSE(pump());
  // Evaluates the script bound to WM_DELETE_WINDOW, as the window manager's close control would.
  w().call({"eval", w().call({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});
  EXPECT_FALSE(pump());
  w().call({"focus", "-force", w().path(key_folder)});
  // Control-q in the folder field ends the loop too.
  w().call({"event", "generate", w().path(key_folder), "<Control-KeyPress-q>"});
  EXPECT_FALSE(pump());
}

TEST_F(Gui, FolderTextsFromHomeOrRelativeBecomeAbsolutePaths) {
  std::filesystem::create_directories(home_.home() + "/Textures");
  write_file(home_.home() + "/Textures/bark.png", "img");
  const std::string parent = images_.path().substr(0, images_.path().rfind('/'));
  const std::string base = images_.path().substr(parent.size() + 1);
  write_file(images_ / "leaf.png", "img");
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The working directory becomes the images folder's parent, so that `base` is a relative path.
  std::filesystem::current_path(testing::fs_path(parent));
  const struct {
    std::string text, image_path;
  } cases[] = {
      {"~/Textures", home_.home() + "/Textures/bark.png"},
      {base, images_ / "leaf.png"},
      {"./" + base + "/", parent + "/./" + base + "//leaf.png"},
  };
  for (const auto& c : cases) {
    set_folder(c.text);
    EXPECT_EQ(w().get_var(folder_var), c.text);  // the field keeps what was typed
    ASSERT_EQ(shown(key_available).size(), 1u) << c.text;
    select(key_available, {0});
    invoke(key_add);
    set_shader("Rel");
    invoke(key_generate);
    invoke(key_reset);
    std::vector<std::string> presets = home_.presets();
    ASSERT_FALSE(presets.empty());
    // Each case removes its presets at the end, so this is the only preset written for the current
    // case.
    std::string newest = *std::max_element(presets.begin(), presets.end());
    EXPECT_NE(read_file(home_.output() + newest).find("Apth \"" + c.image_path + "\"\n"),
              std::string::npos)
        << c.text;
    for (const std::string& p : presets) std::filesystem::remove(home_.output() + p);
  }
  std::filesystem::current_path(cwd);
}

TEST_F(Gui, GenerateWritesEverySelectedImageAsAChannel) {
  std::vector<std::string> names;
  // Eleven images, t0.jpg to t10.jpg, are all selected in order.
  for (int i = 0; i < 11; ++i) names.push_back("t" + std::to_string(i) + ".jpg");
  std::string folder = folder_with(names);
  set_folder(folder);
  for (int i = 0; i < 11; ++i) select(key_available, {i});
  invoke(key_add);
  set_shader("Eleven");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  std::string text = read_file(home_.output() + home_.presets()[0]);
  // Expected channel order: the first image goes to Shc0, the second to Alph, and the rest to Shc1
  // to Shc9.
  const char* tags[] = {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4",
                        "Shc5", "Shc6", "Shc7", "Shc8", "Shc9"};
  std::size_t at = 0;
  for (int i = 0; i < 11; ++i) {
    std::string opening = std::string("\n") + tags[i] + " {\nshdr {\nsmap 2\n";
    std::string apth =
        "Apth \"" + folder + "/" + state_.selected[i] + "\"\nRpth \"-\"\nFfmt JPEG\n";
    // `at` moves forward on each search, so the channels must appear in this order, each one
    // followed by its own image path.
    at = text.find(opening, at);
    ASSERT_NE(at, std::string::npos) << tags[i];
    at = text.find(apth, at);
    ASSERT_NE(at, std::string::npos) << apth;
  }
}

// After the field is emptied, Generate still writes the path of the folder that was listed.
TEST_F(Gui, GenerateUsesTheListedFolderAfterTheFieldIsEmptied) {
  std::string folder = folder_with({"a.jpg"});
  set_folder(folder);
  // On a busy machine the listing may outlast its budget.
  ASSERT_TRUE(pump_until([&] { return shown(key_available).size() == 1; }));
  select(key_available, {0});
  invoke(key_add);
  set_folder("");
  set_shader("Kept");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  std::string text = read_file(home_.output() + home_.presets()[0]);
  EXPECT_NE(text.find("Apth \"" + folder + "/a.jpg\"\n"), std::string::npos);
}

// Names holding Tcl's special characters are listed and written as they are; no file named PWNED
// appears in the working, images or home folder, which shows no such text was run as a command.
TEST_F(Gui, HostileNamesAreListedAndWrittenLiterally) {
  // Windows names hold no '"' or '\\' and are Unicode: no raw bytes there.
  const bool windows = platform::name() == "windows";
  const std::string hostile =
      windows ? "[exec touch PWNED] $x {;}.png" : "[exec touch PWNED] $x {\\\";}.png";
  const std::string raw = "\xff\xfe raw.png";
  std::vector<std::string> names = {hostile}, want = {hostile};
  if (!windows) {
    names.push_back(raw);
    // A name with raw bytes is shown in a readable form in the list box, yet the preset is written
    // with the original bytes.
    want.push_back("\xef\xbf\xbd\xef\xbf\xbd raw.png");
  }
  std::string folder = folder_with(names);
  set_folder(folder);
  std::vector<std::string> listed = shown(key_available);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, want);
  for (std::size_t i = 0; i < names.size(); ++i) select(key_available, {static_cast<int>(i)});
  invoke(key_add);
  set_shader("Hostile [exec touch PWNED]");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  std::string text = read_file(home_.output() + home_.presets()[0]);
  for (const std::string& name : names) {
    EXPECT_NE(text.find("Apth \"" + folder + "/" + name + "\"\n"), std::string::npos) << name;
  }
  for (const std::string& dir : {std::string("."), folder, home_.home()}) {
    EXPECT_FALSE(std::filesystem::exists(testing::fs_path(dir + "/PWNED"))) << dir;
  }
}

// A file name holding a line feed cannot be written: Generate is refused, and the pop-up names
// that file in a readable form and says "line feed".
TEST_F(Gui, ANameWithALineFeedIsRefusedByName) {
  if (platform::name() == "windows") GTEST_SKIP() << "Windows names hold no control characters";
  set_folder(folder_with({"line\nfeed.png"}));
  select(key_available, {0});
  invoke(key_add);
  set_shader("Broken");
  invoke(key_generate);
  EXPECT_TRUE(home_.presets().empty());
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  std::string message = popup_text("Velmora");
  EXPECT_NE(message.find("line\xe2\x90\x8a"
                         "feed.png"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("line feed"), std::string::npos) << message;
}

// Runs without the fixture: the first event read after start-up is the About event
// start_shader_gui queued, and handling it maps the first pop-up.
TEST(GuiStart, AboutIsOnScreenRightAfterStartUp) {
  std::string error;
  std::unique_ptr<TkWindow> window = start_shader_gui(error);
  ASSERT_NE(window, nullptr) << error;
  LoopState state;
  Event first = window->read();
  EXPECT_EQ(first.key, key_about);
  handle_event(*window, state, first);
  window->call({"update"});
  EXPECT_EQ(window->call({"wm", "title", ".popup1"}).str(), "About");
  EXPECT_EQ(window->call({"winfo", "ismapped", ".popup1"}).str(), "1");
}

TEST_F(Gui, AboutAndHelpOpenOneMorePopupEachTime) {
  invoke(key_about);
  EXPECT_EQ(popups(), std::vector<std::string>{"About"});
  // The About pop-up shows about_text wrapped at 80 columns.
  EXPECT_EQ(popup_text("About"), wrap_text(about_text(), 80));
  invoke(key_help);
  invoke(key_help);
  // Each invoke opens a new pop-up, so Help appears twice.
  EXPECT_EQ(popups(), (std::vector<std::string>{"About", "Help", "Help"}));
  // The numbered steps as they are, then what else the window does.
  const std::string help = popup_text("Help");
  // Help starts with help_text and a blank line, and the named features appear only after that
  // point.
  EXPECT_EQ(help.substr(0, help_text.size() + 2), std::string(help_text) + "\n\n");
  for (const char* named : {"Batch\u2026", "Undo", "Any case", "preview", "Drop"}) {
    EXPECT_NE(help.find(named, help_text.size()), std::string::npos) << named;
  }
  // Wrapping the text again leaves it unchanged, so no line is longer than the pop-up's width.
  EXPECT_EQ(wrap_text(help, help_popup.line_width), help) << "every line fits";

  // The window keeps working while they are open.
  set_shader("WhileOpen");
  invoke(key_generate);
  EXPECT_EQ(home_.presets().size(), 1u);
}

}  // namespace
}  // namespace velmora::gui
