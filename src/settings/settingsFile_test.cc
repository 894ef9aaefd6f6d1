// The settings file on disk: what load makes of what is at the path, and
// what save leaves there.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system.h"
#include "settings/settings.h"
#include "testsupport/testSupport.h"

namespace velmora::settings {
namespace {

using velmora::testing::fs_path;
using velmora::testing::list_dir;
using velmora::testing::read_file;
using velmora::testing::TempDir;
using velmora::testing::write_file;

// remember_folder overwrites the last_folder set just above, so last_folder ends up as ".../Birch
// bark" with one recent folder. Every field except any_case is off its default. Every name is
// plainly absolute, so it survives name_of on loading.
Settings sample() {
  Settings s;
  s.last_folder = "/home/ann/Textures/Oak";
  remember_folder(s, "/home/ann/Textures/Birch bark");
  s.sort_by_name = true;
  s.geometry = Geometry{1024, 700, 40, 30};
  s.output_folder = "/home/ann/My Shaders";
  return s;
}

TEST(SettingsFile, SavedSettingsLoadBackAndNothingElseIsLeft) {
  TempDir dir;
  // Parent folders that are missing are made.
  const std::string file = dir / ".config/velmora/settings.json";
  // ".config/velmora" does not exist yet; save makes both folders before writing.
  ASSERT_EQ(save(file, sample()), "");
  const Loaded loaded = load(file);
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.settings, sample());
  // Load and encode agree byte for byte: the file holds exactly what encode gives.
  EXPECT_EQ(read_file(file), encode(sample()));
  // The temporary file written beside settings.json was renamed onto it, so no other entry is
  // left.
  EXPECT_EQ(list_dir(dir / ".config/velmora"), std::vector<std::string>{"settings.json"});

  // A second save replaces the file.
  Settings changed = sample();
  changed.sort_by_name = false;
  ASSERT_EQ(save(file, changed), "");
  EXPECT_EQ(load(file).settings, changed);
  EXPECT_EQ(list_dir(dir / ".config/velmora"), std::vector<std::string>{"settings.json"});
}

TEST(SettingsFile, AMissingFileIsTheDefaultsWithoutAWord) {
  TempDir dir;
  // The second path's parent folders are missing too; opening it fails with ENOENT, which load
  // treats as no file.
  for (const std::string& path : {dir / "settings.json", dir / "no/such/folder/settings.json"}) {
    const Loaded loaded = load(path);
    EXPECT_EQ(loaded.problem, "") << path;
    EXPECT_EQ(loaded.settings, Settings{}) << path;
  }
}

TEST(SettingsFile, AFileThatCannotBeUsedIsTheDefaultsAndOneLine) {
  TempDir dir;
  const std::string whole = encode(sample());
  // folder.json is made as a folder here; the loop does not write it, so load meets a folder in
  // place of the file.
  std::filesystem::create_directories(fs_path(dir / "folder.json"));
  const struct {
    const char* name;
    std::string bytes;  // empty name: made above
    const char* why;
  } cases[] = {
      {"empty.json", "", "empty"},
      {"truncated.json", whole.substr(0, whole.size() / 2), "not valid JSON"},
      {"text.json", "last folder: /home/ann\n", "not valid JSON"},
      {"array.json", "[" + whole + "]", "holds no JSON object"},
      {"newer.json", R"({"version": 2})", "has version 2"},
      // Valid JSON, but past the cap: white space after the object.
      {"huge.json", whole + std::string(max_file_size, ' '), "larger than 1 MB"},
      {"folder.json", "", "no file"},
  };
  // Each case must give the defaults and a single line that starts with the path and contains the
  // expected reason.
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    if (std::string_view(c.name) != "folder.json") write_file(path, c.bytes);
    const Loaded loaded = load(path);
    EXPECT_EQ(loaded.settings, Settings{}) << c.name;
    EXPECT_TRUE(loaded.problem.starts_with(path + ": ")) << loaded.problem;
    EXPECT_NE(loaded.problem.find(c.why), std::string::npos) << c.name << ": " << loaded.problem;
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << loaded.problem;
  }
}

// Padding encode's bytes with spaces up to exactly max_file_size bytes: load's buffer of
// max_file_size + 1 bytes comes back with max_file_size bytes, which is not above the cap. The
// trailing white space is still valid JSON.
TEST(SettingsFile, AFileOfExactlyTheCapIsRead) {
  TempDir dir;
  std::string bytes = encode(sample());
  bytes += std::string(max_file_size - bytes.size(), ' ');
  write_file(dir / "settings.json", bytes);
  const Loaded loaded = load(dir / "settings.json");
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.settings, sample());
}

TEST(SettingsFile, ASaveThatCannotBeMadeSaysWhereAndLeavesNothing) {
  TempDir dir;
  write_file(dir / "config", "a file, not a folder");
  // "config" is a plain file, so make_folders fails on that part with ENOTDIR, and the problem
  // names dir/config rather than the settings path.
  const std::string problem = save(dir / "config/velmora/settings.json", sample());
  EXPECT_TRUE(problem.starts_with(dir / "config: ")) << problem;
  EXPECT_NE(problem.find(platform::error_text(ENOTDIR)), std::string::npos) << problem;
  // save stops before a temporary name is even chosen, so nothing is added beside "config" and its
  // bytes are untouched.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"config"});
  EXPECT_EQ(read_file(dir / "config"), "a file, not a folder");

  // A folder where the file should be: the rename fails, the temporary
  // file goes.
  std::filesystem::create_directories(fs_path(dir / "cfg/settings.json"));
  // The temporary file is written, replace_file then fails on the folder, and remove_file takes
  // the temporary file away.
  EXPECT_NE(save(dir / "cfg/settings.json", sample()), "");
  EXPECT_EQ(list_dir(dir / "cfg"), std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace velmora::settings
