// Makes the pictures of the real window in README.md and docs/: the window, and Tk's
// folder chooser over it. Runs only when VELMORA_SCREENSHOTS names a folder
// to put them in (needs ImageMagick); the ones in docs/ are taken on a screen of
// 1366 x 768: tools/with-screen 1366x768 build/src/gui/gui_test
// --gtest_filter=Screenshots.*
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "gui/app/shaderGui.h"
#include "gui/common/windowConstants.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// Brings pending geometry up to date, reads the toplevel's "wm geometry" (width x height + x + y)
// and hands it to ImageMagick's import as the crop of a root-window capture; a non-zero exit from
// the command fails the test.
void shoot(TkWindow& w, const std::string& file, const std::string& top = ".") {
  w.call({"update"});
  std::string geometry = w.call({"wm", "geometry", top}).str();
  std::string command = "import -window root -crop " + geometry + " '" + file + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Fills a folder with placeholder files, drives the window through sort, move, selection and
// preview, then captures the main window and the folder chooser.
TEST(Screenshots, ForTheReadme) {
  const char* out = std::getenv("VELMORA_SCREENSHOTS");
  if (out == nullptr) GTEST_SKIP() << "VELMORA_SCREENSHOTS is not set";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
  testing::ScratchHome home;
  testing::TempDir root;
  const std::string folder = root.path() + "/Oak bark";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  for (const char* name : {"2k", "4k", "old versions"}) {
    ASSERT_EQ(::mkdir((folder + "/" + name).c_str(), 0755), 0);
  }
  for (const char* name : {"bark_alpha.png", "bark_bump.tif", "bark_spec.jpg", "bark_normal.png",
                           "moss_color.jpg", "moss_alpha.png", "ground.tga", "leaves.psd",
                           "leaves_alpha.png", "readme.txt"}) {
    // These files hold only the text "img", so they list like images but cannot be decoded; only
    // bark_color.jpg below is a real picture.
    testing::write_file(folder + "/" + name, "img");
  }
  // One real texture, for the preview.
  const std::string bark = folder + "/bark_color.jpg";
  // The fixed seed makes the plasma texture the same on every run.
  ASSERT_EQ(std::system(("convert -seed 11 -size 600x400 plasma:sienna-saddlebrown -blur 0x1 '" +
                         bark + "'").c_str()), 0);
  std::string error;
  auto window = TkWindow::create(error);
  ASSERT_NE(window, nullptr) << error;
  build_window(*window);
  LoopState state;
  // A known position keeps the cropped rectangle on the captured root window.
  window->call({"wm", "geometry", ".", "+0+0"});
  window->set_var(folder_var, folder);
  // Each handle_pending lets the window act on the last change before the next widget command
  // depends on it, here filling the list before it is sorted.
  handle_pending(*window, state);
  window->call({".lists.inhead.sort", "invoke"});
  handle_pending(*window, state);
  for (int i : {0, 1, 2}) {
    window->call({".lists.inbox", "selection", "set", Obj::integer(i)});
  }
  window->call({".lists.move", "invoke"});
  handle_pending(*window, state);
  // Index 4 is selected after the move, so the shot shows a highlighted entry in the available
  // list.
  window->call({".lists.inbox", "selection", "set", "4"});
  window->set_var(shader_var, "Oak bark");
  window->raise("-PREVIEW-", 1, 2);  // bark_color.jpg, third in the sorted selection
  // Waits at most 200 × 10 ms, about 2 s, for the caption to leave its loading text; after that
  // the shot is taken regardless.
  for (int i = 0; i < 200; ++i) {
    handle_pending(*window, state);
    if (window->call({".lists.edit.caption", "cget", "-text"}).str() != "Loading\u2026") break;
    ::usleep(10000);
  }
  window->call({"focus", "-force", ".buttons.go"});  // its focus ring
  shoot(*window, std::string(out) + "/velmora-window.png");

  // The chooser, with one folder selected in its list.
  const std::string dialog = ".__tk_choosedir";
  // The callback selects the chooser's second icon, captures the screen, then cancels the dialog
  // so that raise(key_browse) can return.
  window->define_command("::shoot::chooser", [&](const std::vector<Obj>&) {
    const std::string icons = dialog + ".contents.icons";
    window->call({icons, "selection", "set", "1"});
    shoot(*window, std::string(out) + "/velmora-chooser.png");
    window->call({dialog + ".contents.f2.cancel", "invoke"});
    return Obj();
  });
  // The timer must be scheduled before the browse button is raised, because the chooser waits for
  // input and only this callback closes it.
  window->call({"after", "700", "::shoot::chooser"});
  window->raise(key_browse);
  handle_pending(*window, state);
}

TEST(Screenshots, TheBatchWindow) {
  const char* out = std::getenv("VELMORA_SCREENSHOTS");
  if (out == nullptr) GTEST_SKIP() << "VELMORA_SCREENSHOTS is not set";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
  testing::ScratchHome home;
  testing::TempDir root;
  const char* roles[] = {"Color.jpg", "NormalGL.png", "Roughness.jpg", "Opacity.png"};
  // Writes the first `maps` role files under one stem; the mkdir result is unchecked, so the
  // second Planks call still adds files to the existing folder.
  auto material = [&](const std::string& folder, const std::string& stem, int maps) {
    ::mkdir((root.path() + "/" + folder).c_str(), 0755);
    for (int i = 0; i < maps; ++i) {
      testing::write_file(root.path() + "/" + folder + "/" + stem + roles[i], "img");
    }
  };
  for (const char* m : {"Wood049", "Wood050", "Wood051", "Wood060"}) {
    material(m, std::string(m) + "_2K_", 4);
  }
  // Wood052 gets three maps, without Opacity.
  material("Wood052", "Wood052_2K_", 3);
  material("Planks", "Planks_2K_", 4);
  material("Planks", "Planks_Old_2K_", 4);
  // Wood060 also gets a color map whose role is spelled in lower case.
  testing::write_file(root.path() + "/Wood060/Wood060_2K_color.jpg", "img");
  std::string error;
  auto window = TkWindow::create(error);
  ASSERT_NE(window, nullptr) << error;
  build_window(*window);
  LoopState state;
  window->call({"wm", "geometry", ".", "+0+0"});
  window->set_var(folder_var, root.path() + "/Wood049");
  handle_pending(*window, state);
  window->call({".lists.inhead.sort", "invoke"});
  handle_pending(*window, state);
  // Color, NormalGL, Roughness, Opacity: the sorted list is Color, NormalGL,
  // Opacity, Roughness.
  for (int i : {0, 1, 3, 2}) {
    // Moving one entry per step, in the order 0, 1, 3, 2, selects Color, NormalGL, Roughness and
    // Opacity in that order.
    window->call({".lists.inbox", "selection", "set", Obj::integer(i)});
    window->call({".lists.move", "invoke"});
    handle_pending(*window, state);
  }
  window->call({window->path(key_batch), "invoke"});
  // Polls at most 300 × 10 ms, about 3 s, for the batch caption to mention " read".
  for (int i = 0; i < 300; ++i) {
    handle_pending(*window, state);
    if (window->call({".batch.caption", "cget", "-text"}).str().find(" read") != std::string::npos) break;
    ::usleep(10000);
  }
  // The incomplete ones too, after the complete ones.
  window->call({".batch.scope.incomplete", "invoke"});
  handle_pending(*window, state);
  window->call({"wm", "geometry", ".batch", "+40+40"});
  window->call({"update"});
  window->call({".batch.list.tree", "selection", "set", "m5"});
  handle_pending(*window, state);
  ::usleep(300000);
  // Crops to the batch toplevel's own geometry rather than the main window's.
  shoot(*window, std::string(out) + "/velmora-batch.png", ".batch");
}

}  // namespace
}  // namespace velmora::gui
