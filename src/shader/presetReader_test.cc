/*
 * Checks parse_preset three ways: on text the real writer produces, on hand-written fixtures, and
 * on hostile fixtures and on mutations of good text that must each be refused. A round trip passes
 * when the images come back in order and the folder comes back as given, or empty when there are
 * no images. A refusal passes when the error holds the expected phrase and both preset fields are
 * empty. The mutations cut the text at every byte, drop every line, insert a twelfth channel and
 * plant a zero byte.
 */
#include "shader/presetReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader/shaderTemplates.h"
#include "shader/shaderWriter.h"
#include "testsupport/testSupport.h"

namespace velmora {
namespace {

using testing::read_file;
using testing::TempDir;

// 2026-12-16 12:56:14 UTC.
constexpr std::time_t when = 1797425774;

// Fixtures that must be refused live in the hostile subfolder of the test data.
std::string hostile(const std::string& name) {
  return read_file(std::string(VELMORA_TESTDATA) + "/hostile/" + name);
}

// Writes a preset with the real writer and returns its text.
std::string written(const std::vector<std::string>& images, const std::string& folder) {
  // Each call writes into its own TempDir at the fixed time `when` and reads the published file
  // back. If writing fails, the returned text is no preset, so the caller's parse assertion fails.
  TempDir out;
  ShaderResult r = create_shader_in(out.path(), "Oak", images, folder, when);
  if (!r.ok()) return "writer failed: " + r.error;
  return read_file(r.path);
}

struct RoundTrip {
  const char* what;
  std::string folder;
  std::vector<std::string> images;
};

TEST(PresetReader, ReadsBackWhatTheWriterWrote) {
  const std::vector<std::string> eleven = {
      "0.jpg", "1.png", "2.tif", "3.psd", "4.tga", "5.jpeg", "6.gif", "7.tiff", "8.JPG",
      "9.x.png", "10.jpg"};
  // The cases cover zero, one, two and max_images images, and names holding spaces, brackets,
  // braces, quotes and non-ASCII letters, which the writer puts between the quotes unescaped. They
  // also cover drive and share folders, a folder ending in "/" and the root.
  const RoundTrip cases[] = {
      {"no channels", "", {}},
      {"one", "/home/u/tex", {"bark.jpg"}},
      {"two", "/Users/j.doe/Tex", {"bark.jpg", "bark_alpha.png"}},
      {"eleven", "/F", eleven},
      {"spaces and Tcl's characters", "/home/u/My Tex [old] $HOME",
       {"a b.png", "[x].jpg", "$v{1};.tga", "}{.psd"}},
      {"non-ASCII letters and quotes", "/home/u/Texturen/Äpfel",
       {"écorce.png", "\"quoted\".jpg", "it's.tif", "木の皮.png", "a\"b\"c.gif"}},
      {"Windows drive", "C:/Tex/Oak", {"bark.png", "Bark.PNG"}},
      {"Wine's drive", "Z:/home/u/tex", {"bark.jpg"}},
      {"Windows share", "//server/share/tex", {"bark.jpg", "moss.png"}},
      {"folder ending in a slash", "/a/b/", {"c.png"}},
      {"root", "/", {"c.png"}},
      {"a folder with dots and no extension", "/x.y/z.", {"README", "a.b.c"}},
      {"one image twice", "/F", {"a.jpg", "a.jpg"}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.what);
    PresetResult r = parse_preset(written(c.images, c.folder));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.preset.images, c.images);
    // A preset without images names no folder.
    EXPECT_EQ(r.preset.folder, c.images.empty() ? "" : c.folder);
  }
}

// One hand-written preset has no channels; the other has the single image "a.jpg" in "/F".
TEST(PresetReader, ReadsTheHandWrittenPresets) {
  PresetResult none = parse_preset(read_file(std::string(VELMORA_TESTDATA) + "/no_images.cbr"));
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_TRUE(none.preset.images.empty());
  PresetResult one = parse_preset(read_file(std::string(VELMORA_TESTDATA) + "/one_image.cbr"));
  ASSERT_TRUE(one.ok()) << one.error;
  EXPECT_EQ(one.preset.folder, "/F");
  EXPECT_EQ(one.preset.images, std::vector<std::string>{"a.jpg"});
}

struct Refusal {
  const char* fixture;
  const char* reason;  // a part of the reason, as the user reads it
};

TEST(PresetReader, RefusesEachFaultWithItsOwnReason) {
  const Refusal cases[] = {
      {"another_shader.cbr", "it is a shader of another kind"},
      {"not_a_texture_map.cbr", "it is a shader of another kind"},
      {"other_preset.cbr", "it is a Carrara preset of another kind (\"kind objt\"), not a shader"},
      {"not_text.cbr", "it is not a text file: line 1 holds bytes that are not UTF-8"},
      {"cut_off.cbr", "it is cut off: it ends after line 25"},
      {"unbalanced_braces.cbr", "its braces do not balance: 17 blocks open and 16 close"},
      {"tag_out_of_order.cbr",
       "its channel tags are out of order: line 13 opens \"Alph\" where channel 1 must be "
       "\"Shc0\""},
      {"format_mismatch.cbr",
       "the format tag on line 25, \"PNG\", does not match the extension of \"a.jpg\", which "
       "gives \"JPEG\""},
      {"two_folders.cbr", "its images are in more than one folder: \"/F\" and, on line 63, \"/G\""},
      {"path_control.cbr", "the image path on line 23 holds a control character (0x1B)"},
      {"path_not_utf8.cbr", "the image path on line 23 holds bytes that are not UTF-8"},
      {"crlf.cbr", "its lines end in CR LF"},
      {"number_changed.cbr",
       "line 39 is not as Velmora writes it: it is \"Filt 2\" where \"Filt 3\" belongs"},
      {"after_end.cbr", "it goes on after the end of the preset, at line 85 (\"wind {\")"},
      {"no_closing_quote.cbr", "the image path on line 23 has no closing quote"},
      {"relative_folder.cbr",
       "the image path on line 23, \"../Tex/a.jpg\", is not a full path"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.fixture);
    PresetResult r = parse_preset(hostile(c.fixture));
    ASSERT_FALSE(r.ok());
    // This is a substring test, so the full error may carry more text around the expected phrase.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(r.preset.images.empty());
    EXPECT_TRUE(r.preset.folder.empty());
  }
}

// Moving the image to the root leaves nothing before the last "/" of "/a.jpg". The reader must
// still report "/" as the folder, not an empty string.
TEST(PresetReader, AnImageInTheRootIsInTheRootFolder) {
  std::string text = read_file(std::string(VELMORA_TESTDATA) + "/one_image.cbr");
  const std::string written = "Apth \"/F/a.jpg\"";
  text.replace(text.find(written), written.size(), "Apth \"/a.jpg\"");
  PresetResult r = parse_preset(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.preset.folder, "/");
  EXPECT_EQ(r.preset.images, std::vector<std::string>{"a.jpg"});
}

TEST(PresetReader, RefusesEmptyAndZeroBytes) {
  EXPECT_EQ(parse_preset("").error, "it is empty");
  std::string one = read_file(std::string(VELMORA_TESTDATA) + "/one_image.cbr");
  one[one.find("a.jpg")] = '\0';
  EXPECT_EQ(parse_preset(one).error, "it is not a text file: line 23 holds a zero byte");
  // Text with no preset shape, here RTF, is refused as not a Carrara preset, even though its
  // braces balance.
  EXPECT_NE(parse_preset("{\\rtf1 hello}\n").error.find("it is not a Carrara preset"),
            std::string::npos);
}

// The shader_end line that closes the channels, where a twelfth would open.
std::string with_channel_inserted(const std::string& preset, const std::string& block) {
  std::string out = preset;
  // The last "ampl 0.1" is the first line of shader_end, just after the last channel block; no
  // channel fragment holds that line.
  out.insert(out.rfind("ampl 0.1\n"), block);
  return out;
}

TEST(PresetReader, RefusesATwelfthChannel) {
  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(std::to_string(i) + ".png");
  const std::string text = written(eleven, "/F");
  // The last channel block again, under the last tag and under a new one.
  const std::size_t last = text.rfind("Shc9 {\n");
  // The span from the last "Shc9" tag to shader_end is exactly one whole channel block.
  const std::string block = text.substr(last, text.rfind("ampl 0.1\n") - last);
  for (const std::string& tag : {std::string("Shc9"), std::string("Sh10")}) {
    SCOPED_TRACE(tag);
    std::string twelfth = block;
    // Both the repeated Shc9 and a new Sh10 must give the count reason, whichever tag the twelfth
    // block carries.
    twelfth.replace(0, 4, tag);
    PresetResult r = parse_preset(with_channel_inserted(text, twelfth));
    EXPECT_NE(r.error.find("it holds more than 11 channels"), std::string::npos) << r.error;
  }
}

TEST(PresetReader, EveryCutOfAPresetIsRefusedAsCutOff) {
  const std::string text = written({"a b.jpg", "é.png", "c.tif"}, "C:/Tex/Oak");
  ASSERT_TRUE(parse_preset(text).ok());
  // Every prefix from one byte up to one byte short of the whole is tried. That includes cuts
  // inside a line, inside the two-byte "é" and just after a line feed, and each must give the
  // cut-off reason.
  for (std::size_t n = 1; n < text.size(); ++n) {
    PresetResult r = parse_preset(std::string_view(text).substr(0, n));
    ASSERT_FALSE(r.ok()) << "cut after " << n << " bytes";
    ASSERT_NE(r.error.find("it is cut off"), std::string::npos) << n << ": " << r.error;
  }
}

TEST(PresetReader, EveryLineLeftOutIsRefused) {
  const std::string text = written({"a.jpg", "b.png"}, "/F");
  std::size_t at = 0;
  while (at < text.size()) {
    // Every fragment ends in a line feed, so each line has one, and `end` is one past it.
    const std::size_t end = text.find('\n', at) + 1;
    std::string without = text.substr(0, at) + text.substr(end);
    // Lines such as "}" recur many times, yet dropping any single one must still fail.
    EXPECT_FALSE(parse_preset(without).ok()) << "without " << text.substr(at, end - at);
    at = end;
  }
}

}  // namespace
}  // namespace velmora
