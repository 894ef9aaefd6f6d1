/*
 * Checks path_of_file_uri on escapes, a local host, malformed escapes and refused URIs. It also
 * checks request_path on unique names with one or more dots.
 */
#include <gtest/gtest.h>

#include "portal/folderPortal.h"

namespace velmora::portal {
namespace {

// Only an empty host or "localhost" yields a path. Another host, another scheme or "file:" with
// nothing after it gives "".
TEST(PathOfFileUri, DecodesEscapesAndRefusesOtherPlaces) {
  const struct {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///home/ana/Oak%20bark", "/home/ana/Oak bark"},
      {"file:///t/%5Bexec%20x%5D%24y", "/t/[exec x]$y"},
      {"file:///t/caf%C3%A9", "/t/caf\xc3\xa9"},
      {"file://localhost/t", "/t"},
      {"file:///t/100%", "/t/100%"},       // a lone % stays
      {"file:///t/%zz", "/t/%zz"},
      {"file://server/share", ""},         // another machine's
      {"https://example.org/x", ""},
      {"file:", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(path_of_file_uri(c.uri), c.path) << c.uri;
}

TEST(RequestPath, IsMadeFromTheSendersNameAndTheToken) {
  EXPECT_EQ(request_path(":1.42", "velmora7"),
            "/org/freedesktop/portal/desktop/request/1_42/velmora7");
  EXPECT_EQ(request_path(":1.2.3", "t"), "/org/freedesktop/portal/desktop/request/1_2_3/t");
}

}  // namespace
}  // namespace velmora::portal
