// Files made to cost memory, time or a false picture: each is read in a
// child process whose peak memory and CPU time are bounded, and must end in
// the right picture or a message, never in a caption over nothing. The small
// crafted files live in the fuzz corpus (tools/make-hostile-images made
// them); the sparse multi-gigabyte ones are made here.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <array>
#include <cstring>
#include <tuple>
#include <vector>

#ifdef VELMORA_HAVE_TIFF
#include <tiffio.h>
#endif

#include "preview/boundedRead.h"
#include "preview/pngTestBytes.h"
#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using bounded::Outcome;
using bounded::read_bounded;
using bounded::stream_limit_mb;
using testing::TempDir;

// Well above what a cheap read holds (a 7000 x 7000 progressive grey image
// keeps 98 MB of coefficients), well below what the faults took.
constexpr long peak_limit_mb = 200;

std::string corpus(const std::string& name) { return std::string(VELMORA_CORPUS) + "/" + name; }

// A file of `size` bytes that starts with `head` and is a hole after it.
void sparse_file(const std::string& path, const std::string& head, off_t size) {
  testing::write_file(path, head);
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << std::strerror(errno);
}

std::string be16(int v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string le16(int v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

TEST(HostileFiles, EndInAMessageWithinBoundedMemoryAndTime) {
  TempDir dir;
  // Headers of 64 x 48 images at the start of 2.2 GB of nothing.
  const off_t huge = 2'300'000'000;
  // Baseline: libjpeg brings the usual Huffman tables itself.
  const std::string jpeg_head = std::string("\xff\xd8\xff\xdb", 4) + be16(67) + '\0' +
                                std::string(64, '\x01') + std::string("\xff\xc0", 2) + be16(17) +
                                "\x08" + be16(48) + be16(64) + "\x03" +
                                std::string("\x01\x11\0\x02\x11\0\x03\x11\0", 9) +
                                std::string("\xff\xda", 2) + be16(12) +
                                std::string("\x03\x01\0\x02\0\x03\0\0\x3f\0", 10);
  const std::string png_head =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x30\x08\x06\0\0\0", 29) +
      std::string("\xa1\x4b\x7c\x1f", 4);  // the IHDR's CRC
  std::string tga_head(18, '\0');
  tga_head[2] = 2, tga_head[12] = 64, tga_head[14] = 48, tga_head[16] = 24;
  const std::string psd_head = std::string("8BPS\0\x01", 6) + std::string(6, '\0') +
                               std::string("\0\x03\0\0\0\x30\0\0\0\x40\0\x08\0\x03", 14);
  const std::string gif_head = "GIF89a" + le16(64) + le16(48) + std::string(3, '\0');
  const std::string tiff_head = std::string("II*\0\x08\0\0\0", 8);  // no IFD behind it
  // A bare JFIF segment and no frame header: libjpeg skips filler for ever.
  const std::string jfif_head = std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
  const struct {
    const char* name;
    std::string head;
  } sparse[] = {{"sparse.jpg", jpeg_head},   {"sparse.png", png_head}, {"sparse.tga", tga_head},
                {"sparse.psd", psd_head},    {"sparse.gif", gif_head}, {"sparse.tif", tiff_head},
                {"jfif-only.jpg", jfif_head}};
  for (const auto& s : sparse) sparse_file(dir / s.name, s.head, huge);
  // Under the file-size cap, so that only the header's bound answers.
  sparse_file(dir / "jfif-only-100mb.jpg", jfif_head, 100'000'000);
  // 21 MB of ancillary chunks before any image data (their CRCs are wrong,
  // which libpng only warns of).
  std::string chunks = png_head;
  for (int i = 0; i < 3; ++i) {
    chunks += be16(7'000'000 >> 16) + be16(7'000'000 & 0xffff) + "zzZz";
    chunks += std::string(7'000'000 + 4, '\0');
  }
  testing::write_file(dir / "chunks.png", chunks);

  const struct {
    std::string path;
    const char* says;  // the start of the caption
  } cases[] = {
      {corpus("fill-byte-progressive.jpg"), "Too large to preview (12000 \u00d7 12000)"},
      {corpus("fill-byte-progressive-colour.jpg"), "Too large to preview (30000 \u00d7 30000)"},
      {corpus("multi-scan-baseline.jpg"), "Too large to preview (9000 \u00d7 9000)"},
      {corpus("scan-bomb.jpg"), "Damaged JPEG: more than 100 scans"},
      {corpus("strips-past-end.tif"), "Damaged TIFF: "},
      {dir / "sparse.jpg", "Too large to preview (a file of 2.1 GB)"},
      {dir / "sparse.png", "Damaged PNG: "},
      {dir / "sparse.tga", "Too large to preview (a file of 2.1 GB)"},
      {dir / "sparse.psd", "Too large to preview (a file of 2.1 GB)"},
      {dir / "sparse.gif", "Too large to preview (a file of 2.1 GB)"},
      {dir / "sparse.tif", "Damaged TIFF: "},
      {dir / "jfif-only.jpg", "Too large to preview (a file of 2.1 GB)"},
      {dir / "jfif-only-100mb.jpg", "Damaged JPEG: no image header in the first 16 MB"},
      {dir / "chunks.png", "Damaged PNG: no image header in the first 16 MB"},
  };
  for (const auto& c : cases) {
    Outcome o = read_bounded(c.path);
    ASSERT_FALSE(o.died) << c.path << " ran out of time";
    EXPECT_FALSE(o.ok) << c.path;
    EXPECT_EQ(o.caption.rfind(c.says, 0), 0u) << c.path << ": " << o.caption;
    EXPECT_LT(o.peak_mb, peak_limit_mb) << c.path;
  }
}

// A grey TIFF `width` x `height` in 2048 x 2048 tiles, every tile one
// sparse hole of 4 MB: what a decode holds at once shows in its peak.
std::string sparse_tiled_tiff(const TempDir& dir, const char* name, std::uint32_t width,
                              std::uint32_t height) {
  const std::uint32_t tiles = ((width + 2047) / 2048) * ((height + 2047) / 2048);
  const std::uint32_t tile_bytes = 2048 * 2048, data_at = 4096;
  std::string t("II*\0\x08\0\0\0", 8);
  auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t v) {
    std::string e(12, '\0');
    std::memcpy(&e[0], &tag, 2), std::memcpy(&e[2], &type, 2), std::memcpy(&e[4], &count, 4);
    std::memcpy(&e[8], &v, 4);
    return e;
  };
  const std::uint32_t arrays = 8 + 2 + 10 * 12 + 4;
  t += le16(10);
  t += entry(256, 4, 1, width) + entry(257, 4, 1, height) + entry(258, 3, 1, 8) +
       entry(259, 3, 1, 1) + entry(262, 3, 1, 1) + entry(277, 3, 1, 1) + entry(322, 3, 1, 2048) +
       entry(323, 3, 1, 2048) + entry(324, 4, tiles, arrays) +
       entry(325, 4, tiles, arrays + 4 * tiles);
  t += std::string(4, '\0');
  for (std::uint32_t v : {data_at, tile_bytes}) {
    for (std::uint32_t i = 0; i < tiles; ++i) t.append(reinterpret_cast<const char*>(&v), 4);
  }
  const std::string path = dir / name;
  sparse_file(path, t, data_at + tile_bytes);
  return path;
}

TEST(HostileFiles, TiledTiffsAreNotHeldWhole) {
  const struct {
    const char* what;
    std::uint32_t width, height;
    const char* caption;
  } cases[] = {
      // A band as tall as a tile took 245 MB.
      {"a tile band as tall as what is left of the image", 30000, 10, "30000 \u00d7 10 \u00b7 TIFF"},
      // A band of the image's width as RGBA took 245 MB.
      {"a row of tiles", 30000, 4096, "30000 \u00d7 4096 \u00b7 TIFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Outcome o = read_bounded(sparse_tiled_tiff(dir, "tiles.tif", c.width, c.height));
    ASSERT_FALSE(o.died);
    EXPECT_TRUE(o.ok) << o.caption;
    EXPECT_EQ(o.caption.rfind(c.caption, 0), 0u) << o.caption;
    EXPECT_LT(o.peak_mb, stream_limit_mb);
  }
}

TEST(HostileFiles, AnInterlacedPngIsNotHeldWhole) {
  // 6000 x 6000 16-bit RGBA, Adam7, every sample zero: 144 MB as 8-bit RGBA,
  // 288 MB as stored, a 280 KB file.
  const int side = 6000;
  z_stream z{};
  ASSERT_EQ(::deflateInit(&z, 9), Z_OK);
  std::string packed;
  std::vector<unsigned char> zeros(1 + side * 8, 0), out(1 << 16);
  auto put = [&](std::size_t n, int flush) {
    z.next_in = zeros.data(), z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = out.data(), z.avail_out = static_cast<uInt>(out.size());
      ::deflate(&z, flush);
      packed.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  using namespace png_bytes;
  for (int pass = 0; pass < 7; ++pass) {
    const std::size_t row =
        1 + static_cast<std::size_t>((side - adam7_x0[pass] + adam7_dx[pass] - 1) / adam7_dx[pass]) * 8;
    for (int y = adam7_y0[pass]; y < side; y += adam7_dy[pass]) put(row, Z_NO_FLUSH);
  }
  put(0, Z_FINISH);
  ::deflateEnd(&z);
  const std::string ihdr = be(side, 4) + be(side, 4) + "\x10\x06" + std::string(2, '\0') + "\x01";
  TempDir dir;
  const std::string path = dir / "interlaced.png";
  testing::write_file(path, "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", ihdr) +
                                png_chunk("IDAT", packed) + png_chunk("IEND", ""));
  Outcome o = read_bounded(path);
  ASSERT_FALSE(o.died);
  EXPECT_TRUE(o.ok) << o.caption;
  EXPECT_EQ(o.caption.rfind("6000 \u00d7 6000 \u00b7 PNG", 0), 0u) << o.caption;
  EXPECT_LT(o.peak_mb, stream_limit_mb);
}

TEST(HostileFiles, APsdRowOfSixteenMillionPixelsIsNotHeldWhole) {
  // 16,777,216 x 2, 16-bit RGB, raw: one row of it is 100 MB of samples
  // and 8-bit pixels, all zeros here (a hole), so the picture is black.
  TempDir dir;
  const std::string head = std::string("8BPS\0\x01", 6) + std::string(6, '\0') +
                           std::string("\0\x03\0\0\0\x02\x01\0\0\0\0\x10\0\x03", 14) +
                           std::string(12 + 2, '\0');  // three empty sections; raw
  const std::string path = dir / "wide.psd";
  sparse_file(path, head, static_cast<off_t>(head.size()) + (off_t{1} << 24) * 2 * 2 * 3);
  Outcome o = read_bounded(path);
  ASSERT_FALSE(o.died);
  EXPECT_TRUE(o.ok) << o.caption;
  EXPECT_EQ(o.caption.rfind("16777216 \u00d7 2 \u00b7 PSD", 0), 0u) << o.caption;
  EXPECT_LT(o.peak_mb, stream_limit_mb);
}

#ifdef VELMORA_HAVE_TIFF
// Pixel (x, y) of the big TIFFs below: every value depending on both x and
// y, and runs of 64 equal pixels, so that the compressed strip, which
// libtiff reads whole, stays small.
std::array<unsigned, 3> big_pixel(unsigned x, unsigned y, unsigned h) {
  return {x / 64 * 5 % 256, y * 255 / h, (x / 64 * 37 + y / 8 * 11) % 256};
}

TEST(HostileFiles, ABigStripIsReadByRows) {
  // One strip of 192 MB decoded (8000 x 8000 RGB, LZW), and an uncompressed
  // big-endian 16-bit grey file in strips of 96 MB, which libtiff reads
  // whole: each decoded a row at a time, to the box average of its pixels.
  const struct {
    const char* name;
    std::uint32_t side, rows_per_strip;
    std::uint16_t compression, bits, samples;
    const char* mode;
  } cases[] = {
      {"one-strip-lzw.tif", 8000, 8000, COMPRESSION_LZW, 8, 3, "w"},
      {"big-strips-stored.tif", 8000, 6000, COMPRESSION_NONE, 16, 1, "wb"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    TIFF* out = TIFFOpen(path.c_str(), c.mode);
    ASSERT_NE(out, nullptr) << c.name;
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, c.side);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, c.side);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, c.bits);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, c.samples);
    TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(out, TIFFTAG_COMPRESSION, c.compression);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, c.rows_per_strip);
    // The thumbnail by definition, summed as the rows are written.
    const auto [tw, th] = thumbnail_size(static_cast<int>(c.side), static_cast<int>(c.side));
    std::vector<double> sums(static_cast<std::size_t>(tw) * th * 4, 0.0);
    std::vector<std::uint8_t> row(c.side * c.samples * (c.bits / 8));
    for (std::uint32_t y = 0; y < c.side; ++y) {
      for (std::uint32_t x = 0; x < c.side; ++x) {
        const auto p = big_pixel(x, y, c.side);
        double* s = sums.data() + (std::size_t{y} * th / c.side * tw + std::size_t{x} * tw / c.side) * 4;
        for (int k = 0; k < 3; ++k) s[k] += c.samples == 3 ? p[k] : p[0];
        s[3] += 1;
        if (c.bits == 8) {
          for (int k = 0; k < 3; ++k) row[x * 3 + k] = static_cast<std::uint8_t>(p[k]);
        } else {
          const std::uint16_t v = static_cast<std::uint16_t>(p[0] << 8 | (x & 0xff));
          std::memcpy(&row[x * 2], &v, 2);  // libtiff swaps it for the file
        }
      }
      ASSERT_EQ(TIFFWriteScanline(out, row.data(), y, 0), 1) << c.name;
    }
    TIFFClose(out);

    Outcome o = read_bounded(path);
    ASSERT_FALSE(o.died) << c.name;
    EXPECT_TRUE(o.ok) << c.name << ": " << o.caption;
    EXPECT_LT(o.peak_mb, stream_limit_mb) << c.name;

    const Thumbnail t = thumbnail_of_file(path, nullptr);
    ASSERT_TRUE(t.ok()) << c.name << ": " << t.error;
    ASSERT_EQ(t.width, tw) << c.name;
    ASSERT_EQ(t.height, th) << c.name;
    for (std::size_t i = 0; i < t.rgb.size(); ++i) {
      const double* s = sums.data() + i / 3 * 4;
      const int want = static_cast<int>(s[i % 3] / s[3] + 0.5);
      ASSERT_LE(std::abs(t.rgb[i] - want), 1)
          << c.name << ": pixel " << i / 3 << " channel " << i % 3 << " is " << int(t.rgb[i])
          << ", the average is " << want;
    }
  }
}
#endif  // VELMORA_HAVE_TIFF

}  // namespace
}  // namespace velmora::preview
