/*
 * Checks that file_uri escapes each byte outside the unreserved set and '/', and keeps a drive
 * letter's colon. It also checks that path_of_file_uri turns that output back into the same path.
 */
#include "portal/fileManager.h"

#include <gtest/gtest.h>

#include "portal/folderPortal.h"

namespace velmora::portal {
namespace {

TEST(FileUri, EscapesEveryByteButTheUnreservedOnes) {
  const struct {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/home/ann/bark.xml", "file:///home/ann/bark.xml"},
      {"/t/Old Oak/bark.xml", "file:///t/Old%20Oak/bark.xml"},
      {"/t/a#b?c%d", "file:///t/a%23b%3Fc%25d"},
      {"/t/[x] $y;z&w'q\"", "file:///t/%5Bx%5D%20%24y%3Bz%26w%27q%22"},
      {"/t/caf\xc3\xa9", "file:///t/caf%C3%A9"},
      {"/t/\xe9t\xe9", "file:///t/%E9t%E9"},
      {"/t/a:b+c", "file:///t/a%3Ab%2Bc"},
      {"/t/Aa-Zz_09.~", "file:///t/Aa-Zz_09.~"},
      {"/t/line\nbreak", "file:///t/line%0Abreak"},
      {"C:/Users/Ann/bark.xml", "file:///C:/Users/Ann/bark.xml"},
      {"C:/Old Oak", "file:///C:/Old%20Oak"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_uri(c.path), c.uri) << c.path;
}

TEST(FileUri, ThePortalsDecoderReadsItBack) {
  // The first path holds a literal "%41" that a decoder would unescape. It comes back intact only
  // because file_uri escapes its '%'.
  for (const char* path : {"/t/Old Oak/%41 #1?.xml", "/t/\xe9t\xe9/caf\xc3\xa9"}) {
    EXPECT_EQ(path_of_file_uri(file_uri(path)), path);
  }
}

}  // namespace
}  // namespace velmora::portal
