// libFuzzer target for the thumbnail entry point: any bytes give a picture
// of the size it says, or a reason, and never a crash, a hang or runaway
// memory. Built and run by tools/fuzz-preview.
#include <cstdint>
#include <cstdlib>

#include "preview/thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::preview::Thumbnail t = velmora::preview::thumbnail_of_bytes(data, size, nullptr);
  if (t.ok()) {
    if (t.width < 1 || t.height < 1 || t.width > velmora::preview::thumbnail_side ||
        t.height > velmora::preview::thumbnail_side ||
        t.rgb.size() != static_cast<std::size_t>(t.width) * t.height * 3) {
      std::abort();
    }
  } else if (t.error.empty()) {
    std::abort();
  }
  return 0;
}
