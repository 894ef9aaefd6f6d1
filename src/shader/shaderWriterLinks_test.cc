// The writer against links and file identities, which need POSIX calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shader/shaderWriterFixture.h"
#include "platform/readFile.h"

namespace velmora {
namespace {

using testing::list_dir;
using testing::read_file;

// The "Pine" preset is made first, so the numbering is checked with another shader's file already
// in the folder: "Oak" still starts at the bare name, then takes "-2" and "-3" in the same second.
// The first file's inode and modification time are compared as well as its text, so rewriting it
// in place with the same bytes would still fail.
TEST_F(ShaderWriter, NeverTouchesAFileOfTheSameName) {
  ShaderResult other = create_shader("Pine", {}, "/F", single_digits);
  ShaderResult first = create_shader("Oak", {"a.png"}, "/F", single_digits);
  ASSERT_TRUE(first.ok() && other.ok());
  const std::string first_text = read_file(first.path);
  platform::FileIdentity before;
  ASSERT_TRUE(platform::identity_of(first.path, before));

  ShaderResult second = create_shader("Oak", {"b.png"}, "/F", single_digits);
  ShaderResult third = create_shader("Oak", {}, "/F", single_digits);
  ASSERT_TRUE(second.ok() && third.ok()) << second.error << third.error;
  EXPECT_EQ(second.path, home_.output() + "Oak-20210304-050607-2.cbr");
  EXPECT_EQ(third.path, home_.output() + "Oak-20210304-050607-3.cbr");
  EXPECT_EQ(read_file(first.path), first_text);
  platform::FileIdentity after;
  ASSERT_TRUE(platform::identity_of(first.path, after));
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.mtime_ns, before.mtime_ns);
  EXPECT_NE(read_file(second.path).find("/F/b.png"), std::string::npos);
  EXPECT_EQ(home_.presets().size(), 4u);  // nothing else, no temporary file
}

// A dangling symlink and a folder both hold the bare name. The writer must count either one as
// taken and move to "-2". The readlink check shows the link still names its old target, so it was
// neither followed nor replaced.
TEST_F(ShaderWriter, ATakenNameThatIsALinkOrFolderIsLeftAlone) {
  const std::string taken = home_.output() + "Oak-20210304-050607.cbr";
  ASSERT_EQ(::symlink("/nonexistent/target", taken.c_str()), 0);
  ShaderResult r = create_shader("Oak", {}, "/F", single_digits);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.path, home_.output() + "Oak-20210304-050607-2.cbr");
  char target[64] = {};
  // readlink adds no terminator, so reading at most sizeof target - 1 bytes keeps the zeroed last
  // byte as one.
  ASSERT_GT(::readlink(taken.c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/nonexistent/target");

  ASSERT_EQ(::mkdir((home_.output() + "Elm-20210304-050607.cbr").c_str(), 0755), 0);
  ShaderResult elm = create_shader("Elm", {}, "/F", single_digits);
  EXPECT_EQ(elm.path, home_.output() + "Elm-20210304-050607-2.cbr");
}

// The symlink case expects ELOOP, and the target still holds only its two lines, so nothing was
// appended through the link. A missing parent folder comes back as ENOENT and is not created.
TEST(Write2OutputFile, AppendsCreatesAndRefusesLinks) {
  testing::TempDir dir;
  const std::string path = dir / "f.txt";
  EXPECT_EQ(write2OutputFile("", path), 0);
  EXPECT_TRUE(list_dir(dir.path()).empty());  // empty fragment: no file
  EXPECT_EQ(write2OutputFile("one\n", path), 0);
  EXPECT_EQ(write2OutputFile("two\n", path), 0);
  EXPECT_EQ(read_file(path), "one\ntwo\n");

  const std::string link = dir / "link.txt";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  EXPECT_EQ(write2OutputFile("three\n", link), ELOOP);
  EXPECT_EQ(read_file(path), "one\ntwo\n");
  EXPECT_EQ(write2OutputFile("x", dir / "missing/f.txt"), ENOENT);
}

}  // namespace
}  // namespace velmora
