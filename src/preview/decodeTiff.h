// What the TIFF decoder's files share: a libtiff handle reading a Source,
// the image's layout, and stored samples as RGBA. Internal to src/preview.
#ifndef VELMORA_PREVIEW_DECODETIFF_H_
#define VELMORA_PREVIEW_DECODETIFF_H_

#include <tiffio.h>

#include <string>

#include "preview/decoders.h"

namespace velmora::preview::tiff {

// Bounds what libtiff may allocate at once, so that absurd strip or tile
// counts in a header fail instead of exhausting memory.
inline constexpr tmsize_t largest_allocation = 256 << 20;

// Where a handle reads, and the first error libtiff reported on it.
struct Stream {
  const Source* source;
  std::uint64_t offset = 0;
  std::string error;
};

// A handle on `stream`'s source at its first directory, reporting to
// stream.error; nullptr when that cannot be read.
TIFF* open_tiff(Stream& stream);

struct Layout {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  bool tiled = false;
  std::uint32_t tile_width = 0, tile_length = 0, rows_per_strip = 0;

  // Read as stored, without libtiff's packing into RGBA words.
  bool plain() const {
    return (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) &&
           planar == PLANARCONFIG_CONTIG &&
           ((photometric == PHOTOMETRIC_MINISBLACK && (samples == 1 || samples == 2)) ||
            (photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4)));
  }
};

// `count` pixels of a row of stored samples (a plain layout) to 8-bit RGBA.
void to_rgba(const Layout& l, const std::uint8_t* from, std::uint32_t count, std::uint8_t* to);

// `count` pixels of a row of stored samples as the box filter takes them:
// the samples themselves when they are 8-bit RGB or RGBA already, else
// turned into RGBA in `rgba`. `channels` is set to 3 or 4 to match.
inline const std::uint8_t* to_pixels(const Layout& l, const std::uint8_t* from,
                                     std::uint32_t count, std::uint8_t* rgba, int& channels) {
  if (l.bits == 8 && l.samples >= 3) {
    channels = l.samples;
    return from;
  }
  to_rgba(l, from, count, rgba);
  channels = 4;
  return rgba;
}

// The strips of a plain, strip-stored image on up to four threads, each
// with a handle of its own on job.source, every pixel added to `scaler`
// with add_pixels. False, with nothing added, when it did not get through
// every strip (too few or too large strips, cancelled, a strip unreadable):
// the caller then reads the file on one thread, so that a damaged file
// shows the rows before its fault and says the same as ever.
bool read_strips_in_parallel(Decode& job, TIFF* tif, const Layout& l, BoxScaler& scaler);

}  // namespace velmora::preview::tiff

#endif  // VELMORA_PREVIEW_DECODETIFF_H_
