// The missing output folder's message: one wording for Generate and one for
// the batch, each offering only what its buttons do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/common/outputFolder.h"
#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

TEST(MissingOutputFolder, EachAskerGetsItsOwnWordsAndWays) {
  testing::ScratchHome home;
  std::string carrara = home.output();
  carrara.pop_back();  // shown without its final "/"
  const std::string gone = home.home() + "/Gone";
  // As the system writes paths (backslashes on Windows).
  const std::string shown = platform::shown_path(carrara);
  const std::string chosen = platform::shown_path(gone);
  struct Case {
    bool for_batch;
    std::string chosen_folder;  // "" for Carrara's
    std::string text;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {false, "",
       "The output folder \"" + shown +
           "\" does not exist. Create it makes it and saves the shader in it; "
           "Choose\u2026 saves the shader in another folder.",
       {"-CREATE-OUTPUT-", "-CHOOSE-OUTPUT-"}},
      {false, gone,
       "The output folder \"" + chosen +
           "\" does not exist. Choose\u2026 saves the shader in another folder.",
       {"-CHOOSE-OUTPUT-"}},
      {true, "",
       "The output folder \"" + shown +
           "\" does not exist. Create it makes it and writes the presets in it; "
           "Choose\u2026 writes them in another folder.",
       {"-BATCH-CREATE-OUTPUT-", "-BATCH-CHOOSE-OUTPUT-"}},
      {true, gone,
       "The output folder \"" + chosen +
           "\" does not exist. Choose\u2026 writes them in another folder.",
       {"-BATCH-CHOOSE-OUTPUT-"}},
  };
  for (const Case& c : cases) {
    LoopState state;
    state.remembered.output_folder = c.chosen_folder;
    const MissingFolder missing = missing_folder_message(state, c.for_batch, true, "unused");
    EXPECT_EQ(missing.text, c.text);
    EXPECT_EQ(missing.text.find("press Generate again"), std::string::npos);
    std::vector<std::string> keys;
    for (const auto& way : missing.ways) keys.push_back(way.key);
    EXPECT_EQ(keys, c.keys) << c.text;
    EXPECT_EQ(missing.ways.front().label == "Create it", c.chosen_folder.empty()) << c.text;
  }
  // Right after a folder was made or chosen: the writer's words, no way out.
  LoopState state;
  const MissingFolder again = missing_folder_message(state, false, false, "The writer's own.");
  EXPECT_EQ(again.text, "The writer's own.");
  EXPECT_TRUE(again.ways.empty());
}

}  // namespace
}  // namespace velmora::gui
