// TIFF through libtiff's RGBA interface, a band of strips or a row of tiles
// at a time, whatever the photometric or bit depth.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

// Bounds what libtiff may allocate at once, so that absurd strip or tile
// counts in a header fail instead of exhausting memory.
constexpr tmsize_t largest_allocation = 256 << 20;

struct Stream {
  const Source* source;
  std::uint64_t offset = 0;
  std::string error;
};

tmsize_t read_proc(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  if (n <= 0) return 0;
  std::size_t got = s->source->read_at(s->offset, buf, static_cast<std::size_t>(n));
  s->offset += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* s = static_cast<Stream*>(h);
  std::uint64_t base = whence == SEEK_CUR ? s->offset : whence == SEEK_END ? s->source->size() : 0;
  s->offset = base + offset;
  return s->offset;
}

int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Stream*>(h)->source->size(); }

int on_error(TIFF*, void* data, const char*, const char* format, va_list args) {
  auto* s = static_cast<Stream*>(data);
  if (s->error.empty()) {
    char buf[256];
    std::vsnprintf(buf, sizeof buf, format, args);
    s->error = buf;
  }
  return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

void decode_tiff(Decode& job) {
  Stream stream{&job.source, 0, {}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, largest_allocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &stream);
  TIFF* tif = TIFFClientOpenExt("preview", "rm", &stream, read_proc, write_proc, seek_proc,
                                close_proc, size_proc, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  if (tif == nullptr) {
    job.damaged(stream.error.empty() ? "unreadable header" : stream.error);
    return;
  }
  std::unique_ptr<TIFF, void (*)(TIFF*)> closer(tif, TIFFClose);
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  if (!job.admit(width, height, false)) return;
  char message[1024] = "";
  if (!TIFFRGBAImageOK(tif, message)) {
    job.damaged(message);
    return;
  }
  auto [tw, th] = thumbnail_size(static_cast<int>(width), static_cast<int>(height));
  BoxScaler scaler(width, height, tw, th);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  auto add = [&](const std::uint32_t* p) {
    for (std::uint32_t x = 0; x < width; ++x) {
      row[x * 4] = static_cast<std::uint8_t>(TIFFGetR(p[x]));
      row[x * 4 + 1] = static_cast<std::uint8_t>(TIFFGetG(p[x]));
      row[x * 4 + 2] = static_cast<std::uint8_t>(TIFFGetB(p[x]));
      row[x * 4 + 3] = static_cast<std::uint8_t>(TIFFGetA(p[x]));
    }
    scaler.add_row(row.data(), 4);
  };
  bool failed = false;
  // The common layout, 8-bit RGB(A) in strips from the top, is read as it
  // is stored, without libtiff's packing into RGBA words.
  std::uint16_t bits = 0, samples = 0, planar = 0, photometric = 0, orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  std::uint32_t rows_per_strip = 0;
  if (!TIFFIsTiled(tif) && bits == 8 && (samples == 3 || samples == 4) &&
      planar == PLANARCONFIG_CONTIG && photometric == PHOTOMETRIC_RGB &&
      orientation == ORIENTATION_TOPLEFT &&
      TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip) && rows_per_strip > 0 &&
      TIFFStripSize(tif) > 0 && TIFFStripSize(tif) <= largest_allocation) {
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(TIFFStripSize(tif)));
    const std::size_t row_bytes = static_cast<std::size_t>(width) * samples;
    for (std::uint32_t top = 0; top < height; top += rows_per_strip) {
      if (job.stop()) return;
      const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, 0), strip.data(),
                                                static_cast<tmsize_t>(strip.size()));
      if (got < 0) break;
      const std::uint32_t rows = std::min<std::uint32_t>(
          std::min(rows_per_strip, height - top), static_cast<std::uint32_t>(got / row_bytes));
      for (std::uint32_t y = 0; y < rows; ++y) scaler.add_row(strip.data() + y * row_bytes, samples);
      if (rows < std::min(rows_per_strip, height - top)) break;
    }
    if (scaler.rows_added() == 0) {
      job.damaged(stream.error.empty() ? "unreadable image data" : stream.error);
      return;
    }
    job.finish(scaler);
    return;
  }
  std::uint32_t tile_width = 0, tile_length = 0;
  if (TIFFIsTiled(tif) && TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tile_width) &&
      TIFFGetField(tif, TIFFTAG_TILELENGTH, &tile_length) && tile_width > 0 && tile_length > 0) {
    // A row of tiles at a time; libtiff gives each tile bottom row first.
    if (static_cast<std::uint64_t>(tile_width) * tile_length > (16u << 20) ||
        static_cast<std::uint64_t>(width) * tile_length > (64u << 20)) {
      job.damaged("tiles too large");
      return;
    }
    std::vector<std::uint32_t> tile(static_cast<std::size_t>(tile_width) * tile_length);
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * tile_length);
    for (std::uint32_t top = 0; top < height && !failed && !job.out.cancelled; top += tile_length) {
      const std::uint32_t rows = std::min(tile_length, height - top);
      for (std::uint32_t left = 0; left < width && !job.stop(); left += tile_width) {
        if (!TIFFReadRGBATileExt(tif, left, top, tile.data(), 0)) failed = true;
        const std::uint32_t cols = std::min(tile_width, width - left);
        for (std::uint32_t y = 0; y < rows; ++y) {
          const std::uint32_t* from =
              tile.data() + static_cast<std::size_t>(tile_length - 1 - y) * tile_width;
          std::copy(from, from + cols, band.data() + static_cast<std::size_t>(y) * width + left);
        }
      }
      if (job.out.cancelled) break;
      for (std::uint32_t y = 0; y < rows; ++y) {
        add(band.data() + static_cast<std::size_t>(y) * width);
      }
    }
  } else {
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tif, 0, message)) {
      job.damaged(message);
      return;
    }
    image.req_orientation = ORIENTATION_TOPLEFT;
    // A band as tall as a strip, so each is decoded once.
    std::uint32_t band = 64;
    if (TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip) && rows_per_strip > 0) {
      band = rows_per_strip;
    }
    band = std::clamp<std::uint32_t>(band, 1, std::max<std::uint32_t>(1, (16u << 20) / (width * 4)));
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * band);
    for (std::uint32_t top = 0; top < height && !failed; top += band) {
      if (job.stop()) break;
      const std::uint32_t rows = std::min(band, height - top);
      image.row_offset = static_cast<int>(top);
      image.col_offset = 0;
      if (!TIFFRGBAImageGet(&image, raster.data(), width, rows)) failed = true;
      for (std::uint32_t y = 0; y < rows; ++y) add(raster.data() + static_cast<std::size_t>(y) * width);
    }
    TIFFRGBAImageEnd(&image);
  }
  if (job.out.cancelled) return;
  if (failed && scaler.rows_added() == 0) {
    job.damaged(stream.error.empty() ? "unreadable image data" : stream.error);
    return;
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
