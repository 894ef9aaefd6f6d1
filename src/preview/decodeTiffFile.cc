// libtiff reading through a Source, and stored samples to RGBA.
#include <cstdarg>
#include <cstdio>

#include "preview/decodeTiff.h"

namespace velmora::preview::tiff {
namespace {

// Reads at the stream's own offset and moves it by what actually arrived, so a read near the
// source's end returns fewer bytes and leaves the offset at that end.
tmsize_t read_proc(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  if (n <= 0) return 0;
  std::size_t got = s->source->read_at(s->offset, buf, static_cast<std::size_t>(n));
  s->offset += got;
  return static_cast<tmsize_t>(got);
}

// The handle is opened read-only, so any write is refused with -1.
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

// The offset is added in unsigned arithmetic, so a negative one wraps to the right place: size
// 1000, SEEK_END, offset -8 gives 992. No bound is checked, and reads past the end simply get
// nothing.
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Stream*>(h);
  std::uint64_t base = whence == SEEK_CUR ? s->offset : whence == SEEK_END ? s->source->size() : 0;
  s->offset = base + offset;
  return s->offset;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Stream*>(h)->source->size(); }

// Only the first message is kept, because later ones usually follow from it. It is cut to 255
// characters, and returning 1 marks it as handled.
int on_error(TIFF*, void* data, const char*, const char* format, va_list args) {
  auto* s = static_cast<Stream*>(data);
  if (s->error.empty()) {
    char buf[256];
    std::vsnprintf(buf, sizeof buf, format, args);
    s->error = buf;
  }
  return 1;
}

// Warnings are dropped, so a damaged but readable file still decodes without noise.
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Sample `i` of a row, scaled to 8 bits. Samples under 8 bits are packed
// from the high bit down; libtiff gives 16-bit ones in the machine's order.
std::uint8_t sample(const Layout& l, const std::uint8_t* row, std::size_t i) {
  // For sub-byte samples, the position is counted in bits from the high bit. For 4 bits with i =
  // 3, bit is 12, row[1] is shifted by 0 and masked with 15, and 15 becomes 15 * 255 / 15 = 255.
  switch (l.bits) {
    case 8:
      return row[i];
    case 16:
      return static_cast<std::uint8_t>(reinterpret_cast<const std::uint16_t*>(row)[i] >> 8);
    default: {
      const std::size_t bit = i * l.bits;
      const unsigned max = (1u << l.bits) - 1;
      const unsigned v = (row[bit / 8] >> (8 - l.bits - bit % 8)) & max;
      return static_cast<std::uint8_t>(v * 255 / max);
    }
  }
}

}  // namespace

TIFF* open_tiff(Stream& stream) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, largest_allocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &stream);
  // Mode "rm" opens read-only without memory mapping, which matches the null map procs.
  TIFF* tif = TIFFClientOpenExt("preview", "rm", &stream, read_proc, write_proc, seek_proc,
                                close_proc, size_proc, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

void to_rgba(const Layout& l, const std::uint8_t* from, std::uint32_t count, std::uint8_t* to) {
  // One or two samples are grey, and two or four carry alpha as the last sample. For 8-bit grey
  // with alpha, RGB copies v[0] and A takes v[1].
  const bool grey = l.samples <= 2, alpha = l.samples == 2 || l.samples == 4;
  if (l.bits == 8 && !grey) {
    for (std::uint32_t x = 0; x < count; ++x, from += l.samples, to += 4) {
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
      to[3] = alpha ? from[3] : 255;
    }
    return;
  }
  if (l.bits == 16 && !grey) {
    const auto* wide = reinterpret_cast<const std::uint16_t*>(from);
    for (std::uint32_t x = 0; x < count; ++x, wide += l.samples, to += 4) {
      to[0] = static_cast<std::uint8_t>(wide[0] >> 8);
      to[1] = static_cast<std::uint8_t>(wide[1] >> 8);
      to[2] = static_cast<std::uint8_t>(wide[2] >> 8);
      to[3] = alpha ? static_cast<std::uint8_t>(wide[3] >> 8) : 255;
    }
    return;
  }
  for (std::uint32_t x = 0; x < count; ++x) {
    std::uint8_t v[4];
    for (int c = 0; c < l.samples; ++c) {
      v[c] = sample(l, from, static_cast<std::size_t>(x) * l.samples + c);
    }
    to[x * 4] = v[0];
    to[x * 4 + 1] = grey ? v[0] : v[1];
    to[x * 4 + 2] = grey ? v[0] : v[2];
    to[x * 4 + 3] = alpha ? v[l.samples - 1] : 255;
  }
}

}  // namespace velmora::preview::tiff
