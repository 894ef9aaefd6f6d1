#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader/shaderWriter.h"

namespace velmora {
namespace {

TEST(IsImageFileName, SearchesTheLastFourCharactersInTheExtensionText) {
  const struct {
    const char* name;
    bool image;
  } cases[] = {
      {"a.tga", true},   {"a.png", true},  {"a.jpg", true},      {"a.jpeg", true},
      {"a.tiff", true},  {"a.psd", true},  {"a.gif", true},      {"a.vda", true},
      {"a.icb", true},   {"a.vst", true},  {"a.cpt", true},      {"a.tif", true},
      {"a.jpe", true},   {"xjpeg", true},  {"png", true},        {"._a.jpg", true},
      {"a.bmp", false},  {"a.txt", false}, {"a.png.bak", false}, {"a.JPG", false},
      {"a.PNG", false},  {"a.Png", false}, {"apng", false},      {"a.pn", false},
      {"x.png ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_image_file_name(c.name), c.image) << c.name;
}

TEST(IsImageFileName, AnyCaseLowersTheLastFourBytesOnly) {
  const struct {
    const char* name;
    bool image;
  } cases[] = {
      {"A.JPG", true},
      {"b.PNG", true},
      {"c.Tga", true},
      {"d.jpg", true},
      {"e.JPEG", true},
      {"f.TIFF", true},
      {"g.TIF", true},
      {"PNG", true},
      {"Wood049_2K_Opacity.PNG", true},
      {"mÃ©tal_rouillÃ©.TGA", true},
      {"a.BMP", false},
      {"a.PNG.BAK", false},
      {"APNG", false},
      {"a.P NG", false},
      // Only ASCII letters are lowered: a byte above 0x7f stays as it is.
      {"a.Ð NG", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_image_file_name_any_case(c.name), c.image) << c.name;
}

// Every ending of one to four bytes drawn from the extension text's own
// characters and a few others, bare and after a stem, against a plain search
// of the extension text written out here.
TEST(IsImageFileName, AgreesWithASearchOfTheTextForEveryShortEnding) {
  const std::string text = ":.tga:.vda:.icb:.vst:.psd:.png:.jpg:.jpeg:.gif:.cpt:.tiff:";
  const std::string alphabet = ".:tgavdicbspnjefoJ\xff";
  std::vector<std::string> endings;
  std::vector<std::string> shorter{""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& e : shorter) {
      for (char c : alphabet) longer.push_back(e + c);
    }
    endings.insert(endings.end(), longer.begin(), longer.end());
    shorter = std::move(longer);
  }
  int mismatches = 0;
  for (const std::string& e : endings) {
    // A stem in front leaves only the last four bytes to decide.
    for (const std::string stem : {"", "x", "texture_0001", "a.png"}) {
      const std::string name = stem + e;
      const std::string tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
      const bool image = text.find(tail) != std::string::npos;
      if (is_image_file_name(name) != image && mismatches++ < 10) {
        ADD_FAILURE() << "\"" << name << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace velmora
