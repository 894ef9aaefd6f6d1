// The writer's test fixture: a scratch home with its output folder, in UTC.
#ifndef VELMORA_SHADER_SHADERWRITERFIXTURE_H_
#define VELMORA_SHADER_SHADERWRITERFIXTURE_H_

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/system.h"
#include "shader/shaderWriter.h"
#include "testsupport/testSupport.h"

namespace velmora {

// 2021-03-04 05:06:07 UTC: every field has one digit, so the padding shows.
inline constexpr std::time_t single_digits = 1614834367;

inline std::string fixture(const std::string& name) {
  return testing::read_file(std::string(VELMORA_TESTDATA) + "/" + name);
}

class ShaderWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_time_zone_for_testing("UTC");
  }
  // The one preset in the output folder, read back.
  std::string only_preset() {
    auto files = home_.presets();
    if (files.size() != 1) return "expected one file, found " + std::to_string(files.size());
    return testing::read_file(home_.output() + files[0]);
  }
  testing::ScratchHome home_;
};

}  // namespace velmora

#endif  // VELMORA_SHADER_SHADERWRITERFIXTURE_H_
