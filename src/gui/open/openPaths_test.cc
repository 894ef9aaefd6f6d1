// Open… on every platform's paths: a preset names its folder as the system
// that wrote it does ("/home/u/tex", "C:/Tex", Wine's "Z:/tmp/tex"), and
// opening it where that folder is fills the window from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "gui/app/guiTestFixture.h"
#include "gui/folder/folderListing.h"
#include "gui/open/openPreset.h"
#include "platform/system.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

class OpenPaths : public Gui {};

// The folder texts the program carries have "/" between their parts.
std::string carried(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

TEST_F(OpenPaths, APresetOpensIntoTheFolderItNamesOnEachDrive) {
  struct Case {
    std::string what, folder;
  };
  std::vector<Case> cases = {{"the system's temporary folder", carried(images_.path())}};
  // Under Wine, the temporary folder is on C: and "Z:/" is the Linux root.
  const std::string z_folder = "Z:/tmp/velmora-open-" + std::to_string(platform::process_id());
  if (platform::name() == "windows" && platform::is_folder("Z:/tmp")) {
    cases.push_back({"Wine's Z: drive", z_folder});
  }
  const Names images = {"bark c.png", "bark [n].jpg", "moss.tif"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + ": " + c.folder);
    std::filesystem::create_directories(testing::fs_path(c.folder));
    for (const std::string& name : images) write_file(c.folder + "/" + name, "img");
    const ShaderResult result = create_shader_in(home_.output(), "Oak", images, c.folder,
                                                 std::time_t{1'780'000'000});
    ASSERT_TRUE(result.ok()) << result.error;
    set_shader("Other");
    open_preset(w(), state_, result.path);
    // The case before left the same images selected: the name tells the
    // opening's end.
    ASSERT_TRUE(pump_until([&] {
      return w().get_var(shader_var) == "Oak" && state_.selected == images && !listing_busy(state_);
    }));
    EXPECT_EQ(w().get_var(folder_var), c.folder);
    EXPECT_EQ(shown(key_selected), images);
  }
  std::error_code ec;
  std::filesystem::remove_all(testing::fs_path(z_folder), ec);
}

}  // namespace
}  // namespace velmora::gui
