/*
 * Pins format_tag, format_fragment and output_folder to fixed expected values, including edge-case
 * names and an unknown platform.
 */
#include "shader/shaderTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

// A leading dot in "._a.jpg" does not matter, and "png" with no dot is upper-cased whole. "a.jpgx"
// is not taken for JPEG, and the name with non-ASCII bytes before its dot still gives "GIF".
TEST(FormatTag, IsTheUpperCasedExtensionWithJpgAsJpeg) {
  const struct {
    const char* name;
    const char* tag;
  } cases[] = {
      {"a.jpg", "JPEG"},    {"a.JPG", "JPEG"},
      {"a.Jpg", "JPEG"},    {"a.jpeg", "JPEG"},
      {"a.png", "PNG"},     {"a.tiff", "TIFF"},
      {"a.tif", "TIF"},     {"a.psd", "PSD"},
      {"b.old.tga", "TGA"}, {"._a.jpg", "JPEG"},
      {"a.", ""},           {"png", "PNG"},
      {"a.jpgx", "JPGX"},   {"\xc3\xa9t\xc3\xa9.gif", "GIF"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_tag(c.name), c.tag) << c.name;
}

TEST(FormatFragment, ReplacesThePlaceholderByteForByte) {
  // Quotes, braces and "$" in the value go in raw; nothing is escaped.
  EXPECT_EQ(format_fragment(texture_format1, "/F/a \"b\" {$x}.png"),
            "Apth \"/F/a \"b\" {$x}.png\"\n");
  EXPECT_EQ(format_fragment(texture_format2, "-"), "Rpth \"-\"\n");
  EXPECT_EQ(format_fragment(texture_format3, "JPEG"), "Ffmt JPEG\n");
  EXPECT_EQ(format_fragment(channel_format, "Alph") + "{\n", "Alph {\n");
  // A value that itself looks like a placeholder is not expanded again.
  EXPECT_EQ(format_fragment(texture_format3, "{0}"), "Ffmt {0}\n");
}

TEST(OutputPath, EveryPlatformUsesCarrarasShaderFolder) {
  const struct {
    const char* platform;
    const char* folder;
  } cases[] = {
      {"mac", "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
      {"linux", "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
      // Below the Documents folder itself.
      {"windows", "/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
      {"unknown", "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
  };
  // "unknown" expects the mac folder, the fallback of output_folder.
  for (const auto& c : cases) EXPECT_EQ(output_folder(c.platform), c.folder) << c.platform;
  // This build's own platform has an entry of its own, not the fallback.
  EXPECT_TRUE(std::any_of(output_Path.begin(), output_Path.end(), [](const OutputPathEntry& e) {
    return e.platform == current_platform();
  })) << current_platform();
}

}  // namespace
}  // namespace velmora
