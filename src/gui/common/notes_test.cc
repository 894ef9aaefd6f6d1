// The notes that say what happened, on the real window.
#include "gui/common/notes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/folder/folderListing.h"
#include "gui/app/guiTestFixture.h"
#include "platform/desktop.h"

namespace velmora::gui {
namespace {

// Tests the three notes on the live window. Each test reads a note's text, whether it is mapped,
// and the window's sizes before and after, to show that the note takes no room. The passing notes
// are expected to clear on the next action; the saved note stays until Reset clears it. A helper
// makes n image names that the folder is filled with.
class Notes : public Gui {
 protected:
  std::string text_of(std::string_view key) { return get(key, "-text"); }
  std::string text_of_option(std::string_view key, const char* option) { return get(key, option); }
  bool is_shown(std::string_view key) {
    // Mapping happens at idle time, so pending geometry work is flushed before ismapped is read.
    w().call({"update"});
    return w().call({"winfo", "ismapped", w().path(key)}).str() == "1";
  }
  std::vector<std::string> many(int n) {
    std::vector<std::string> names;
    // Makes t0.png, t1.png and so on up to t(n-1).png.
    for (int i = 0; i < n; ++i) names.push_back("t" + std::to_string(i) + ".png");
    return names;
  }
};

TEST_F(Notes, ACappedAddSaysHowManyWereLeftOutUntilTheNextAction) {
  set_folder(folder_with(many(40)));
  const long lists_width = number({"winfo", "reqwidth", ".lists"});
  const struct {
    std::vector<int> first, then;
    const char* note;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, {10, 11, 12, 13, 14}, "11 of 11 slots used: 2 not added"},
      {{0, 1, 2}, {10, 11, 12, 13, 14}, ""},
      {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "11 of 11 slots used: 1 not added"},
  };
  for (const auto& c : cases) {
    // Remove All is itself an action, so it also clears the note left by the previous row.
    invoke(key_remove_all);
    for (const auto* indices : {&c.first, &c.then}) {
      for (int i : *indices) select(key_available, {i});
      invoke(key_add);
    }
    EXPECT_EQ(text_of(key_cap_note), c.note);
    // The note is mapped exactly when its text is non-empty.
    EXPECT_EQ(is_shown(key_cap_note), *c.note != '\0') << c.note;
  }
  EXPECT_EQ(number({"winfo", "reqwidth", ".lists"}), lists_width);  // it takes no room
  invoke(key_remove);  // the next action
  EXPECT_EQ(text_of(key_cap_note), "");
  EXPECT_FALSE(is_shown(key_cap_note));

  // Return pressed for real: its release, which the preview listens to, is
  // no action of its own.
  if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  invoke(key_remove_all);
  // Indices 0 to 20 are 21 entries, so 11 fit and 10 are left out.
  w().call({w().path(key_available), "selection", "set", "0", "20"});
  w().call({"focus", "-force", w().path(key_available)});
  press("Return");
  EXPECT_EQ(text_of(key_cap_note), "11 of 11 slots used: 10 not added");
  // Ctrl+A over all 40, then Return.
  invoke(key_remove_all);
  w().call({"focus", "-force", w().path(key_available)});
  // All 40 entries: 11 are added, and 40 minus 11 leaves 29 out.
  press("ctrl+a");
  press("Return");
  EXPECT_EQ(shown(key_selected).size(), 11u);
  EXPECT_EQ(text_of(key_cap_note), "11 of 11 slots used: 29 not added");
  EXPECT_TRUE(is_shown(key_cap_note));
}

TEST_F(Notes, TheCaptionSaysWhyAFolderTextListsNothing) {
  write_file(images_ / "a-file.png", "img");
  std::filesystem::create_directory(images_ / "empty");
  const struct {
    std::string text;
    const char* caption;
  } cases[] = {
      {images_ / "missing", "Available Images (no such folder)"},
      {images_ / "a-file.png", "Available Images (not a folder)"},
      {images_ / "empty", "Available Images"},
      {images_ / "missing/deeper", "Available Images (no such folder)"},
      {images_.path(), "Available Images"},
  };
  for (const auto& c : cases) {
    set_folder(c.text);
    // The listing runs in the background, so the caption is read only once it has finished.
    EXPECT_TRUE(pump_until([&] { return !listing_busy(state_); }));
    EXPECT_EQ(text_of(key_available_caption), c.caption) << c.text;
  }
  // After the last case, only the file is listed; the empty subfolder is not an image.
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"a-file.png"});
}

TEST_F(Notes, DoneNamesTheFileWrittenAndResetClearsIt) {
  const long row_height = number({"winfo", "reqheight", ".buttons"});
  set_shader("Oak Bark");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(text_of(key_saved_note), "Saved as " + home_.presets()[0]);
  EXPECT_TRUE(is_shown(key_saved_note));
  // The saved note lives inside the button row, whose requested height must not change.
  EXPECT_EQ(number({"winfo", "reqheight", ".buttons"}), row_height);
  invoke(key_help);  // other actions leave it
  EXPECT_EQ(text_of(key_saved_note), "Saved as " + home_.presets()[0]);
  invoke(key_reset);
  EXPECT_EQ(text_of(key_saved_note), "");
}

TEST_F(Notes, GenerateWithoutANameShowsAHintAndWritesNothing) {
  invoke(key_generate);
  EXPECT_TRUE(home_.presets().empty());
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_EQ(text_of(key_name_hint), "Type a shader name first");
  ASSERT_TRUE(is_shown(key_name_hint));
  // Beside the "Shader name" caption, on its row.
  EXPECT_GT(number({"winfo", "rootx", w().path(key_name_hint)}),
            number({"winfo", "rootx", ".shaderlabel"}) +
                number({"winfo", "width", ".shaderlabel"}));
  // The window does not need to grow to show the hint.
  EXPECT_EQ(number({"winfo", "reqheight", "."}), number({"winfo", "height", "."}));
  // Read at once, and the name can be typed at once.
  EXPECT_GE(contrast(text_of_option(key_name_hint, "-foreground"),
                     text_of_option(key_name_hint, "-background")),
            4.5);
  EXPECT_EQ(w().call({"font", "actual", get(key_name_hint, "-font"), "-size"}).str(),
            w().call({"font", "actual", get(key_shader, "-font"), "-size"}).str());
  // The focus goes to the name field, so a name can be typed straight away.
  EXPECT_EQ(w().call({"focus"}).str(), w().path(key_shader));
  set_shader("Oak");
  invoke(key_generate);
  // This Generate is the next action, so the hint is gone and one preset is written.
  EXPECT_EQ(text_of(key_name_hint), "");
  EXPECT_FALSE(is_shown(key_name_hint));
  EXPECT_EQ(home_.presets().size(), 1u);
}

TEST_F(Notes, ANameStartingWithADotWritesAndSaysThePresetIsHidden) {
  set_shader(".Oak");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(home_.presets()[0].rfind(".Oak-", 0), 0u);
  EXPECT_EQ(get(key_generate, "-text"), "Done");
  // Linux and macOS file managers hide such names; Windows shows them.
  if (platform::hides_dot_files()) {
    EXPECT_EQ(text_of(key_name_hint), hidden_note);
    EXPECT_TRUE(is_shown(key_name_hint));
  } else {
    EXPECT_EQ(text_of(key_name_hint), "");
    EXPECT_FALSE(is_shown(key_name_hint));
  }
  invoke(key_reset);
  set_shader("Oak");
  invoke(key_generate);
  // The Reset and a plain name leave no hidden-file hint.
  EXPECT_EQ(text_of(key_name_hint), "");
}

}  // namespace
}  // namespace velmora::gui
