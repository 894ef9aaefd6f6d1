// Real drops onto the real window: a second Tk process under the same X
// display offers files through tkdnd, and xdotool moves the pointer from it
// to the window and lets go, as a file manager's drag would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include <filesystem>

#include "gui/folder/dropTarget.h"
#include "gui/folder/folderListing.h"
#include "gui/app/guiTestFixture.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// The drag source: a window titled "velmora-drag-source" whose label offers
// the files named on its command line.
constexpr const char* source_script = R"(package require tkdnd
wm title . velmora-drag-source
wm geometry . 260x160+1640+900
label .s -text {drag me} -background red -width 20 -height 6
pack .s -fill both -expand 1
tkdnd::drag_source register .s DND_Files
bind .s <<DragInitCmd>> {list copy DND_Files $::argv}
)";

class Drop : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    // Missing, or built for another Tcl (Debian 13's tkdnd under Tcl 9).
    try {
      w().call({"package", "present", "tkdnd"});
    } catch (const TclError&) {
      GTEST_SKIP() << "no tkdnd for Tcl " << w().call({"info", "tclversion"}).str()
                   << ": the window takes no drops";
    }
    if (std::system("command -v xdotool >/dev/null && command -v wish >/dev/null") != 0) {
      GTEST_SKIP() << "needs xdotool and wish";
    }
    write_file(scripts_ / "source.tcl", source_script);
  }

  // Drags `paths` from a fresh source window onto element `key` and lets go
  // there, handling the window's events meanwhile.
  void drop(const Names& paths, std::string_view key) {
    w().call({"update"});
    const std::string& target = w().path(key);
    auto number = [&](const char* what) {
      return *w().call({"winfo", what, target}).as_integer();
    };
    const long x = number("rootx") + number("width") / 2;
    const long y = number("rooty") + number("height") / 2;
    // Whatever ends this drop, neither the source window nor the pointer's
    // mover outlives it: a mover left behind would press, on a 1920 x 1080
    // screen, where a later test's window has its Quit button (1770,980).
    struct Reaped {
      pid_t group = -1;
      bool ended = false;
      ~Reaped() {
        if (group > 0 && !ended) {
          ::kill(group, SIGKILL);
          ::kill(-group, SIGKILL);
          ::waitpid(group, nullptr, 0);
        }
      }
    } source_left, mover_left;
    pid_t source = ::fork();
    if (source == 0) {
      ::setpgid(0, 0);
      const std::string script = scripts_ / "source.tcl";
      std::vector<const char*> argv = {"wish", script.c_str()};
      for (const std::string& p : paths) argv.push_back(p.c_str());
      argv.push_back(nullptr);
      ::execvp("wish", const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ASSERT_GT(source, 0);       // never kill(-1, …), which reaches every process
    ::setpgid(source, source);  // also here: the child may not have run yet
    source_left.group = source;
    std::string moves = "xdotool search --sync --onlyvisible --name '^velmora-drag-source$' "
                        ">/dev/null && sleep 0.3 && xdotool mousemove 1770 980 mousedown 1";
    for (int step = 1; step <= 12; ++step) {
      long sx = 1770 + (x - 1770) * step / 12, sy = 980 + (y - 980) * step / 12;
      moves += " && xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) +
               " && sleep 0.05";
    }
    moves += " && sleep 0.3 && xdotool mouseup 1 && sleep 0.5";
    pid_t mover = ::fork();
    if (mover == 0) {
      ::setpgid(0, 0);
      std::string logged = "exec 2>" + scripts_ / "mover.log" + "; " + moves;
      ::execl("/bin/sh", "sh", "-c", logged.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(mover, 0);
    ::setpgid(mover, mover);
    mover_left.group = mover;
    int status = 0;
    bool& ended = mover_left.ended;
    ASSERT_TRUE(pump_until([&] { return ended || (ended = ::waitpid(mover, &status, WNOHANG) == mover); }))
        << read_file(scripts_ / "mover.log");
    ::kill(source, SIGTERM);
    ::waitpid(source, nullptr, 0);
    source_left.ended = true;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "xdotool failed: " << read_file(scripts_ / "mover.log");
    pump_until([&] { return !listing_busy(state_); });
  }

  testing::TempDir scripts_;
};

TEST_F(Drop, AFolderIsChosenAsBrowseWouldChooseIt) {
  const std::string folder = folder_with({"a.png", "b.jpg"});
  drop({folder}, key_folder);
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_available).size(), 2u);
  EXPECT_TRUE(popups().empty());
}

TEST_F(Drop, ImageFilesChooseTheirFolderAndAreAddedInDropOrder) {
  const std::string folder = folder_with({"a.png", "b.jpg", "c.tif", "notes.txt"});
  // Something selected from another folder is emptied by the folder event,
  // as ever.
  testing::TempDir old;
  write_file(old / "old.png", "img");
  set_folder(old.path());
  select(key_available, {0});
  invoke(key_add);
  drop({folder + "/c.tif", folder + "/notes.txt", folder + "/a.png"}, key_available);
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_selected), (Names{"c.tif", "a.png"}));
  ASSERT_EQ(popups(), Names{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("notes.txt"), std::string::npos) << popup_text("Velmora");
}

TEST_F(Drop, FilesFromTwoFoldersChangeNothing) {
  const std::string folder = folder_with({"a.png"});
  testing::TempDir other;
  write_file(other / "b.png", "img");
  set_folder(folder);
  select(key_available, {0});
  invoke(key_add);
  drop({folder + "/a.png", other / "b.png"}, key_selected);
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_selected), Names{"a.png"});
  ASSERT_EQ(popups(), Names{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("more than one folder"), std::string::npos);
}

TEST_F(Drop, ASecondDropFromTheListedFolderAddsToTheEnd) {
  const std::string folder = folder_with({"a.png", "b.jpg", "c.tif"});
  drop({folder + "/b.jpg"}, key_available);
  ASSERT_EQ(shown(key_selected), Names{"b.jpg"});
  const int generation = state_.generation;
  drop({folder + "/a.png", folder + "/b.jpg"}, key_selected);
  EXPECT_EQ(shown(key_selected), (Names{"b.jpg", "a.png", "b.jpg"}));
  EXPECT_EQ(state_.generation, generation);  // no folder event
  EXPECT_TRUE(popups().empty());
}

// Two drops that come before the window handles the first (as during a
// pop-up's own loop): each is handled, once, in the order they came. The
// command is the one tkdnd calls at a drop.
TEST_F(Drop, TwoDropsBeforeTheFirstIsHandledAreBothTaken) {
  const std::string folder = folder_with({"a.png", "b.jpg", "c.tif"});
  drop({folder + "/b.jpg"}, key_available);
  ASSERT_EQ(shown(key_selected), Names{"b.jpg"});
  w().call({"::velmora::drop", Obj::list({Obj(folder + "/a.png")})});
  w().call({"::velmora::drop", Obj::list({Obj(folder + "/c.tif"), Obj(folder + "/a.png")})});
  pump();
  EXPECT_EQ(shown(key_selected), (Names{"b.jpg", "a.png", "c.tif", "a.png"}));
  EXPECT_TRUE(popups().empty());
}

TEST_F(Drop, NamesThatAreNotUtf8AndUrisOfThisComputerAreFound) {
  // A Latin-1 name, and one of UTF-8 offered escaped, as file managers do.
  const std::string folder = folder_with({"caf\xe9.png", "caf\xc3\xa9.jpg"});
  drop({folder + "/caf\xe9.png", "file://localhost" + folder + "/caf%C3%A9.jpg"}, key_available);
  EXPECT_EQ(state_.selected, (Names{"caf\xe9.png", "caf\xc3\xa9.jpg"}));
  EXPECT_TRUE(popups().empty()) << popup_text("Velmora");
}

TEST_F(Drop, AUriOfAnotherComputerIsRefused) {
  const std::string folder = folder_with({"a.png"});
  set_folder(folder);
  drop({"file://far-away.example" + folder + "/a.png"}, key_available);
  EXPECT_TRUE(shown(key_selected).empty());
  ASSERT_EQ(popups(), Names{"Velmora"});
  EXPECT_NE(popup_text("Velmora").find("far-away.example"), std::string::npos)
      << popup_text("Velmora");
}

// A single preset dropped opens it: its folder, its images in channel order
// and its name come back.
TEST_F(Drop, APresetDroppedIsOpened) {
  const std::string folder = folder_with({"b.png", "a.jpg", "c.tif"});
  // Not from the output folder: this drag source splits paths at spaces.
  testing::TempDir presets;
  const ShaderResult written =
      create_shader_in(presets.path(), "Oak", {"c.tif", "a.jpg"}, folder, std::time_t{1'780'000'000});
  ASSERT_TRUE(written.ok()) << written.error;
  drop({written.path}, key_selected);
  ASSERT_TRUE(pump_until([&] { return state_.selected == Names{"c.tif", "a.jpg"}; }))
      << w().get_var(folder_var) << " | " << popup_text("Velmora");
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_selected), (Names{"c.tif", "a.jpg"}));
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_TRUE(popups().empty()) << popup_text("Velmora");
}

// Without tkdnd the window is as it was, and says nothing about it.
TEST(NoDrops, WithoutTkdndTheWindowWorksAndStaysQuiet) {
  testing::ScratchHome home;
  std::string error;
  auto window = TkWindow::create(error);
  ASSERT_NE(window, nullptr) << error;
  window->call({"package", "unknown", ""});  // no package can be found now
  std::fflush(stderr);
  int saved = ::dup(2);
  testing::TempDir dir;
  int log = ::open((dir / "stderr").c_str(), O_WRONLY | O_CREAT, 0644);
  ::dup2(log, 2);
  build_window(*window);
  LoopState state;
  handle_pending(*window, state);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(log);
  ::close(saved);
  EXPECT_EQ(testing::read_file(dir / "stderr"), "");
  EXPECT_THROW(window->call({"package", "present", "tkdnd"}), TclError);
  EXPECT_EQ(window->call({"bind", ".lists.inbox", "<<Drop:DND_Files>>"}).str(), "");
  window->set_var(folder_var, dir.path());
  handle_pending(*window, state);
  EXPECT_TRUE(window->background_errors().empty());
}

}  // namespace
}  // namespace velmora::gui
