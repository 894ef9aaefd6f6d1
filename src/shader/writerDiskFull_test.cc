// A real full disk: a tiny tmpfs mounted over the output folder, the Linux
// way (root only).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shader/folderSnapshot.h"
#include "shader/shaderWriter.h"
#include "testsupport/testSupport.h"

namespace velmora {
namespace {

using testing::eleven;
using testing::ScratchHome;
using testing::snapshot;
using testing::write_file;

TEST(WriterDiskFull, ARealFullDiskIsReported) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tiny tmpfs needs root";
  ScratchHome home;
  if (::mount("tmpfs", home.output().c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "mount is not allowed here: " << std::strerror(errno);
  }
  write_file(home.output() + "Old-20240101-120000.cbr", "an older preset\n");
  // Fill the disk to the last byte.
  {
    std::FILE* f = std::fopen((home.output() + "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string chunk(512, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size()) {
    }
    std::fclose(f);
  }
  auto before = snapshot(home.output());
  ShaderResult r = create_shader("Oak", eleven, "/Tex");
  auto after = snapshot(home.output());
  ::umount(home.output().c_str());
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("The disk is full"), std::string::npos) << r.error;
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace velmora
