/*
 * Tests create_shader end to end. The checks cover the exact bytes of presets against hand-written
 * fixtures, how channel blocks and format tags follow the image list, how image paths are copied,
 * the local-time stamp in file names, and which shader names and image paths are refused. Most
 * tests run in the ShaderWriter fixture's scratch home set to UTC, so single_digits stamps as
 * "20210304-050607". Presets are read back with read_file. The output folder is counted with
 * presets() to show that a refusal leaves nothing behind.
 */
#include "shader/shaderWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cctype>
#include <ctime>
#include <filesystem>

#include "platform/system.h"
#include "shader/shaderWriterFixture.h"

namespace velmora {
namespace {

using testing::list_dir;
using testing::read_file;
using testing::ScratchHome;

// The two fixtures pin every byte, header and trailer included, so any change to the text the
// writer emits must be made in them too.
TEST_F(ShaderWriter, WritesTheWholeFileForNoAndOneImage) {
  ShaderResult r = create_shader("Oak", {}, "/F", single_digits);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(read_file(r.path), fixture("no_images.cbr"));

  ShaderResult one = create_shader("Elm", {"a.jpg"}, "/F", single_digits);
  ASSERT_TRUE(one.ok()) << one.error;
  EXPECT_EQ(read_file(one.path), fixture("one_image.cbr"));
}

TEST_F(ShaderWriter, ElevenImagesFillTheTagsInOrder) {
  // The expected file is built from the hand-written fixtures: the one-image
  // file minus the no-image file is one channel block.
  const std::string none = fixture("no_images.cbr");
  const std::string one = fixture("one_image.cbr");
  // Channel blocks go just before "ampl 0.1\n" in the no-image file. Its offset is both where the
  // one-image file's block starts and where the expected text is split.
  const std::size_t header = none.find("ampl 0.1\n");
  // The one-image file is the no-image file with one block inserted at header, so the block is
  // exactly the size difference long.
  const std::string block = one.substr(header, one.size() - none.size());
  const char* tags[] = {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4",
                        "Shc5", "Shc6", "Shc7", "Shc8", "Shc9"};
  const char* names[] = {"0.jpg", "1.png",  "2.tif", "3.psd",   "4.tga", "5.jpeg",
                         "6.gif", "7.tiff", "8.JPG", "9.x.png", "10.jpg"};
  // "jpg", "jpeg" and "JPG" all give JPEG, while "tif" and "tiff" stay apart as TIF and TIFF.
  // "9.x.png" gives PNG, so only the text after the last dot counts.
  const char* formats[] = {"JPEG", "PNG",  "TIF",  "PSD", "TGA", "JPEG",
                           "GIF",  "TIFF", "JPEG", "PNG", "JPEG"};
  std::string expected = none.substr(0, header);
  std::vector<std::string> files;
  for (int i = 0; i < 11; ++i) {
    std::string b = block;
    // A block opens with its four-byte tag, so "Shc0" is swapped for each tag in turn. "/F/a.jpg"
    // is 8 bytes and "Ffmt JPEG" is 9, which fixes the lengths replaced below.
    b.replace(0, 4, tags[i]);
    b.replace(b.find("/F/a.jpg"), 8, std::string("/T/") + names[i]);
    b.replace(b.find("Ffmt JPEG"), 9, std::string("Ffmt ") + formats[i]);
    expected += b;
    files.push_back(names[i]);
  }
  expected += none.substr(header);

  ShaderResult r = create_shader("Full", files, "/T", single_digits);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(read_file(r.path), expected);
}

// Each case shows that the Apth line is the folder, one "/", and the name, copied verbatim. A
// trailing slash doubles, and quotes, brackets, "$" and backslashes are not escaped. Raw bytes
// pass through unchanged.
TEST_F(ShaderWriter, ImagePathsAreTheFolderTextSlashAndNameUnchanged) {
  const struct {
    std::string folder, file, apth;
  } cases[] = {
      {"/a/b", "c.png", "Apth \"/a/b/c.png\"\n"},
      {"/a/b/", "c.png", "Apth \"/a/b//c.png\"\n"},
      {"/Users/j.doe/Tex", "a.png", "Apth \"/Users/j.doe/Tex/a.png\"\n"},
      {"/T\xc3\xa9x tures",
       "r\xc3\xb8"
       "d b.jpg",
       "Apth \"/T\xc3\xa9x tures/r\xc3\xb8"
       "d b.jpg\"\n"},
      {"/q", "say \"hi\".png", "Apth \"/q/say \"hi\".png\"\n"},
      {"/t", "[exec touch PWNED] $x {;}\\.png", "Apth \"/t/[exec touch PWNED] $x {;}\\.png\"\n"},
      {"/raw", "\xff\xfe.png", "Apth \"/raw/\xff\xfe.png\"\n"},
  };
  for (const auto& c : cases) {
    ShaderResult r = create_shader("P", {c.file}, c.folder);
    ASSERT_TRUE(r.ok()) << r.error;
    std::string text = read_file(r.path);
    EXPECT_NE(text.find(c.apth), std::string::npos) << c.apth;
    // Removing each preset keeps one file per case in the folder. A true return also proves that
    // r.path named a real file.
    ASSERT_TRUE(std::filesystem::remove(testing::fs_path(r.path)));
  }
  // The format tag comes from the file name, never from a dotted folder.
  ShaderResult r = create_shader("P", {"a.png"}, "/Users/j.doe/Tex");
  EXPECT_NE(read_file(r.path).find("Ffmt PNG\n"), std::string::npos);
}

// A repeated image is not merged: the second copy takes the next tag, "Alph", and no third tag
// "Shc1" appears.
TEST_F(ShaderWriter, TheSameImageTwiceGetsTwoChannels) {
  ShaderResult r = create_shader("Twice", {"a.png", "a.png"}, "/F", single_digits);
  ASSERT_TRUE(r.ok()) << r.error;
  std::string text = read_file(r.path);
  // The leading "\n" and the trailing " {\n" make each search match only a block's opening line.
  std::size_t shc0 = text.find("\nShc0 {\n"), alph = text.find("\nAlph {\n");
  ASSERT_NE(shc0, std::string::npos);
  ASSERT_NE(alph, std::string::npos);
  EXPECT_NE(text.find("Apth \"/F/a.png\"", shc0), std::string::npos);
  EXPECT_NE(text.find("Apth \"/F/a.png\"", alph), std::string::npos);
  EXPECT_EQ(text.find("Shc1 {"), std::string::npos);
}

TEST_F(ShaderWriter, NamesCarryAZeroPaddedLocalTimeStamp) {
  EXPECT_EQ(create_shader_fullname("Oak", single_digits),
            home_.output() + "Oak-20210304-050607.cbr");
  EXPECT_EQ(create_shader_fullname("Old Oak", 1703980799),  // 2023-12-30 23:59:59
            home_.output() + "Old Oak-20231230-235959.cbr");
  platform::set_time_zone_for_testing("JST-9");  // local time, not UTC; needs no tzdata
  // In POSIX TZ notation "JST-9" is nine hours ahead of UTC, so 05:06:07 UTC becomes 14:06:07 on
  // the same day.
  EXPECT_EQ(create_shader_fullname("Oak", single_digits),
            home_.output() + "Oak-20210304-140607.cbr");
  // Now: eight digits of date and six of time.
  std::string now = create_shader_fullname("Oak");
  const std::string prefix = home_.output() + "Oak-";
  ASSERT_EQ(now.substr(0, prefix.size()), prefix);
  const std::string stamp = now.substr(prefix.size());  // YYYYMMDD-HHMMSS.cbr
  // 19 bytes are eight date digits, "-", six time digits and ".cbr". The loop checks the first 15
  // bytes, where index 8 must be the dash.
  ASSERT_EQ(stamp.size(), 19u) << now;
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i])))
        << now;
  }
  EXPECT_EQ(stamp.substr(15), ".cbr");
}

TEST_F(ShaderWriter, RefusesNamesThatCannotBeAFileName) {
  // Room is kept for the stamp, the longest "-N" suffix ("-999") and ".cbr".
  const std::string longest(255 - 16 - 4 - 4, 'n');
  const struct {
    std::string name;
    const char* says;
  } refused[] = {
      {"", "Enter a shader name"},
      {".", "cannot be used"},
      {"..", "cannot be used"},
      {"../../x", "\"/\""},
      {"a/b", "\"/\""},
      {"a\nb", "line feed"},
      {"a\rb", "carriage return"},
      {"tab\t", "tab"},
      {std::string("nul\0x", 5), "NUL"},
      {"esc\x1b", "0x1B"},
      {longest + "n", "too long"},
  };
  // Every refused name must fail with its key phrase in the message. The empty folder afterwards
  // shows that no refusal left a file.
  for (const auto& c : refused) {
    ShaderResult r = create_shader(c.name, {}, "/F", single_digits);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
  EXPECT_TRUE(home_.presets().empty());

  // A name of exactly 231 bytes fits. A leading dot, non-ASCII bytes, brackets and "$" are kept as
  // given.
  std::vector<std::string> fine_names = {longest, ".hidden", "\xc3\xa9 [x] $y"};
  // Windows refuses a trailing space (see the Windows rules' own tests).
  if (platform::name() != "windows") fine_names.push_back("   ");
  for (const std::string& fine : fine_names) {
    ShaderResult r = create_shader(fine, {}, "/F", single_digits);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, home_.output() + fine + "-20210304-050607.cbr");
  }
  // A name that fitted once still fits the second time in the same second.
  ShaderResult again = create_shader(longest, {}, "/F", single_digits);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.path, home_.output() + longest + "-20210304-050607-2.cbr");
}

// Each bad image comes second, after a valid one, so the whole list is checked before anything is
// written. The empty folder at the end covers every case.
TEST_F(ShaderWriter, RefusesImagePathsWithControlCharacters) {
  for (const std::string& bad :
       {std::string("a\nb.png"), std::string("a\r.png"), std::string("\x1b[1m.png")}) {
    ShaderResult r = create_shader("Oak", {"ok.png", bad}, "/F", single_digits);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("control character"), std::string::npos) << r.error;
    // Messages show a path as the platform writes it.
    EXPECT_NE(r.error.find(platform::shown_path("/F/")), std::string::npos) << r.error;
  }
  // A line feed in the folder is refused too, because the folder and the name are joined into the
  // same Apth path.
  ShaderResult folder = create_shader("Oak", {"a.png"}, "/F\n", single_digits);
  EXPECT_FALSE(folder.ok());
  EXPECT_TRUE(home_.presets().empty());
}

TEST_F(ShaderWriter, ANameThatWasNotValidUtf16IsRefusedOnWindowsOnly) {
  // A lone surrogate in its carried form, as a Windows listing gives it.
  ShaderResult r = create_shader("Oak", {"a\xed\xa0\x80.png"}, "/F", single_digits);
  // On Windows the error shows each of the three bytes replaced by one fixed three-byte sequence
  // and says the name is not valid Unicode. Elsewhere the bytes go into the Apth line unchanged.
  if (platform::name() == "windows") {
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(platform::shown_path("\"/F/a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.png\"")),
              std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find("not valid Unicode"), std::string::npos) << r.error;
    // Nor may the shader's own name, pasted from elsewhere, hold one.
    ShaderResult named = create_shader("Oak\xed\xa0\x80", {}, "/F", single_digits);
    EXPECT_FALSE(named.ok());
    EXPECT_NE(named.error.find("not valid Unicode"), std::string::npos) << named.error;
    EXPECT_TRUE(home_.presets().empty());
  } else {
    // Any bytes are a POSIX name, written as they are.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_NE(read_file(r.path).find("Apth \"/F/a\xed\xa0\x80.png\"\n"), std::string::npos);
  }
}

// Without an output folder the call must fail with an empty path, name the folder as the platform
// shows it, and leave the home empty. This shows that neither the folder nor any part of its path
// was created.
TEST(ShaderWriterFailures, AMissingOutputFolderIsNamedAndNotCreated) {
  ScratchHome home(/*make_output_folder=*/false);
  ShaderResult r = create_shader("Oak", {"a.png"}, "/F");
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.path.empty());
  EXPECT_NE(r.error.find("\"" + platform::shown_path(home.output()) + "\" does not exist"),
            std::string::npos)
      << r.error;
  EXPECT_TRUE(list_dir(home.home()).empty());
}

}  // namespace
}  // namespace velmora
