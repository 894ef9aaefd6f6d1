// A preset that was written but whose folder could not be flushed is done:
// the button reads "Done", so the next Generate writes no second preset,
// and a pop-up names the folder.
#include <gtest/gtest.h>

#include <cerrno>

#include "gui/app/guiTestFixture.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

TEST_F(Gui, AFolderThatCannotBeFlushedStillMeansDone) {
  set_folder(folder_with({"a.png"}));
  select(key_available, {0});
  invoke(key_add);
  set_shader("Oak");
  static std::string output;
  output = home_.output();
  // Only the folder's flush fails, the preset's own succeeds.
  set_sync_fault_for_testing([](const std::string& path) { return path == output ? EIO : 0; });
  invoke(key_generate);
  invoke(key_generate);  // Return again in the name field
  set_sync_fault_for_testing(nullptr);
  EXPECT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(get(key_generate, "-text"), "Done");
  ASSERT_EQ(popups(), std::vector<std::string>{"Velmora"});
  const std::string text = popup_text("Velmora");
  EXPECT_NE(text.find("My Shaders"), std::string::npos) << text;
  EXPECT_NE(text.find("Input/output error"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmora::gui
