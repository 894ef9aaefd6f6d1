#include <gtest/gtest.h>

#include "shader/presetReader.h"

namespace velmora {
namespace {

TEST(ShaderNameOfPreset, TakesOffTheStampTheSuffixAndTheExtension) {
  struct Case {
    const char* file;
    const char* name;
  };
  const Case cases[] = {
      {"Oak-20261216-125614.cbr", "Oak"},
      {"Oak-20261216-125614-2.cbr", "Oak"},
      {"Oak-20261216-125614-17.cbr", "Oak"},
      {"Oak-20261216-125614-999.cbr", "Oak"},
      {"Old Oak [v2] $x-20210304-050607.cbr", "Old Oak [v2] $x"},
      {"Eiche-ä-20261216-125614.cbr", "Eiche-ä"},
      // The user's own dashes and numbers stay.
      {"Oak-2-20261216-125614.cbr", "Oak-2"},
      {"Oak-2.cbr", "Oak-2"},
      {"Oak-20261216.cbr", "Oak-20261216"},
      {"Oak.cbr", "Oak"},
      // Suffixes the writer never adds, and stamps not of its form.
      {"Oak-20261216-125614-1.cbr", "Oak-20261216-125614-1"},
      {"Oak-20261216-125614-02.cbr", "Oak-20261216-125614-02"},
      {"Oak-20261216-125614-1000.cbr", "Oak-20261216-125614-1000"},
      {"Oak-2026121x-125614.cbr", "Oak-2026121x-125614"},
      {"Oak_20261216_125614.cbr", "Oak_20261216_125614"},
      // Two stamps: the writer added the last one only.
      {"Oak-20261216-125614-20261217-080000.cbr", "Oak-20261216-125614"},
      // A name that is all stamp, or no ".cbr".
      {"-20261216-125614.cbr", ""},
      {"20261216-125614.cbr", "20261216-125614"},
      {"Oak-20261216-125614.CBR", "Oak-20261216-125614.CBR"},
      {"Oak-20261216-125614", "Oak"},
      {".cbr", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shader_name_of_preset(c.file), c.name) << c.file;
  }
}

}  // namespace
}  // namespace velmora
