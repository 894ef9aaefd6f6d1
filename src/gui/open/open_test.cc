// Open… on the real window: the preset read back fills the folder, the
// selected list and the name; Generate writes the same preset anew; Undo
// goes back; moved textures are found again; a refused file changes
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "gui/app/guiTestFixture.h"
#include "gui/folder/folderListing.h"
#include "gui/open/openPreset.h"
#include "platform/folderReader.h"
#include "shader/shaderWriter.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// Tk's own dialogs as they are drawn on X11 (tkfbox.tcl).
constexpr const char* file_dialog = ".__tk_filedialog";
constexpr const char* folder_dialog = ".__tk_choosedir";

class Open : public Gui {
 protected:
  // Answers the next dialog `dialog` with `path` (cancels it for ""), once
  // it is open; `seen` runs inside it first.
  void answer(const std::string& dialog, const std::string& path,
              std::function<void()> seen = {}) {
    w().define_command("::test::answer", [this, dialog, path, seen](const std::vector<Obj>&) {
      if (seen) seen();
      const std::string row = dialog + ".contents.f2";
      if (path.empty()) {
        w().call({row + ".cancel", "invoke"});
        return Obj();
      }
      w().call({row + ".ent", "delete", "0", "end"});
      w().call({row + ".ent", "insert", "0", path});
      w().call({row + ".ok", "invoke"});
      // The folder chooser takes a folder typed in with a second OK.
      if (w().call({"winfo", "exists", dialog}).str() == "1") w().call({row + ".ok", "invoke"});
      return Obj();
    });
    w().call({"after", "300", "::test::answer"});
  }
  // A preset of `images` in `folder`, written by the writer as Generate
  // writes it, at a time of its own so that Generate's name differs.
  std::string written(const Names& images, const std::string& folder,
                      const std::string& shader = "Oak") {
    const ShaderResult result =
        create_shader_in(home_.output(), shader, images, folder, std::time_t{1'780'000'000});
    EXPECT_TRUE(result.ok()) << result.error;
    return result.path;
  }
  void open_by_button(const std::string& preset) {
    answer(file_dialog, preset);
    invoke(key_open);
  }
  // The window as a user sees it: folder, lists and name.
  struct Seen {
    std::string folder, shader;
    Names available, selected;
    bool operator==(const Seen&) const = default;
  };
  Seen seen() {
    return {w().get_var(folder_var), w().get_var(shader_var), shown(key_available),
            shown(key_selected)};
  }
  std::string note() { return w().call({w().path(key_open_note), "cget", "-text"}).str(); }
  bool note_shown() {
    return w().call({"winfo", "ismapped", w().path(key_open_note)}).str() == "1";
  }
  std::string colour_of_selected(int entry) {
    return w().call({w().path(key_selected), "itemcget", Obj::integer(entry), "-foreground"})
        .str();
  }
  // A folder listed, one image taken and a name typed: what Open replaces.
  Seen something_built() {
    testing::TempDir& old = before_;
    write_file(old / "old.png", "img");
    set_folder(old.path());
    EXPECT_TRUE(pump_until([&] { return shown(key_available).size() == 1; }));
    select(key_available, {0});
    invoke(key_add);
    set_shader("Old");
    pump();
    return seen();
  }
  bool filled(const Names& images) {
    return pump_until([&] { return state_.selected == images && !listing_busy(state_); });
  }

  testing::TempDir before_;
};

// Names as users have them: spaces, Tcl's special characters, quotes and
// letters beyond ASCII, in an order the folder does not have.
const Names oak = {"bark [1] $x.png", "moss {2};.jpg", "O'Brien \"q\".tif", "\xc3\xa9" "corce.png"};

TEST_F(Open, CtrlOFillsTheWindowGenerateWritesItAgainAndUndoGoesBack) {
  if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  const std::string images = folder_with({"moss {2};.jpg", "\xc3\xa9" "corce.png", "other.png",
                                          "O'Brien \"q\".tif", "bark [1] $x.png"});
  const std::string preset = written(oak, images);
  const std::string opened_text = read_file(preset);
  const Seen before = something_built();

  std::string opened_in;
  answer(file_dialog, preset, [&] {
    opened_in = w().call({"set", "::tk::dialog::file::__tk_filedialog(selectPath)"}).str();
  });
  w().call({"focus", "-force", w().path(key_available)});
  press("ctrl+o");
  ASSERT_TRUE(filled(oak)) << note();
  EXPECT_EQ(opened_in + "/", home_.output()) << "the dialog opens in the output folder";
  EXPECT_EQ(w().get_var(folder_var), images);
  EXPECT_EQ(shown(key_selected), oak);
  EXPECT_EQ(shown(key_available).size(), 5u);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_EQ(note(), "Opened " + text::last_part(preset) + ": Generate writes a new preset");
  EXPECT_TRUE(note_shown());
  EXPECT_TRUE(popups().empty()) << popup_text("Velmora");

  invoke(key_generate);
  ASSERT_TRUE(pump_until([&] { return !state_.written.empty(); }));
  EXPECT_NE(state_.written, preset);
  EXPECT_EQ(read_file(state_.written), opened_text) << "the same preset, under a new name";
  EXPECT_EQ(read_file(preset), opened_text) << "the opened file is never changed";
  EXPECT_EQ(home_.presets().size(), 2u);

  // Back over the Generate (Done), then over the Open, in one step.
  press("ctrl+z");
  press("ctrl+z");
  ASSERT_TRUE(pump_until([&] { return seen() == before; }))
      << w().get_var(folder_var) << " / " << w().get_var(shader_var);
  EXPECT_FALSE(note_shown());
}

// A folder slower to list than the folder event waits for: its images come
// with the listing's end, and Undo still takes the Open back in one step,
// from Done too, with no note of images cleared.
TEST_F(Open, ASlowListingFillsTheListOnceShownAndUndoIsOneStep) {
  if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  Names names;
  for (int i = 0; i < 80; ++i) names.push_back("tex" + std::to_string(i) + ".png");
  const std::string folder = folder_with(names);
  const std::string preset = written({"tex7.png", "tex3.png"}, folder);
  something_built();
  invoke(key_generate);
  ASSERT_TRUE(pump_until([&] { return !state_.written.empty(); }));
  const Seen done = seen();
  platform::set_list_hook_for_testing(
      [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  open_by_button(preset);
  ASSERT_TRUE(pump_until([&] { return listing_busy(state_); })) << "listed within the budget";
  ASSERT_TRUE(filled({"tex7.png", "tex3.png"}));
  platform::set_list_hook_for_testing(nullptr);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_EQ(get(key_generate, "-text"), "Generate") << "an Open leaves Done";
  EXPECT_EQ(w().call({"winfo", "ismapped", w().path(key_cleared_note)}).str(), "0");
  w().call({"focus", "-force", w().path(key_available)});
  press("ctrl+z");
  ASSERT_TRUE(pump_until([&] { return seen() == done; }))
      << w().get_var(folder_var) << " / " << w().get_var(shader_var);
  EXPECT_EQ(get(key_generate, "-text"), "Done");
}

TEST_F(Open, APresetOfNoChannelsTakesOnlyItsName) {
  const Seen before = something_built();
  open_by_button(written({}, "", "Empty Shell"));
  ASSERT_TRUE(pump_until([&] { return w().get_var(shader_var) == "Empty Shell"; }));
  EXPECT_EQ(w().get_var(folder_var), before.folder);
  EXPECT_TRUE(shown(key_selected).empty());
  EXPECT_TRUE(popups().empty()) << popup_text("Velmora");
}

// The road for a folder that moved and for one written on Windows alike: the
// images missing are marked and named, Generate refuses, and Find them…
// brings them back from where they are now.
TEST_F(Open, MovedTexturesAreMarkedAndFoundInTheirNewFolder) {
  const Names images = {"bark_n.png", "bark_c.jpg", "moss.png"};
  const std::string preset = written(images, "C:/Tex/Oak");
  open_by_button(preset);
  ASSERT_TRUE(filled(images)) << note();
  EXPECT_EQ(w().get_var(folder_var), "C:/Tex/Oak");
  EXPECT_EQ(note(), "3 of 3 images are not in C:/Tex/Oak: bark_n.png, bark_c.jpg, moss.png");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(colour_of_selected(i), "#b00000") << i;

  // Generate writes nothing pointing at files that are not there.
  invoke(key_generate);
  pump();
  EXPECT_EQ(home_.presets().size(), 1u);
  ASSERT_EQ(popups(), Names{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("moss.png"), std::string::npos);
  for (const auto& [path, title] : toplevels()) w().call({"destroy", path});

  // A folder holding some of them: said, and nothing else changes.
  testing::TempDir some;
  write_file(some / "moss.png", "img");
  answer(folder_dialog, some.path());
  invoke(key_find_them);
  ASSERT_TRUE(pump_until([&] { return note().find("still missing") != std::string::npos; }))
      << note();
  EXPECT_NE(note().find("bark_n.png"), std::string::npos) << note();
  EXPECT_EQ(note().find("moss.png"), std::string::npos) << note();
  EXPECT_EQ(w().get_var(folder_var), "C:/Tex/Oak");
  EXPECT_EQ(shown(key_selected), images);

  // The folder they are all in now: the list is whole again.
  testing::TempDir all;
  for (const std::string& name : images) write_file(all / name, "img");
  write_file(all / "unrelated.png", "img");
  answer(folder_dialog, all.path());
  invoke(key_find_them);
  ASSERT_TRUE(pump_until([&] { return w().get_var(folder_var) == all.path(); }));
  ASSERT_TRUE(filled(images));
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_EQ(shown(key_available).size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(colour_of_selected(i), "#b00000") << i;
  EXPECT_EQ(note(), "Opened " + text::last_part(preset) + ": Generate writes a new preset");
  invoke(key_generate);
  ASSERT_TRUE(pump_until([&] { return !state_.written.empty(); }));
  EXPECT_NE(read_file(state_.written).find(all.path() + "/bark_n.png"), std::string::npos);
}

TEST_F(Open, SomeImagesGoneFromTheirFolderAreNamed) {
  const std::string folder = folder_with({"a.png", "c.png"});
  const std::string preset = written({"a.png", "b.png", "c.png"}, folder);
  open_by_button(preset);
  ASSERT_TRUE(filled({"a.png", "b.png", "c.png"})) << note();
  EXPECT_EQ(note(), "1 of 3 images is not in " + folder + ": b.png");
  EXPECT_NE(colour_of_selected(0), "#b00000");
  EXPECT_EQ(colour_of_selected(1), "#b00000");
  EXPECT_NE(colour_of_selected(2), "#b00000");
}

// Moving an entry while some are marked missing: Generate still refuses
// and points at Find them…, which must then still be there to press.
TEST_F(Open, FindThemStaysWhileMissingImagesAreMarked) {
  const std::string folder = folder_with({"a.png", "c.png"});
  open_by_button(written({"a.png", "b.png", "c.png"}, folder));
  ASSERT_TRUE(filled({"a.png", "b.png", "c.png"})) << note();
  select(key_selected, {0});
  invoke(key_move_down);
  pump();
  ASSERT_EQ(shown(key_selected), (Names{"b.png", "a.png", "c.png"}));
  EXPECT_EQ(colour_of_selected(0), "#b00000");
  invoke(key_generate);
  pump();
  ASSERT_EQ(popups(), Names{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("chooses the folder"), std::string::npos)
      << popup_text("Velmora");
  for (const auto& [path, title] : toplevels()) w().call({"destroy", path});
  pump();
  EXPECT_EQ(w().call({"winfo", "ismapped", ".lists.opened.find"}).str(), "1")
      << "Generate names Find them\u2026, which is gone";
  // And it finds them for the list as it now stands.
  testing::TempDir now;
  for (const char* name : {"a.png", "b.png", "c.png"}) write_file(now / name, "img");
  answer(folder_dialog, now.path());
  invoke(key_find_them);
  ASSERT_TRUE(pump_until([&] { return w().get_var(folder_var) == now.path(); })) << note();
  ASSERT_TRUE(filled({"b.png", "a.png", "c.png"}));
  EXPECT_NE(colour_of_selected(0), "#b00000");
}

// Images dropped from the opened folder while it is still being listed
// join the opened ones; they are not dropped without a word.
TEST_F(Open, ImagesDroppedWhileTheOpenedFolderIsListedAreKept) {
  if (w().call({"info", "commands", "::velmora::drop"}).str().empty()) GTEST_SKIP() << "no tkdnd";
  Names names;
  for (int i = 0; i < 80; ++i) names.push_back("tex" + std::to_string(i) + ".png");
  const std::string folder = folder_with(names);
  const std::string preset = written({"tex7.png", "tex3.png"}, folder);
  platform::set_list_hook_for_testing(
      [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  open_by_button(preset);
  ASSERT_TRUE(pump_until([&] { return listing_busy(state_); }));
  w().call({"::velmora::drop", Obj::list({Obj(folder + "/tex9.png")})});
  ASSERT_TRUE(pump_until([&] { return !listing_busy(state_); }));
  platform::set_list_hook_for_testing(nullptr);
  pump();
  EXPECT_EQ(state_.selected, (Names{"tex7.png", "tex3.png", "tex9.png"}));
}

// Each refusal names the file and leaves the window exactly as it was.
TEST_F(Open, ARefusedFileLeavesTheWindowAsItWas) {
  const Seen before = something_built();
  const std::string hostile = std::string(VELMORA_SHADER_TESTDATA) + "/hostile/";
  testing::TempDir odd;
  ASSERT_EQ(::mkfifo((odd / "fifo.cbr").c_str(), 0600), 0);
  std::filesystem::create_directory(odd / "folder.cbr");
  write_file(odd / "big.cbr", std::string(2 * 1024 * 1024, 'a'));
  // Every hand-made hostile preset, and what is no file to read.
  Names files = {odd / "fifo.cbr", odd / "folder.cbr", odd / "big.cbr", odd / "gone.cbr"};
  for (const auto& entry : std::filesystem::directory_iterator(hostile)) {
    files.push_back(entry.path().string());
  }
  ASSERT_GE(files.size(), 4u + 9u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    open_preset(w(), state_, file);
    ASSERT_TRUE(pump_until([&] { return !popups().empty(); }));
    const std::string message = popup_text("Velmora");
    EXPECT_NE(message.find(text::last_part(file)), std::string::npos) << message;
    for (const auto& [path, title] : toplevels()) w().call({"destroy", path});
    pump();
    EXPECT_EQ(seen(), before);
    EXPECT_FALSE(note_shown());
  }
}

}  // namespace
}  // namespace velmora::gui
