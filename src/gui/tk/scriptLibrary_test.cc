/*
 * Tests the bundled-library search against fake trees built in temporary folders, and checks that
 * executable_path names the running test binary. Each case writes empty files for the executable
 * and any marker files, sets TCL_LIBRARY to a sentinel and clears TK_LIBRARY. It then checks that
 * both variables point into the expected folder, or are left exactly as they were.
 */
#include "gui/tk/scriptLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  // Maps an unset variable to "(unset)" so it can be compared as a string without dereferencing
  // null.
  return value == nullptr ? "(unset)" : value;
}

TEST(BundledScriptLibraries, AreFoundBesideTheExecutableOrLeftAlone) {
  const struct {
    const char* executable;
    std::vector<const char*> files;
    const char* found;  // the folder holding tcl8.6 and tk8.6, or nullptr
  } cases[] = {
      {"velmora-1.0.0/bin/velmora",
       {"velmora-1.0.0/share/tcl8.6/init.tcl", "velmora-1.0.0/share/tk8.6/tk.tcl"},
       "velmora-1.0.0/bin/../share"},
      {"Velmora.app/Contents/MacOS/Velmora",
       {"Velmora.app/Contents/Resources/tcl8.6/init.tcl",
        "Velmora.app/Contents/Resources/tk8.6/tk.tcl"},
       "Velmora.app/Contents/MacOS/../Resources"},
      {"usr/bin/velmora", {}, nullptr},                                  // installed the usual way
      {"v/bin/velmora", {"v/share/tcl8.6/init.tcl"}, nullptr},            // no Tk library
      {"w/bin/velmora", {"w/share/tcl8.6/init.tcl", "w/share/tk9.0/tk.tcl"}, nullptr},
  };
  // A fresh TempDir for each case keeps one case's files from satisfying another's search.
  for (const auto& c : cases) {
    testing::TempDir root;
    std::vector<const char*> files = c.files;
    // The executable is written as well, although the search only reads its path.
    files.push_back(c.executable);
    for (const char* file : files) {
      std::filesystem::create_directories(std::filesystem::path(root / file).parent_path());
      testing::write_file(root / file, "");
    }
    ::setenv("TCL_LIBRARY", "/elsewhere/tcl", 1);
    ::unsetenv("TK_LIBRARY");
    // The w case holds tk9.0 but asks for tk8.6, so the folder name passed in decides, not
    // whichever folders exist.
    bool used = use_bundled_script_libraries(root / c.executable, "tcl8.6", "tk8.6");
    EXPECT_EQ(used, c.found != nullptr) << c.executable;
    if (c.found != nullptr) {
      EXPECT_EQ(env("TCL_LIBRARY"), root / (std::string(c.found) + "/tcl8.6"));
      EXPECT_EQ(env("TK_LIBRARY"), root / (std::string(c.found) + "/tk8.6"));
    } else {
      // The sentinel surviving shows that a failed search changes nothing.
      EXPECT_EQ(env("TCL_LIBRARY"), "/elsewhere/tcl") << c.executable;
      EXPECT_EQ(env("TK_LIBRARY"), "(unset)") << c.executable;
    }
  }
  ::unsetenv("TCL_LIBRARY");
  // An empty path returns false before any folder is built from it.
  EXPECT_FALSE(use_bundled_script_libraries("", "tcl8.6", "tk8.6"));
}

TEST(BundledScriptLibraries, TheExecutableIsThisTestBinary) {
  std::string self = executable_path();
  ASSERT_FALSE(self.empty());
  // Only the last path component is compared, because the build folder varies.
  EXPECT_EQ(self.substr(self.rfind('/') + 1), "gui_unit_test");
}

}  // namespace
}  // namespace velmora::gui
