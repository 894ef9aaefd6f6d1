// Upper-case extensions: counted in the caption, listed with "Any case",
// and written as the format tag rule says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app/guiTestFixture.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// Helpers that read the available caption and switch "Any case" as a user would.
class AnyCase : public Gui {
 protected:
  std::string caption() { return get(key_available_caption, "-text"); }
  // "Any case" switched from the keyboard: Space on the focused check box.
  void toggle() {
    const std::string& box = w().path(key_any_case);
    // The forced focus, made effective by update, sends the Space events to the box as a user's
    // keypress would be.
    w().call({"focus", "-force", box});
    w().call({"update"});
    w().call({"event", "generate", box, "<KeyPress>", "-keysym", "space"});
    w().call({"event", "generate", box, "<KeyRelease>", "-keysym", "space"});
    // Lets the window handle the toggle before the test reads any state.
    pump();
  }
};

TEST_F(AnyCase, TheCaptionCountsWhatOnlyTheCaseLeftOut) {
  // In the first case the three upper-case image files are counted. In the second, only A.JPG is
  // counted, which gives the singular wording. The third shows that e.BMP is not counted whatever
  // its case.
  const struct {
    Names files;
    const char* caption;
  } cases[] = {
      {{"A.JPG", "b.PNG", "c.Tga", "d.jpg"},
       "Available Images (3 more with upper-case extensions)"},
      {{"A.JPG", "d.jpg", "e.BMP", "f.TXT"},
       "Available Images (1 more with an upper-case extension)"},
      {{"d.jpg", "e.BMP"}, "Available Images"},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so files never carry over between cases.
    TempDir folder;
    for (const std::string& name : c.files) write_file(folder / name, "img");
    set_folder(folder.path());
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(shown(key_available), Names{"d.jpg"});
  }
  EXPECT_EQ(w().get_var(any_case_var), "0") << "off by default";
}

TEST_F(AnyCase, ListsThemAndGenerateWritesTheirTags) {
  const std::string folder = folder_with({"A.JPG", "b.PNG", "c.Tga", "d.jpg"});
  set_folder(folder);
  // With sorting on, the full list later comes in byte order: upper-case names before d.jpg.
  invoke(key_sort);
  select(key_available, {0});
  invoke(key_add);
  toggle();
  EXPECT_EQ(w().get_var(any_case_var), "1");
  EXPECT_EQ(caption(), "Available Images");
  const Names all = {"A.JPG", "b.PNG", "c.Tga", "d.jpg"};
  EXPECT_EQ(shown(key_available), all);
  EXPECT_EQ(shown(key_selected), Names{"d.jpg"}) << "switching keeps the selected list";
  // Empties the selected list, then adds all four so that the written preset names each of them.
  invoke(key_remove_all);
  select(key_available, {0, 1, 2, 3});
  invoke(key_add);
  set_shader("Case");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  std::string want = read_file(std::string(VELMORA_SHADER_TESTDATA) + "/four_any_case.cbr");
  for (std::size_t at = want.find("\"/F/"); at != std::string::npos;
       at = want.find("\"/F/", at + 1)) {
    // Each quoted path starting with /F/ in the expected file is made to start with the test's
    // folder; the 4 covers the quote and "/F/".
    want.replace(at, 4, "\"" + folder + "/");
  }
  EXPECT_EQ(read_file(home_.output() + home_.presets()[0]), want);

  // Switching back hides the three upper-case files again, and the caption counts them.
  toggle();
  EXPECT_EQ(shown(key_available), Names{"d.jpg"});
  EXPECT_EQ(caption(), "Available Images (3 more with upper-case extensions)");
}

}  // namespace
}  // namespace velmora::gui
