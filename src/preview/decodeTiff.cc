// TIFF through libtiff, in stored order, a band of strips or a row of tiles
// at a time; the thumbnail is turned to the file's orientation at the end.
// Plain layouts (grey or RGB of 1 to 16 bits, with or without alpha) are
// read as stored, strips or tiles; everything else goes through libtiff's
// RGBA interface, whatever the photometric or bit depth. That interface
// takes RGB only at 8 or 16 bits, and ImageMagick 7 writes an image of a
// few pure colours as 4-bit RGB. Only rows that were
// really decoded reach the picture.
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

// Bounds what libtiff may allocate at once, so that absurd strip or tile
// counts in a header fail instead of exhausting memory.
constexpr tmsize_t largest_allocation = 256 << 20;
// The most pixels held for one band of rows, and for one tile.
constexpr std::uint64_t band_pixel_cap = 64u << 20;
constexpr std::uint64_t tile_pixel_cap = 16u << 20;
// Strips are decoded on up to this many threads at once when each is at
// most parallel_strip_bytes: most of a TIFF's time is its decompression,
// strip by strip, each on its own.
constexpr unsigned most_threads = 4;
constexpr tmsize_t parallel_strip_bytes = 8 << 20;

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

TIFF* open_tiff(Stream& stream) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, largest_allocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &stream);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &stream);
  TIFF* tif = TIFFClientOpenExt("preview", "rm", &stream, read_proc, write_proc, seek_proc,
                                close_proc, size_proc, nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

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

// Sample `i` of a row, scaled to 8 bits. Samples under 8 bits are packed
// from the high bit down; libtiff gives 16-bit ones in the machine's order.
std::uint8_t sample(const Layout& l, const std::uint8_t* row, std::size_t i) {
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

// Rows of stored samples to 8-bit RGBA, `count` pixels of row `from`.
void to_rgba(const Layout& l, const std::uint8_t* from, std::uint32_t count, std::uint8_t* to) {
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

class Reader {
 public:
  Reader(Decode& job, TIFF* tif, const Layout& l, Stream& stream)
      : job_(job), tif_(tif), l_(l), stream_(stream) {}

  // Each returns false once it must stop: cancelled, or a read failed.
  bool plain_strips(BoxScaler& scaler);
  // The same strips on several threads, each adding to a box filter of its
  // own, summed up at the end. False, with nothing added, when it did not
  // get through every strip (cancelled, a strip unreadable, no thread):
  // plain_strips then reads the file as it always did, so that a damaged
  // file shows the rows before its fault, and says the same.
  bool parallel_strips(BoxScaler& scaler);
  bool plain_tiles(BoxScaler& scaler);
  bool rgba_bands(BoxScaler& scaler);

 private:
  // Decodes `strip` with `tif` into the box filter, rows of `row_bytes`
  // each; false if it failed.
  bool add_strip(TIFF* tif, std::uint32_t strip, std::size_t row_bytes,
                 std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& row,
                 BoxScaler& scaler) const;

  Decode& job_;
  TIFF* tif_;
  const Layout& l_;
  Stream& stream_;
};

bool Reader::plain_strips(BoxScaler& scaler) {
  const tmsize_t strip_size = TIFFStripSize(tif_);
  if (strip_size <= 0 || strip_size > largest_allocation || l_.rows_per_strip == 0) return false;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(strip_size));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.width) * 4);
  const std::size_t row_bytes = static_cast<std::size_t>(TIFFScanlineSize(tif_));
  for (std::uint32_t top = 0; top < l_.height; top += l_.rows_per_strip) {
    if (job_.stop()) return false;
    const tmsize_t got = TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, top, 0), strip.data(),
                                              strip_size);
    if (got < 0) return false;
    const std::uint32_t want = std::min(l_.rows_per_strip, l_.height - top);
    const auto rows = std::min<std::uint32_t>(want, static_cast<std::uint32_t>(got / row_bytes));
    for (std::uint32_t y = 0; y < rows; ++y) {
      const std::uint8_t* stored = strip.data() + y * row_bytes;
      if (l_.bits == 8 && l_.samples >= 3) {
        scaler.add_row(stored, l_.samples);  // already RGB or RGBA
        continue;
      }
      to_rgba(l_, stored, l_.width, row.data());
      scaler.add_row(row.data(), 4);
    }
    if (rows < want) return false;
  }
  return true;
}

bool Reader::add_strip(TIFF* tif, std::uint32_t strip, std::size_t row_bytes,
                       std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& row,
                       BoxScaler& scaler) const {
  const tmsize_t got =
      TIFFReadEncodedStrip(tif, strip, buffer.data(), static_cast<tmsize_t>(buffer.size()));
  if (got < 0) return false;
  const std::uint32_t top = strip * l_.rows_per_strip;
  const std::uint32_t want = std::min(l_.rows_per_strip, l_.height - top);
  if (static_cast<std::uint64_t>(got) / row_bytes < want) return false;
  const int width = static_cast<int>(l_.width);
  for (std::uint32_t y = 0; y < want; ++y) {
    const std::uint8_t* stored = buffer.data() + y * row_bytes;
    if (l_.bits == 8 && l_.samples >= 3) {
      scaler.add_pixels(static_cast<int>(top + y), 0, 1, stored, width, l_.samples);
      continue;
    }
    to_rgba(l_, stored, l_.width, row.data());
    scaler.add_pixels(static_cast<int>(top + y), 0, 1, row.data(), width, 4);
  }
  return true;
}

bool Reader::parallel_strips(BoxScaler& scaler) {
  const tmsize_t strip_size = TIFFStripSize(tif_);
  const tmsize_t row_bytes = TIFFScanlineSize(tif_);
  const std::uint32_t strips = TIFFNumberOfStrips(tif_);
  const unsigned threads = std::min({most_threads, std::thread::hardware_concurrency(), strips / 4});
  if (threads < 2 || strip_size <= 0 || strip_size > parallel_strip_bytes || row_bytes <= 0 ||
      l_.rows_per_strip == 0) {
    return false;
  }
  const std::uint32_t needed =
      static_cast<std::uint32_t>((std::uint64_t{l_.height} + l_.rows_per_strip - 1) / l_.rows_per_strip);
  if (needed > strips) return false;
  std::atomic<std::uint32_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex stopping;
  // Before every strip, as on one thread; the test hook runs on one
  // thread at a time, and not at all once the job is cancelled.
  auto stop = [&] {
    const std::lock_guard lock(stopping);
    return job_.cancel_requested() || job_.stop();
  };
  // One thread's part: strips taken in turn until none is left.
  auto work = [&](TIFF* tif, BoxScaler& own) {
    try {
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(strip_size));
      std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.width) * 4);
      for (;;) {
        if (failed.load()) return;
        if (stop()) break;
        const std::uint32_t strip = next.fetch_add(1);
        if (strip >= needed) return;
        if (!add_strip(tif, strip, static_cast<std::size_t>(row_bytes), buffer, row, own)) break;
      }
    } catch (...) {
    }
    failed.store(true);
  };
  const auto [tw, th] = thumbnail_size(static_cast<int>(l_.width), static_cast<int>(l_.height));
  struct Helper {
    Stream stream;
    TIFF* tif = nullptr;
    std::unique_ptr<BoxScaler> scaler;
    std::thread thread;
    ~Helper() {
      if (thread.joinable()) thread.join();
      if (tif != nullptr) TIFFClose(tif);
    }
  };
  BoxScaler own(static_cast<int>(l_.width), static_cast<int>(l_.height), tw, th);
  {
    std::vector<std::unique_ptr<Helper>> helpers;
    try {
      for (unsigned i = 1; i < threads; ++i) {
        auto h = std::make_unique<Helper>();
        h->stream.source = &job_.source;
        h->tif = open_tiff(h->stream);
        // The same layout, or the file changed under it: fewer helpers.
        if (h->tif == nullptr || TIFFStripSize(h->tif) != strip_size ||
            TIFFScanlineSize(h->tif) != row_bytes) {
          break;
        }
        h->scaler = std::make_unique<BoxScaler>(static_cast<int>(l_.width),
                                                static_cast<int>(l_.height), tw, th);
        Helper& ours = *h;
        helpers.push_back(std::move(h));
        ours.thread = std::thread(work, ours.tif, std::ref(*ours.scaler));
      }
    } catch (...) {
      failed.store(true);  // no memory or no thread: each helper is joined below
    }
    work(tif_, own);
    for (auto& h : helpers) {
      if (h->thread.joinable()) h->thread.join();
      if (!failed.load()) own.add_sums(*h->scaler);
    }
  }
  if (job_.cancel_requested()) job_.out.cancelled = true;
  if (failed.load() || job_.out.cancelled) return false;
  scaler.add_sums(own);
  return true;
}

bool Reader::plain_tiles(BoxScaler& scaler) {
  const tmsize_t tile_size = TIFFTileSize(tif_);
  if (tile_size <= 0 || tile_size > largest_allocation) return false;
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(tile_size));
  const std::size_t tile_row_bytes = static_cast<std::size_t>(TIFFTileRowSize(tif_));
  std::vector<std::uint8_t> band;
  for (std::uint32_t top = 0; top < l_.height; top += l_.tile_length) {
    // As tall as what is left of the image, not as the tile.
    const std::uint32_t rows = std::min(l_.tile_length, l_.height - top);
    band.resize(static_cast<std::size_t>(l_.width) * rows * 4);
    for (std::uint32_t left = 0; left < l_.width; left += l_.tile_width) {
      if (job_.stop()) return false;
      if (TIFFReadTile(tif_, tile.data(), left, top, 0, 0) < 0) return false;
      const std::uint32_t cols = std::min(l_.tile_width, l_.width - left);
      for (std::uint32_t y = 0; y < rows; ++y) {
        to_rgba(l_, tile.data() + y * tile_row_bytes, cols,
                band.data() + (static_cast<std::size_t>(y) * l_.width + left) * 4);
      }
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
      scaler.add_row(band.data() + static_cast<std::size_t>(y) * l_.width * 4, 4);
    }
  }
  return true;
}

bool Reader::rgba_bands(BoxScaler& scaler) {
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageBegin(&image, tif_, 0, message)) {
    if (stream_.error.empty()) stream_.error = message;
    return false;
  }
  const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ender(&image, TIFFRGBAImageEnd);
  image.req_orientation = l_.orientation;  // stored order: no flips
  // A band as tall as a strip or a tile, so that each is decoded once.
  std::uint32_t band = l_.tiled ? l_.tile_length : l_.rows_per_strip > 0 ? l_.rows_per_strip : 64;
  band = std::clamp<std::uint32_t>(band, 1, std::max<std::uint32_t>(1, (16u << 20) / l_.width));
  std::vector<std::uint32_t> raster;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.width) * 4);
  for (std::uint32_t top = 0; top < l_.height; top += band) {
    if (job_.stop()) return false;
    const std::uint32_t rows = std::min(band, l_.height - top);
    raster.assign(static_cast<std::size_t>(l_.width) * rows, 0);
    image.row_offset = static_cast<int>(top);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, raster.data(), l_.width, rows)) return false;
    for (std::uint32_t y = 0; y < rows; ++y) {
      const std::uint32_t* p = raster.data() + static_cast<std::size_t>(y) * l_.width;
      for (std::uint32_t x = 0; x < l_.width; ++x) {
        row[x * 4] = static_cast<std::uint8_t>(TIFFGetR(p[x]));
        row[x * 4 + 1] = static_cast<std::uint8_t>(TIFFGetG(p[x]));
        row[x * 4 + 2] = static_cast<std::uint8_t>(TIFFGetB(p[x]));
        row[x * 4 + 3] = static_cast<std::uint8_t>(TIFFGetA(p[x]));
      }
      scaler.add_row(row.data(), 4);
    }
  }
  return true;
}

}  // namespace

void decode_tiff(Decode& job) {
  Stream stream{&job.source, 0, {}};
  TIFF* tif = open_tiff(stream);
  if (tif == nullptr) {
    job.damaged(stream.error.empty() ? "unreadable header" : stream.error);
    return;
  }
  std::unique_ptr<TIFF, void (*)(TIFF*)> closer(tif, TIFFClose);
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  if (!job.admit(l.width, l.height, false)) return;
  char message[1024] = "";
  if (!TIFFRGBAImageOK(tif, message)) {
    job.damaged(message);
    return;
  }
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric);
  l.tiled = TIFFIsTiled(tif);
  if (l.tiled) {
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tile_width) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.tile_length) || l.tile_width == 0 ||
        l.tile_length == 0) {
      job.damaged("no tile size");
      return;
    }
    if (std::uint64_t{l.tile_width} * l.tile_length > tile_pixel_cap ||
        std::uint64_t{l.width} * std::min(l.tile_length, l.height) > band_pixel_cap) {
      job.damaged("tiles too large");
      return;
    }
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rows_per_strip);
  }
  auto [tw, th] = thumbnail_size(static_cast<int>(l.width), static_cast<int>(l.height));
  BoxScaler scaler(l.width, l.height, tw, th);
  Reader reader(job, tif, l, stream);
  bool every_strip = false;
  if (!l.plain()) {
    reader.rgba_bands(scaler);
  } else if (l.tiled) {
    reader.plain_tiles(scaler);
  } else {
    const std::string error = stream.error;
    every_strip = reader.parallel_strips(scaler);
    if (!every_strip && !job.out.cancelled) {
      stream.error = error;  // as though only the strips below were read
      reader.plain_strips(scaler);
    }
  }
  if (job.out.cancelled) return;
  if (!every_strip && scaler.rows_added() == 0) {
    job.damaged(stream.error.empty() ? "unreadable image data" : stream.error);
    return;
  }
  job.finish(scaler);
  orient(job.out, l.orientation);
}

}  // namespace velmora::preview
