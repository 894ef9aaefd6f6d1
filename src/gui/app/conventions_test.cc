// What a user meets in the first minute, with real key presses through the
// X server: Enter on a focused button presses it, Return in the name field
// still generates; and the window carries the program's own icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/folder/folderListing.h"
#include "gui/app/guiTestFixture.h"

namespace velmora::gui {
namespace {

std::string output_of(const std::string& command) {
  std::string text;
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return text;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  ::pclose(out);
  return text;
}

class Conventions : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
  }
  void focus(const std::string& path) {
    w().call({"focus", "-force", path});
    w().call({"update"});
  }
  // Lists two images, takes the first and names the shader.
  void ready_to_generate() {
    set_folder(folder_with({"a.png", "b.jpg"}));
    pump_until([&] { return !listing_busy(state_); });
    select(key_available, {0});
    invoke(key_add);
    set_shader("Oak");
  }
};

TEST_F(Conventions, EnterPressesTheFocusedButtonAndReturnStillGenerates) {
  ready_to_generate();
  focus(w().path(key_shader));
  press("Return");
  ASSERT_FALSE(state_.written.empty()) << popup_text("Velmora");
  for (const char* enter : {"Return", "KP_Enter"}) {
    SCOPED_TRACE(enter);
    if (state_.written.empty()) {
      ready_to_generate();
      invoke(key_generate);
    }
    ASSERT_FALSE(state_.written.empty());
    focus(w().path(key_reset));
    press(enter);
    EXPECT_TRUE(state_.written.empty());  // Reset, not another Generate
    EXPECT_TRUE(shown(key_selected).empty());
  }
}

// The icon as the window manager reads it: _NET_WM_ICON holds each size as
// its width and height, then its pixels.
TEST_F(Conventions, TheWindowCarriesTheProgramsIconInThreeSizes) {
  if (std::system("command -v xprop >/dev/null && command -v xwininfo >/dev/null") != 0) {
    GTEST_SKIP() << "needs xprop and xwininfo";
  }
  w().call({"update"});
  // Tk keeps it on the wrapper, the parent of the window "wm frame" names
  // while no window manager has reparented it.
  const std::string frame = w().call({"wm", "frame", "."}).str();
  const std::string tree = output_of("xwininfo -tree -id " + frame);
  const std::size_t parent = tree.find("Parent window id: ");
  ASSERT_NE(parent, std::string::npos) << tree;
  const std::string wrapper = tree.substr(parent + 18, tree.find(' ', parent + 18) - parent - 18);
  const std::string text = output_of("xprop -id " + wrapper + " -notype _NET_WM_ICON");
  for (const char* size : {"16 x 16", "32 x 32", "64 x 64"}) {
    EXPECT_NE(text.find(std::string("Icon (") + size + ")"), std::string::npos)
        << size << "\n" << text.substr(0, 300);
  }
}

}  // namespace
}  // namespace velmora::gui
