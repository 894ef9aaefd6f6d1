// JPEG through TurboJPEG: decoded at the smallest of its scaled sizes that
// still gives the thumbnail's pixels, then box-filtered the rest of the way.
#include <turbojpeg.h>

#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

struct Markers {
  bool progressive = false;
  bool adobe = false;  // an APP14 "Adobe" segment: CMYK is stored inverted
};

// Walks the segment headers up to the frame header, for what TurboJPEG's
// header call does not tell: whether the image is progressive, and whether
// Adobe's marker is there.
Markers read_markers(const std::uint8_t* data, std::size_t size) {
  Markers m;
  std::size_t at = 2;
  while (at + 4 <= size && data[at] == 0xff) {
    const int marker = data[at + 1];
    const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
    if (marker == 0xee && length >= 7 && at + 9 <= size &&
        std::string_view(reinterpret_cast<const char*>(data + at + 4), 5) == "Adobe") {
      m.adobe = true;
    }
    if ((marker >= 0xc0 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 &&
        marker != 0xcc) {
      m.progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
      break;
    }
    if (length < 2) break;
    at += 2 + length;
  }
  return m;
}

struct TjHandle {
  tjhandle h = tjInitDecompress();
  ~TjHandle() {
    if (h != nullptr) tjDestroy(h);
  }
};

}  // namespace

void decode_jpeg(Decode& job) {
  std::vector<std::uint8_t> storage;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  job.source.whole(storage, data, size);
  TjHandle tj;
  if (tj.h == nullptr) {
    job.damaged("TurboJPEG could not start");
    return;
  }
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj.h, data, static_cast<unsigned long>(size), &width, &height,
                          &subsampling, &colourspace) != 0) {
    job.damaged(tjGetErrorStr2(tj.h));
    return;
  }
  const Markers markers = read_markers(data, size);
  // A progressive image is decoded whole, whatever the scale.
  if (!job.admit(width, height, markers.progressive)) return;
  if (job.stop()) return;

  // The smallest scaled size whose longer side still reaches the thumbnail's.
  auto [tw, th] = thumbnail_size(width, height);
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  int sw = width, sh = height;
  for (int i = 0; i < count; ++i) {
    const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
    if (factors[i].num <= factors[i].denom && w >= tw && h >= th && w * 1ll * h < sw * 1ll * sh) {
      sw = w;
      sh = h;
    }
  }
  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  const int channels = cmyk ? 4 : 3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sw) * sh * channels);
  if (tjDecompress2(tj.h, data, static_cast<unsigned long>(size), pixels.data(), sw, 0, sh,
                    cmyk ? TJPF_CMYK : TJPF_RGB, TJFLAG_FASTDCT) != 0 &&
      tjGetErrorCode(tj.h) == TJERR_FATAL) {
    job.damaged(tjGetErrorStr2(tj.h));
    return;
  }
  // A damaged tail is a warning only: what was decoded is shown.
  BoxScaler scaler(sw, sh, tw, th);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(sw) * 3);
  for (int y = 0; y < sh; ++y) {
    if (job.stop()) return;
    const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(y) * sw * channels;
    if (!cmyk) {
      scaler.add_row(src, 3);
      continue;
    }
    for (int x = 0; x < sw; ++x) {
      const std::uint8_t* p = src + x * 4;
      // Photoshop (with Adobe's marker) stores inverted CMYK.
      int c = p[0], m = p[1], yl = p[2], k = p[3];
      if (!markers.adobe) {
        c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
      }
      row[x * 3] = static_cast<std::uint8_t>(c * k / 255);
      row[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
      row[x * 3 + 2] = static_cast<std::uint8_t>(yl * k / 255);
    }
    scaler.add_row(row.data(), 3);
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
