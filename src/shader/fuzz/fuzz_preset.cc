// libFuzzer target for the preset reader: any bytes give a preset of at most
// eleven images in one folder, or a reason, and never a crash, a hang or
// runaway memory. Built and run by tools/fuzz-preset.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shader/presetReader.h"
#include "shader/shaderTemplates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  velmora::PresetResult r = velmora::parse_preset(text);
  if (r.ok()) {
    if (r.preset.images.size() > velmora::max_images) std::abort();
    for (const std::string& name : r.preset.images) {
      if (name.empty() || name.find('/') != std::string::npos) std::abort();
    }
  } else if (r.error.empty() || !r.preset.images.empty() || !r.preset.folder.empty()) {
    std::abort();
  }
  (void)velmora::shader_name_of_preset(text);
  return 0;
}
