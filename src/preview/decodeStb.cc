// TGA (its origin flag honoured), PSD (the composite image) and GIF (the
// first frame) through stb_image, which holds the whole image: its size is
// read first and held to the pixel cap.
#include <stb_image.h>

#include <climits>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {

void decode_with_stb(Decode& job) {
  std::vector<std::uint8_t> storage;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  job.source.whole(storage, data, size);
  if (size > static_cast<std::size_t>(INT_MAX)) {
    job.damaged("file too large");
    return;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
    job.damaged(stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unreadable header");
    return;
  }
  if (!job.admit(width, height, true)) return;
  if (job.stop()) return;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4),
      stbi_image_free);
  if (pixels == nullptr) {
    job.damaged(stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unreadable image");
    return;
  }
  if (!job.admit(width, height, true)) return;
  auto [tw, th] = thumbnail_size(width, height);
  BoxScaler scaler(width, height, tw, th);
  for (int y = 0; y < height; ++y) {
    if (y % 64 == 0 && job.stop()) return;
    scaler.add_row(pixels.get() + static_cast<std::size_t>(y) * width * 4, 4);
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
