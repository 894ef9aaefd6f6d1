// TIFF through libtiff, in stored order, a band of strips, the rows of a
// large strip or a row of tiles at a time; the thumbnail is turned to the
// file's orientation at the end.
// Plain layouts (grey or RGB of 1 to 16 bits, with or without alpha) are
// read as stored, strips or tiles; everything else goes through libtiff's
// RGBA interface, whatever the photometric or bit depth (its large strips
// a row at a time, through the interface's own conversion). That interface
// takes RGB only at 8 or 16 bits, and ImageMagick 7 writes an image of a
// few pure colours as 4-bit RGB. Only rows that were
// really decoded reach the picture.
#include <algorithm>
#include <memory>
#include <string>

#include "preview/decodeTiff.h"

namespace velmora::preview {
namespace {

using tiff::Layout;
using tiff::open_tiff;
using tiff::Stream;
using tiff::to_pixels;
using tiff::largest_allocation;

// The most pixels held for one band of rows, and for one tile.
constexpr std::uint64_t band_pixel_cap = 64u << 20;
constexpr std::uint64_t tile_pixel_cap = 16u << 20;
// A strip larger than this, decoded, is read a row at a time.
constexpr tmsize_t whole_strip_bytes = 16 << 20;

class Reader {
 public:
  Reader(Decode& job, TIFF* tif, const Layout& l, Stream& stream)
      : job_(job), tif_(tif), l_(l), stream_(stream) {}

  // Each returns false once it must stop: cancelled, or a read failed.
  bool plain_strips(BoxScaler& scaler);
  bool strips_by_rows(BoxScaler& scaler);
  bool plain_tiles(BoxScaler& scaler);
  bool rgba(BoxScaler& scaler);

 private:
  bool rgba_bands(TIFFRGBAImage& image, BoxScaler& scaler);
  bool rgba_rows(TIFFRGBAImage& image, BoxScaler& scaler);
  // Row `y` of `strip`, uncompressed, straight from the file into `row`.
  bool read_stored_row(std::uint32_t strip, std::uint32_t y, std::uint8_t* row,
                       std::size_t row_bytes);

  Decode& job_;
  TIFF* tif_;
  const Layout& l_;
  Stream& stream_;
};

bool Reader::plain_strips(BoxScaler& scaler) {
  const tmsize_t strip_size = TIFFStripSize(tif_);
  if (strip_size <= 0 || l_.rows_per_strip == 0) return false;
  if (strip_size > whole_strip_bytes) return strips_by_rows(scaler);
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
      int channels = 0;
      const std::uint8_t* pixels =
          to_pixels(l_, strip.data() + y * row_bytes, l_.width, row.data(), channels);
      scaler.add_row(pixels, channels);
    }
    if (rows < want) return false;
  }
  return true;
}

// libtiff decodes a strip's rows in turn (TIFFReadScanline), holding its
// compressed bytes only; an uncompressed strip, which libtiff would read
// whole, is read here a row at a time. Each strip goes into sums of its own,
// handed on once all of it was read: a strip that fails leaves out all of
// its rows and says the same, as when it was decoded whole.
bool Reader::strips_by_rows(BoxScaler& scaler) {
  const std::size_t row_bytes = static_cast<std::size_t>(TIFFScanlineSize(tif_));
  if (row_bytes == 0) return false;
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
  const bool stored = compression == COMPRESSION_NONE;
  std::vector<std::uint8_t> stored_row(row_bytes);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.width) * 4);
  const auto [tw, th] = thumbnail_size(static_cast<int>(l_.width), static_cast<int>(l_.height));
  BoxScaler band(static_cast<int>(l_.width), static_cast<int>(l_.height), tw, th);
  const int width = static_cast<int>(l_.width);
  for (std::uint32_t top = 0; top < l_.height; top += l_.rows_per_strip) {
    const std::uint32_t strip = TIFFComputeStrip(tif_, top, 0);
    const std::uint32_t rows = std::min(l_.rows_per_strip, l_.height - top);
    for (std::uint32_t y = 0; y < rows; ++y) {
      if (job_.stop()) return false;
      if (stored ? !read_stored_row(strip, y, stored_row.data(), row_bytes)
                 : TIFFReadScanline(tif_, stored_row.data(), top + y, 0) < 0) {
        return false;
      }
      int channels = 0;
      const std::uint8_t* pixels =
          to_pixels(l_, stored_row.data(), l_.width, row.data(), channels);
      band.add_pixels(static_cast<int>(top + y), 0, 1, pixels, width, channels);
    }
    scaler.take_sums(band, static_cast<int>(top), static_cast<int>(rows));
  }
  return true;
}

bool Reader::read_stored_row(std::uint32_t strip, std::uint32_t y, std::uint8_t* row,
                             std::size_t row_bytes) {
  int error = 0;
  const std::uint64_t at = TIFFGetStrileOffsetWithErr(tif_, strip, &error);
  if (error != 0 || at == 0) {
    if (stream_.error.empty()) stream_.error = "no offset for strip " + std::to_string(strip);
    return false;
  }
  const std::size_t got = stream_.source->read_at(at + std::uint64_t{y} * row_bytes, row, row_bytes);
  if (got < row_bytes) {
    if (stream_.error.empty()) {
      stream_.error = "Read error at scanline " + std::to_string(y) + " of strip " +
                      std::to_string(strip) + "; got " + std::to_string(got) + " bytes, expected " +
                      std::to_string(row_bytes);
    }
    return false;
  }
  std::uint16_t fill_order = FILLORDER_MSB2LSB;
  TIFFGetFieldDefaulted(tif_, TIFFTAG_FILLORDER, &fill_order);
  if (fill_order == FILLORDER_LSB2MSB) TIFFReverseBits(row, static_cast<tmsize_t>(row_bytes));
  if (TIFFIsByteSwapped(tif_)) {
    // As libtiff swaps decoded samples, whatever their format.
    const auto n = static_cast<tmsize_t>(row_bytes);
    switch (l_.bits) {
      case 16: TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(row), n / 2); break;
      case 24: TIFFSwabArrayOfTriples(row, n / 3); break;
      case 32: TIFFSwabArrayOfLong(reinterpret_cast<std::uint32_t*>(row), n / 4); break;
      case 64: TIFFSwabArrayOfLong8(reinterpret_cast<std::uint64_t*>(row), n / 8); break;
      default: break;
    }
  }
  return true;
}

bool Reader::plain_tiles(BoxScaler& scaler) {
  const tmsize_t tile_size = TIFFTileSize(tif_);
  if (tile_size <= 0 || tile_size > largest_allocation) return false;
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(tile_size));
  const std::size_t tile_row_bytes = static_cast<std::size_t>(TIFFTileRowSize(tif_));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.tile_width) * 4);
  // A row of tiles goes into sums of its own, handed on once all of it was
  // read: a tile that cannot be read leaves out its whole band, as when a
  // band of the image's width was held (up to 256 MB).
  const auto [tw, th] = thumbnail_size(static_cast<int>(l_.width), static_cast<int>(l_.height));
  BoxScaler band(static_cast<int>(l_.width), static_cast<int>(l_.height), tw, th);
  for (std::uint32_t top = 0; top < l_.height; top += l_.tile_length) {
    // As tall as what is left of the image, not as the tile.
    const std::uint32_t rows = std::min(l_.tile_length, l_.height - top);
    for (std::uint32_t left = 0; left < l_.width; left += l_.tile_width) {
      if (job_.stop()) return false;
      if (TIFFReadTile(tif_, tile.data(), left, top, 0, 0) < 0) return false;
      const std::uint32_t cols = std::min(l_.tile_width, l_.width - left);
      for (std::uint32_t y = 0; y < rows; ++y) {
        int channels = 0;
        const std::uint8_t* pixels =
            to_pixels(l_, tile.data() + y * tile_row_bytes, cols, row.data(), channels);
        band.add_pixels(static_cast<int>(top + y), static_cast<int>(left), 1, pixels,
                        static_cast<int>(cols), channels);
      }
    }
    scaler.take_sums(band, static_cast<int>(top), static_cast<int>(rows));
  }
  return true;
}

// libtiff's packed RGBA words to bytes.
void unpack(const std::uint32_t* p, std::uint32_t count, std::uint8_t* to) {
  for (std::uint32_t x = 0; x < count; ++x, to += 4) {
    to[0] = static_cast<std::uint8_t>(TIFFGetR(p[x]));
    to[1] = static_cast<std::uint8_t>(TIFFGetG(p[x]));
    to[2] = static_cast<std::uint8_t>(TIFFGetB(p[x]));
    to[3] = static_cast<std::uint8_t>(TIFFGetA(p[x]));
  }
}

bool Reader::rgba(BoxScaler& scaler) {
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageBegin(&image, tif_, 0, message)) {
    if (stream_.error.empty()) stream_.error = message;
    return false;
  }
  const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ender(&image, TIFFRGBAImageEnd);
  image.req_orientation = l_.orientation;  // stored order: no flips
  if (l_.tiled || l_.rows_per_strip == 0) return rgba_bands(image, scaler);
  // Sizes as Begin left them: for JPEG it asked for RGB, not YCbCr.
  const std::uint64_t strip_pixels =
      std::uint64_t{l_.width} * std::min(l_.rows_per_strip, l_.height);
  if (TIFFStripSize(tif_) <= whole_strip_bytes && strip_pixels * 4 <= whole_strip_bytes) {
    return rgba_bands(image, scaler);
  }
  // Subsampled YCbCr is converted in blocks of rows, not a row at a time.
  std::uint16_t sub_x = 1, sub_y = 1;
  if (image.photometric == PHOTOMETRIC_YCBCR &&
      TIFFGetFieldDefaulted(tif_, TIFFTAG_YCBCRSUBSAMPLING, &sub_x, &sub_y) &&
      (sub_x != 1 || sub_y != 1)) {
    return rgba_bands(image, scaler);
  }
  return rgba_rows(image, scaler);
}

// A band as tall as a strip or a tile, so that each is decoded once; a
// band shorter than a strip has libtiff decode the strip from its start.
bool Reader::rgba_bands(TIFFRGBAImage& image, BoxScaler& scaler) {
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
      unpack(raster.data() + static_cast<std::size_t>(y) * l_.width, l_.width, row.data());
      scaler.add_row(row.data(), 4);
    }
  }
  return true;
}

// Large strips a row at a time: libtiff decodes a strip's rows in turn
// (TIFFReadScanline), and the RGBA interface's own routine turns each into
// RGBA, as TIFFRGBAImageGet would. Separate planes are read each through a
// handle of its own, since reading another plane's strip through the same
// handle would start the first one over. As in strips_by_rows, a strip's
// rows are handed on once all of it was read.
bool Reader::rgba_rows(TIFFRGBAImage& image, BoxScaler& scaler) {
  const std::size_t row_bytes = static_cast<std::size_t>(TIFFScanlineSize(tif_));
  // Thousands of samples a pixel: libtiff's allocation bound answers.
  if (row_bytes == 0 || row_bytes > static_cast<std::size_t>(whole_strip_bytes / 4)) {
    return rgba_bands(image, scaler);
  }
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
  // libtiff's JBIG decodes whole strips only, not rows.
  if (compression == COMPRESSION_JBIG) return rgba_bands(image, scaler);
  const bool stored = compression == COMPRESSION_NONE;
  // The planes put.separate takes, in the order TIFFRGBAImageGet reads them.
  std::vector<std::uint16_t> samples{0};
  if (!image.isContig) {
    const bool grey = image.photometric == PHOTOMETRIC_MINISWHITE ||
                      image.photometric == PHOTOMETRIC_MINISBLACK ||
                      image.photometric == PHOTOMETRIC_PALETTE;
    const std::uint16_t colours = grey ? 1 : 3;
    if (!grey) samples = {0, 1, 2};
    if (image.alpha) samples.push_back(colours);
  }
  struct Plane {
    Stream stream;
    TIFF* tif = nullptr;
    TIFF* own = nullptr;  // a handle opened for this plane
    std::vector<std::uint8_t> row;
    ~Plane() {
      if (own != nullptr) TIFFClose(own);
    }
  };
  std::vector<std::unique_ptr<Plane>> planes;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    auto p = std::make_unique<Plane>();
    p->row.resize(row_bytes);
    p->tif = tif_;
    if (i > 0 && !stored) {
      p->stream.source = stream_.source;
      p->tif = p->own = open_tiff(p->stream);
      // The same layout, or the file changed under it: read as before.
      if (p->tif == nullptr || TIFFScanlineSize(p->tif) != static_cast<tmsize_t>(row_bytes)) {
        return rgba_bands(image, scaler);
      }
    }
    planes.push_back(std::move(p));
  }
  // Reports a helper's error as the first handle's, if it has none.
  auto failed = [&](const Plane& p) {
    if (stream_.error.empty()) stream_.error = p.stream.error;
    return false;
  };
  std::vector<std::uint32_t> raster(l_.width);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(l_.width) * 4);
  const auto [tw, th] = thumbnail_size(static_cast<int>(l_.width), static_cast<int>(l_.height));
  BoxScaler band(static_cast<int>(l_.width), static_cast<int>(l_.height), tw, th);
  const int width = static_cast<int>(l_.width);
  for (std::uint32_t top = 0; top < l_.height; top += l_.rows_per_strip) {
    const std::uint32_t rows = std::min(l_.rows_per_strip, l_.height - top);
    for (std::uint32_t y = 0; y < rows; ++y) {
      if (job_.stop()) return false;
      for (std::size_t i = 0; i < planes.size(); ++i) {
        Plane& p = *planes[i];
        const bool read = stored ? read_stored_row(TIFFComputeStrip(tif_, top, samples[i]), y,
                                                   p.row.data(), row_bytes)
                                 : TIFFReadScanline(p.tif, p.row.data(), top + y, samples[i]) >= 0;
        if (!read) return failed(p);
      }
      if (image.isContig) {
        image.put.contig(&image, raster.data(), 0, top + y, l_.width, 1, 0, 0,
                         planes[0]->row.data());
      } else {
        // One plane of grey stands for all three colours, as in libtiff.
        std::uint8_t* colour = planes[0]->row.data();
        std::uint8_t* g = samples.size() >= 3 ? planes[1]->row.data() : colour;
        std::uint8_t* b = samples.size() >= 3 ? planes[2]->row.data() : colour;
        std::uint8_t* a = image.alpha ? planes.back()->row.data() : nullptr;
        image.put.separate(&image, raster.data(), 0, top + y, l_.width, 1, 0, 0, colour, g, b, a);
      }
      unpack(raster.data(), l_.width, row.data());
      band.add_pixels(static_cast<int>(top + y), 0, 1, row.data(), width, 4);
    }
    scaler.take_sums(band, static_cast<int>(top), static_cast<int>(rows));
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
  if (!l.plain()) {
    reader.rgba(scaler);
  } else if (l.tiled) {
    reader.plain_tiles(scaler);
  } else {
    const std::string error = stream.error;
    if (!tiff::read_strips_in_parallel(job, tif, l, scaler) && !job.out.cancelled) {
      stream.error = error;  // as though only the strips below were read
      reader.plain_strips(scaler);
    }
  }
  if (job.out.cancelled) return;
  if (scaler.empty()) {
    job.damaged(stream.error.empty() ? "unreadable image data" : stream.error);
    return;
  }
  job.finish(scaler);
  orient(job.out, l.orientation);
}

}  // namespace velmora::preview
