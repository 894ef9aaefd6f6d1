/*
 * Checks read_pack and image_files_in against real folders built in a temporary folder. The tests
 * cover which folders beside the listed one are read, how links, hidden, unreadable and nested
 * folders count, how the limit and a cancel cut reading short, how the listed folder is known
 * under other spellings of its path, and how reading runs through the platform listing loop and
 * its test hook.
 */
#include "pack/packReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/folderReader.h"
#include "testsupport/testSupport.h"

namespace velmora::batch {
namespace {

using testing::TempDir;
using testing::write_file;

// The pack's folder names with the listed folder kept first and the rest sorted by bytes, so
// expectations can be written in plain sorted order whatever order read_pack gives the folders
// beside it.
std::vector<std::string> names_of(const Pack& pack) {
  std::vector<std::string> names;
  for (const Folder& f : pack.folders) names.push_back(f.name);
  // Starting at begin() on an empty list keeps the iterator in range.
  std::sort(names.begin() + (names.empty() ? 0 : 1), names.end());
  return names;
}

// A trailing "/" is ignored ("/a/b/" gives "/a"), and a root ("/" or "C:/") or a bare relative
// name gives "".
TEST(PackReader, ParentFolders) {
  const struct {
    std::string folder, parent;
  } cases[] = {{"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", ""},
               {"C:/a", "C:/"}, {"C:/", ""}, {"rel", ""}};
  for (const auto& c : cases) EXPECT_EQ(parent_folder(c.folder), c.parent) << c.folder;
}

TEST(PackReader, ReadsTheFolderAndTheFoldersBesideIt) {
  TempDir pack;
  for (const char* d : {"Wood049", "Wood050", ".hidden", "Sub", "Sub/Deeper", "Locked"}) {
    std::filesystem::create_directories(pack / d);
  }
  write_file(pack / "Wood049/Wood049_Color.jpg", "x");
  write_file(pack / "Wood049/notes.txt", "x");
  write_file(pack / "Wood050/Wood050_Color.jpg", "x");
  write_file(pack / ".hidden/h_Color.jpg", "x");
  write_file(pack / "Sub/Deeper/d_Color.jpg", "x");
  write_file(pack / "Loose_Color.jpg", "x");  // a file beside the folders
  // A link to a folder is read under the link's name as the folder it leads to; a link to a file
  // and a link to nothing are left out.
  ASSERT_EQ(::symlink((pack / "Wood050").c_str(), (pack / "Linked").c_str()), 0);
  ASSERT_EQ(::symlink((pack / "Loose_Color.jpg").c_str(), (pack / "FileLink").c_str()), 0);
  ASSERT_EQ(::symlink((pack / "gone").c_str(), (pack / "Dangling").c_str()), 0);
  write_file(pack / "Locked/l_Color.jpg", "x");
  ::chmod((pack / "Locked").c_str(), 0);

  std::atomic<bool> cancelled{false};
  std::atomic<std::size_t> read{0};
  const Pack all = read_pack(pack / "Wood049", Scope::with_siblings, cancelled, &read);
  // .hidden starts with ".", FileLink and Dangling lead to no folder and Loose_Color.jpg is a
  // file, leaving five folders, the listed one included.
  EXPECT_EQ(names_of(all), (std::vector<std::string>{"Wood049", "Linked", "Locked", "Sub", "Wood050"}));
  EXPECT_EQ(read.load(), 5u);
  EXPECT_FALSE(all.stopped_at_limit);
  EXPECT_EQ(all.folders[0].path, pack / "Wood049");
  EXPECT_EQ(all.folders[0].files, std::vector<std::string>{"Wood049_Color.jpg"});
  for (const Folder& f : all.folders) {
    EXPECT_EQ(f.path, pack / f.name);
    if (f.name == "Linked") {
      EXPECT_EQ(f.files, std::vector<std::string>{"Wood050_Color.jpg"});
    }
    if (f.name == "Sub") {
      EXPECT_TRUE(f.files.empty());  // not entered further
    }
    // Root can read a folder whose permissions are all cleared, so the empty list is expected only
    // for other users.
    if (f.name == "Locked" && ::geteuid() != 0) {
      EXPECT_TRUE(f.files.empty());
    }
  }

  const Pack own = read_pack(pack / "Wood049/", Scope::this_folder, cancelled, nullptr);
  EXPECT_EQ(names_of(own), std::vector<std::string>{"Wood049"});
  ::chmod((pack / "Locked").c_str(), 0700);
}

// With six folders, a limit of 4 keeps four and sets stopped_at_limit, while a limit of 6 reads
// all six and leaves it false. The flag means folders were left out, not that the count reached
// the limit.
TEST(PackReader, StopsAfterTheLimitAndWhenCancelled) {
  TempDir pack;
  for (int i = 0; i < 6; ++i) std::filesystem::create_directory(pack / ("f" + std::to_string(i)));
  std::atomic<bool> cancelled{false};
  const Pack capped = read_pack(pack / "f0", Scope::with_siblings, cancelled, nullptr, 4);
  EXPECT_EQ(capped.folders.size(), 4u);
  EXPECT_TRUE(capped.stopped_at_limit);
  const Pack whole = read_pack(pack / "f0", Scope::with_siblings, cancelled, nullptr, 6);
  EXPECT_EQ(whole.folders.size(), 6u);
  EXPECT_FALSE(whole.stopped_at_limit);

  // A cancel raised before the call may still leave the listed folder, hence at most one.
  cancelled = true;
  const Pack stopped = read_pack(pack / "f0", Scope::with_siblings, cancelled, nullptr);
  EXPECT_LE(stopped.folders.size(), 1u);
}

TEST(PackReader, TheListedFolderIsToldByWhatItIsNotByItsText) {
  TempDir pack;
  for (const char* d : {"Wood049_2K", "Wood049_2K/Inner", "Wood049_2K/Inner2", "Oak", "Pine"}) {
    std::filesystem::create_directories(pack / d);
  }
  write_file(pack / "Wood049_2K/Wood049_2K_Color.jpg", "x");
  // Sorts before the folder it leads to, so it would be the one read.
  ASSERT_EQ(::symlink((pack / "Wood049_2K").c_str(), (pack / "Alias").c_str()), 0);
  // Every case names the same folder by different text. The folders beside are Oak and Pine, and
  // the first entry takes the listed text's name, so for Alias, Wood049_2K is not read again
  // beside its link.
  const std::vector<std::string> beside = {"Wood049_2K", "Oak", "Pine"};
  std::atomic<bool> cancelled{false};
  const struct {
    std::string listed, first_name;
  } cases[] = {
      {pack / "Wood049_2K", "Wood049_2K"},
      {pack / "Wood049_2K/.", "Wood049_2K"},
      {pack / "Wood049_2K/./", "Wood049_2K"},
      {pack / "Wood049_2K/Inner/..", "Wood049_2K"},
      {pack / "Alias", "Alias"},
  };
  for (const auto& c : cases) {
    const Pack got = read_pack(c.listed, Scope::with_siblings, cancelled, nullptr);
    std::vector<std::string> want = beside;
    want[0] = c.first_name;
    std::sort(want.begin() + 1, want.end());
    EXPECT_EQ(names_of(got), want) << c.listed;
    ASSERT_FALSE(got.folders.empty());
    EXPECT_EQ(got.folders[0].path, c.listed);  // presets name it as listed
    EXPECT_EQ(got.folders[0].files, std::vector<std::string>{"Wood049_2K_Color.jpg"}) << c.listed;
    for (std::size_t i = 1; i < got.folders.size(); ++i) {
      EXPECT_EQ(got.folders[i].path, pack / got.folders[i].name) << c.listed;
    }
  }
}

// "Jump/.." after a link to a folder elsewhere is, to the system, that
// folder's parent, not the folder holding the link: the text's neighbours
// are then not the listed folder's, and the listed folder may be among them.
TEST(PackReader, ADotDotAfterALinkReadsNoFolderBesideTheWrongOne) {
  TempDir pack;
  for (const char* d : {"Real/Wood049_2K/Inner", "Real/Oak", "Elsewhere"}) {
    std::filesystem::create_directories(pack / d);
  }
  write_file(pack / "Real/Wood049_2K/Wood049_2K_Color.jpg", "x");
  write_file(pack / "Real/Oak/Oak_Color.jpg", "x");
  ASSERT_EQ(::symlink((pack / "Real/Wood049_2K/Inner").c_str(), (pack / "Elsewhere/Jump").c_str()),
            0);
  std::atomic<bool> cancelled{false};
  // Jump leads to Real/Wood049_2K/Inner, so to the system this path is Real/Wood049_2K while its
  // text sits in Elsewhere. Only the listed folder is read; Oak is not.
  const std::string listed = pack / "Elsewhere/Jump/..";
  const Pack got = read_pack(listed, Scope::with_siblings, cancelled, nullptr);
  ASSERT_EQ(got.folders.size(), 1u);
  EXPECT_EQ(got.folders[0].path, listed);
  EXPECT_EQ(got.folders[0].files, std::vector<std::string>{"Wood049_2K_Color.jpg"});
}

TEST(PackReader, TheCapLeavesOutTheLastFoldersInNameOrder) {
  TempDir pack;
  // Made out of name order, so that the system's order is no help.
  for (int i : {17, 3, 30, 1, 22, 9, 12, 28, 5, 14, 2, 25, 7, 19, 10, 27, 4, 21, 11, 6, 29, 15, 8,
                24, 13, 20, 16, 26, 18, 23}) {
    std::filesystem::create_directory(pack / ("Mat" + std::to_string(i)));
  }
  std::atomic<bool> cancelled{false};
  // Mat20 plus nine beside it. In byte order Mat10 to Mat19 would come before Mat2, so getting
  // Mat1 to Mat9 shows the cap follows natural order.
  const Pack capped = read_pack(pack / "Mat20", Scope::with_siblings, cancelled, nullptr, 10);
  EXPECT_TRUE(capped.stopped_at_limit);
  EXPECT_EQ(names_of(capped), (std::vector<std::string>{"Mat20", "Mat1", "Mat2", "Mat3", "Mat4",
                                                        "Mat5", "Mat6", "Mat7", "Mat8", "Mat9"}))
      << "sorted by bytes above; these are the first nine beside it in natural order";
}

TEST(PackReader, AnyCaseTakesTheUpperCaseExtensionsTheListingThenShows) {
  TempDir folder;
  for (const char* name : {"W_Color.JPG", "W_Normal.png", "W_Rough.Tga", "W.txt"}) {
    write_file(folder / name, "x");
  }
  std::atomic<bool> cancelled{false};
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  // Without any_case only W_Normal.png is taken. With it, W_Color.JPG and W_Rough.Tga join, while
  // W.txt stays out either way.
  EXPECT_EQ(image_files_in(folder.path(), cancelled), std::vector<std::string>{"W_Normal.png"});
  EXPECT_EQ(sorted(image_files_in(folder.path(), cancelled, true)),
            (std::vector<std::string>{"W_Color.JPG", "W_Normal.png", "W_Rough.Tga"}));
  const Pack pack = read_pack(folder.path(), Scope::this_folder, cancelled, nullptr,
                              max_folders, true);
  ASSERT_EQ(pack.folders.size(), 1u);
  EXPECT_EQ(sorted(pack.folders[0].files),
            (std::vector<std::string>{"W_Color.JPG", "W_Normal.png", "W_Rough.Tga"}));
}

// The batch lists through the platform's one loop, so the hook that makes
// a folder as slow as a share sees its reading, and a cancel given in the
// middle of a folder stops it there.
std::atomic<bool> stop_reading{false};
std::atomic<std::size_t> entries_seen{0};

TEST(PackReader, ReadsThroughTheListingLoopAndItsHook) {
  TempDir pack;
  for (const char* d : {"Wood049", "Wood050", "Wood051"}) {
    std::filesystem::create_directories(pack / d);
    write_file(pack / (std::string(d) + "/" + d + "_Color.jpg"), "x");
  }
  std::atomic<bool> unused{false};
  platform::set_list_hook_for_testing([](std::size_t) { ++entries_seen; });
  // Three entries in each folder and five in the parent give 3 × 3 + 5 = 14 hook calls.
  const Pack all = read_pack(pack / "Wood049", Scope::with_siblings, unused, nullptr);
  // Each of the three folders and the parent, with "." and "..".
  EXPECT_EQ(entries_seen.load(), 3u * 3 + 5);
  EXPECT_EQ(all.folders.size(), 3u);

  // The hook raises the very flag passed as the cancel, so reading stops at the first entry
  // listed. No folder beside is reached, and the listed folder keeps at most its one image.
  platform::set_list_hook_for_testing([](std::size_t) { stop_reading = true; });
  const Pack stopped = read_pack(pack / "Wood049", Scope::with_siblings, stop_reading, nullptr);
  // Clearing the hook before the checks keeps it from firing in later tests, even when an ASSERT
  // below ends this one.
  platform::set_list_hook_for_testing(nullptr);
  ASSERT_EQ(stopped.folders.size(), 1u);  // no folder beside it is read
  EXPECT_LE(stopped.folders[0].files.size(), 1u);
}

}  // namespace
}  // namespace velmora::batch
