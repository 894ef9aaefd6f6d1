/*
 * Tests the path-text rules on a table of POSIX, drive, share, relative and UTF-8 forms, where
 * each row gives the expected root, trimmed text, last part and parent. Joining and dot folding
 * are then checked on tables of their own, and SCOPED_TRACE names the failing input in every loop.
 */
#include "text/pathText.h"

#include <gtest/gtest.h>

namespace velmora::text {
namespace {

// Each form a path takes on some platform, and what each rule makes of it.
struct Case {
  // Each expected field is what the matching function returns for path.
  const char* path;
  const char* root;
  const char* trimmed;
  const char* last;
  const char* parent;
};

// Rows such as "C:a" (last part "C:a", parent "C:") and "//" (root "/") pin the cases where a
// drive without a slash, or slashes without a server name, change the root.
constexpr Case cases[] = {
    // POSIX
    {"/", "/", "/", "", ""},
    {"//", "/", "/", "", ""},
    {"///", "/", "/", "", ""},
    {"/a", "/", "/a", "a", "/"},
    {"/a/", "/", "/a", "a", "/"},
    {"/a/b", "/", "/a/b", "b", "/a"},
    {"/a/b///", "/", "/a/b", "b", "/a"},
    {"/a//b", "/", "/a//b", "b", "/a"},
    {"///a", "/", "///a", "a", "/"},
    {"/p/Wood049/.", "/", "/p/Wood049/.", ".", "/p/Wood049"},
    {"/p/Wood049/./", "/", "/p/Wood049/.", ".", "/p/Wood049"},
    {"/p/a/..", "/", "/p/a/..", "..", "/p/a"},
    // Windows drives, as the platform layer carries them
    {"C:/", "C:/", "C:/", "", ""},
    {"C://", "C:/", "C:/", "", ""},
    {"C:/a", "C:/", "C:/a", "a", "C:/"},
    {"C:/a/", "C:/", "C:/a", "a", "C:/"},
    {"c:/Users/Ann/Maps", "c:/", "c:/Users/Ann/Maps", "Maps", "c:/Users/Ann"},
    {"C:", "C:", "C:", "C:", ""},
    {"C:a", "C:", "C:a", "C:a", "C:"},
    // Windows shares
    {"//server/share", "//server/share", "//server/share", "share", ""},
    {"//server/share/", "//server/share", "//server/share", "share", ""},
    {"//server/share/a", "//server/share", "//server/share/a", "a", "//server/share"},
    {"//server/share/a/b/", "//server/share", "//server/share/a/b", "b", "//server/share/a"},
    {"//server", "//server", "//server", "server", ""},
    {"//server/", "//server", "//server", "server", ""},
    // Relative texts, "~" and nothing
    {"~", "", "~", "~", ""},
    {"~/", "", "~", "~", ""},
    {"~/Maps", "", "~/Maps", "Maps", "~"},
    {"a", "", "a", "a", ""},
    {"a/b/", "", "a/b", "b", "a"},
    {"", "", "", "", ""},
    // A backslash is a byte of a name here, not a separator
    {"/a/b\\c", "/", "/a/b\\c", "b\\c", "/a"},
    // UTF-8 names pass whole
    {"/Fotos/Gr\xc3\xbcn/", "/", "/Fotos/Gr\xc3\xbcn", "Gr\xc3\xbcn", "/Fotos"},
};

TEST(PathText, EveryFormHasOneRootTrimLastPartAndParent) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // root_of returns a string_view, and EXPECT_EQ compares it with the expected const char* by
    // content.
    EXPECT_EQ(root_of(c.path), c.root);
    EXPECT_EQ(without_trailing_separator(c.path), c.trimmed);
    EXPECT_EQ(last_part(c.path), c.last);
    EXPECT_EQ(parent_folder(c.path), c.parent);
  }
}

TEST(PathText, JoiningPutsOneSeparatorBetween) {
  struct Join {
    const char* folder;
    const char* name;
    const char* path;
  };
  // The last row shows that joined adds the separator even when the name is empty.
  constexpr Join joins[] = {
      {"/a", "b", "/a/b"},
      {"/a/", "b", "/a/b"},
      {"/", "b", "/b"},
      {"C:/", "b", "C:/b"},
      {"C:/a", "b", "C:/a/b"},
      {"//server/share", "b", "//server/share/b"},
      {"~", "b", "~/b"},
      {"", "b", "b"},
      {"/a", "", "/a/"},
  };
  for (const Join& j : joins) {
    // The trace joins folder and name with " + ", so an empty folder still shows in the failure
    // message.
    SCOPED_TRACE(std::string(j.folder) + " + " + j.name);
    EXPECT_EQ(joined(j.folder, j.name), j.path);
  }
}

TEST(PathText, PlainFolderResolvesDotsByTextAlone) {
  struct Plain {
    const char* folder;
    const char* plain;
  };
  // "/.." and "//server/share/../.." show that ".." never climbs above a root, "a/../.." keeps the
  // unmatched "..", and "." and "a/.." come back unchanged because they fold to nothing.
  constexpr Plain plains[] = {
      {"/p/Wood049/.", "/p/Wood049"},
      {"/p/Wood049/./", "/p/Wood049"},
      {"/p/a/../b", "/p/b"},
      {"/p//a///", "/p/a"},
      {"/..", "/"},
      {"/", "/"},
      {"C:/p/./a/..", "C:/p"},
      {"C:/..", "C:/"},
      {"//server/share/a/..", "//server/share"},
      {"//server/share/../..", "//server/share"},
      {"a/../..", ".."},
      {"../a", "../a"},
      {".", "."},
      {"a/..", "a/.."},
      {"", ""},
  };
  for (const Plain& p : plains) {
    SCOPED_TRACE(p.folder);
    EXPECT_EQ(plain_folder(p.folder), p.plain);
  }
}

}  // namespace
}  // namespace velmora::text
