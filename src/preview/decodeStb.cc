// GIF (the first frame) through stb_image, which holds the whole image and
// reads from memory: the header is read and judged first, and only then the
// whole file.
#include <stb_image.h>

#include <climits>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

// Enough for the header of each of these formats.
constexpr std::size_t header_bytes = 4096;

// stb names a failed allocation "outofmem".
void report(Decode& job, const char* fallback) {
  const char* why = stbi_failure_reason();
  if (why != nullptr && std::string_view(why) == "outofmem") {
    job.out_of_memory();
  } else {
    job.damaged(why != nullptr ? why : fallback);
  }
}

}  // namespace

void decode_with_stb(Decode& job) {
  std::uint8_t head[header_bytes];
  const std::size_t head_size = job.source.read_at(0, head, sizeof head);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(head, static_cast<int>(head_size), &width, &height, &channels)) {
    report(job, "unreadable header");
    return;
  }
  if (!job.admit(width, height, true)) return;
  if (job.stop()) return;
  std::vector<std::uint8_t> storage;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  job.source.whole(storage, data, size);
  if (size > static_cast<std::size_t>(INT_MAX)) {
    job.damaged("file too large");
    return;
  }
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4),
      stbi_image_free);
  if (pixels == nullptr) {
    report(job, "unreadable image");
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
