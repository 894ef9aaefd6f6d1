#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <set>

#include "shader/shaderWriter.h"
#include "testsupport/testSupport.h"

namespace velmora {
namespace {

using testing::TempDir;
using testing::write_file;

// The names readdir gives for `dir`, in its order, kept when `keep` says so.
template <typename Keep>
std::vector<std::string> readdir_order(const std::string& dir, Keep keep) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  while (const dirent* e = ::readdir(d)) {
    if (keep(e->d_name)) names.push_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

class FindImageFiles : public ::testing::Test {
 protected:
  std::string file(const std::string& name) {
    write_file(dir_ / name, "x");
    return dir_ / name;
  }
  TempDir dir_;
  TempDir elsewhere_;
};

TEST_F(FindImageFiles, ListsRegularFilesAndWhatLinksLeadTo) {
  for (const char* name : {"a.tga", "a.png", "a.jpg", "a.jpeg", "a.tiff", "a.psd", "a.gif", "a.bmp",
                           "a.txt", "a.png.bak", "a.JPG", "a.PNG", "a.tif", "a.jpe", "._a.jpg",
                           "png", "[exec touch PWNED].png", "\xff\xfe.png"}) {
    file(name);
  }
  ASSERT_EQ(::mkdir((dir_ / "x.png").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir_ / "f.png").c_str(), 0644), 0);
  write_file(elsewhere_ / "target.bin", "x");
  ASSERT_EQ(::symlink((elsewhere_ / "target.bin").c_str(), (dir_ / "tofile.png").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere_.path().c_str(), (dir_ / "todir.png").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ / "f.png").c_str(), (dir_ / "tofifo.png").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent", (dir_ / "dangling.png").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ / "loop.png").c_str(), (dir_ / "loop.png").c_str()), 0);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = dir_ / "s.png";
  if (sock_path.size() < sizeof addr.sun_path) {
    std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ::close(sock);

  const std::set<std::string> listed = {
      "a.tga",        "a.png",     "a.jpg", "a.jpeg",  "a.tiff", "a.psd",
      "a.gif",        "a.tif",     "a.jpe", "._a.jpg", "png",    "[exec touch PWNED].png",
      "\xff\xfe.png", "tofile.png"};
  std::vector<std::string> found = find_image_files(dir_.path());
  // Same names, and in the order the directory itself yields them.
  EXPECT_EQ(found,
            readdir_order(dir_.path(), [&](const std::string& n) { return listed.count(n) > 0; }));
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), listed);
}

TEST_F(FindImageFiles, PathsThatAreNoReadableFolderListNothing) {
  file("a.png");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink((dir_ / "loop").c_str(), (dir_ / "loop").c_str()), 0);
  TempDir empty;
  file("notes.txt");
  for (const std::string& path :
       {std::string(""), empty.path(), dir_ / "missing", dir_ / "a.png", dir_ / "fifo",
        dir_ / "loop", std::string(5000, '/') + "tmp", dir_ / std::string(300, 'x')}) {
    EXPECT_TRUE(find_image_files(path).empty()) << path.substr(0, 80);
  }
  // A folder the user may not read, unless root (who may read anything).
  ASSERT_EQ(::chmod(empty.path().c_str(), 0), 0);
  if (::geteuid() != 0) {
    EXPECT_TRUE(find_image_files(empty.path()).empty());
  }
}

TEST_F(FindImageFiles, LinkToAFolderIsFollowedAndTrailingSlashIsFine) {
  file("a.png");
  const std::string link = elsewhere_ / "link";
  ASSERT_EQ(::symlink(dir_.path().c_str(), link.c_str()), 0);
  EXPECT_EQ(find_image_files(link), std::vector<std::string>{"a.png"});
  EXPECT_EQ(find_image_files(dir_.path() + "/"), std::vector<std::string>{"a.png"});
}

}  // namespace
}  // namespace velmora
