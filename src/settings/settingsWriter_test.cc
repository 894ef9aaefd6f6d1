/*
 * The tests drive Writer::save with explicit orders and an `exists` that keeps every folder, then
 * read the file back with load(). They show that older orders are ignored, that unchanged settings
 * cause no write, that gone folders force a write, that a failure is retried, and that threads
 * racing still leave the highest order on disk.
 */
#include "settings/settingsWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "testsupport/testSupport.h"

namespace velmora::settings {
namespace {

// remember_folder sets both last_folder and the first recent folder, so the two settings differ
// whenever their folder does.
Settings with_folder(const std::string& folder) {
  Settings s;
  remember_folder(s, folder);
  return s;
}

// Keeps every recent folder, so the outcome does not depend on which folders exist on the test
// machine.
bool every_folder(const std::string&) { return true; }

class WriterTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  std::string path_ = dir_.path() + "/velmora/settings.json";
};

TEST_F(WriterTest, OlderSettingsNeverOverwriteNewerOnes) {
  Writer writer(path_, Settings{});
  EXPECT_EQ(writer.save(2, with_folder("/new"), every_folder), "");
  // Order 1 is below the last order, 2, so save returns "" without writing, and the file keeps
  // "/new".
  EXPECT_EQ(writer.save(1, with_folder("/old"), every_folder), "");
  EXPECT_EQ(load(path_).settings.last_folder, "/new");
  EXPECT_EQ(writer.save(3, with_folder("/newer"), every_folder), "");
  EXPECT_EQ(load(path_).settings.last_folder, "/newer");
}

TEST_F(WriterTest, WhatTheFileHoldsIsNotWrittenAgain) {
  Writer writer(path_, with_folder("/a"));
  EXPECT_EQ(writer.save(1, with_folder("/a"), every_folder), "");
  // The wanted settings equal the on_disk value given to the constructor, so save returns before
  // settings::save and no file is ever created.
  EXPECT_FALSE(std::filesystem::exists(testing::fs_path(path_))) << "the defaults loaded were written";
  EXPECT_EQ(writer.save(2, with_folder("/b"), every_folder), "");
  // The file is deleted behind the Writer's back. It still believes "/b" is on disk, so order 3
  // writes nothing: the comparison is with its memory, not with the disk.
  std::filesystem::remove(testing::fs_path(path_));
  EXPECT_EQ(writer.save(3, with_folder("/b"), every_folder), "");
  EXPECT_FALSE(std::filesystem::exists(testing::fs_path(path_))) << "saved twice";
}

// A gone folder counts as a change: the file had it, the next one must not.
TEST_F(WriterTest, GoneFoldersAreDroppedFromTheFile) {
  Settings both = with_folder("/gone");
  remember_folder(both, "/here");
  Writer writer(path_, both);
  // `both` equals on_disk, but dropping "/gone" makes `wanted` differ from it, so the save writes
  // the file.
  EXPECT_EQ(writer.save(1, both, [](const std::string& f) { return f == "/here"; }), "");
  EXPECT_EQ(load(path_).settings.recent_folders, std::vector<std::string>{"/here"});
}

TEST_F(WriterTest, AFailedSaveIsTriedAgain) {
  std::filesystem::create_directories(testing::fs_path(dir_.path() + "/velmora"));
  // A folder at the file's path makes the rename in settings::save fail, so the first save returns
  // a problem.
  std::filesystem::create_directory(testing::fs_path(path_));  // a folder where the file goes
  Writer writer(path_, Settings{});
  EXPECT_NE(writer.save(1, with_folder("/a"), every_folder), "");
  std::filesystem::remove(testing::fs_path(path_));
  // Order 2 is above 1 and the settings differ from what the Writer holds, so once the folder is
  // gone the save writes the file.
  EXPECT_EQ(writer.save(2, with_folder("/a"), every_folder), "");
  EXPECT_EQ(load(path_).settings.last_folder, "/a");
}

// Sixteen threads race for the mutex in any order. A thread whose order is below the last one seen
// returns "" unwritten. Order 16 is never below another, and its folder differs from every other,
// so its save always writes, and it writes last among those that do.
TEST_F(WriterTest, SavesFromManyThreadsLeaveTheNewest) {
  Writer writer(path_, Settings{});
  std::vector<std::thread> threads;
  for (int i = 1; i <= 16; ++i) {
    threads.emplace_back([&writer, i] {
      EXPECT_EQ(writer.save(i, with_folder("/f" + std::to_string(i)), every_folder), "");
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(load(path_).settings.last_folder, "/f16");
}

}  // namespace
}  // namespace velmora::settings
