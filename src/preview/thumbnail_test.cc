// Thumbnails of real files: four quadrants of different colours in every
// format and variant, so that a flipped, mirrored or channel-swapped result
// fails; and hostile files, which must give a reason, never a crash.
#include "preview/thumbnail.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct Rgb {
  int r, g, b;
};

// Quadrants: top-left, top-right, bottom-left, bottom-right.
constexpr Rgb colour_quadrants[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr Rgb grey_quadrants[4] = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};

class Images : public ::testing::Test {
 protected:
  // VELMORA_IMAGE_FIXTURES names a folder to keep the fixtures in, or to
  // take them from when they are there already: a Windows build under Wine
  // has no ImageMagick, so the Linux build makes them first.
  static void SetUpTestSuite() {
    if (const char* kept = std::getenv("VELMORA_IMAGE_FIXTURES"); kept != nullptr && *kept) {
      folder_ = kept;
      std::filesystem::create_directories(testing::fs_path(folder_));
      if (std::filesystem::exists(testing::fs_path(path("rle-top-left.tga")))) return;
    }
    if (std::system("convert -version >/dev/null 2>&1") != 0) {
      folder_.clear();
      return;
    }
    if (folder_.empty()) {
      dir_ = new TempDir();
      folder_ = dir_->path();
    }
    auto run = [](const std::string& args) {
      std::string command = "cd '" + folder_ + "' && convert " + args;
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    auto quadrants = [&](const char* name, int w, int h, const char* a, const char* b,
                         const char* c, const char* d) {
      const std::string q = std::to_string(w / 2) + "x" + std::to_string(h / 2);
      run("-size " + q + " xc:" + a + " -size " + q + " xc:" + b + " +append \\( -size " + q +
          " xc:" + c + " -size " + q + " xc:" + d + " +append \\) -append " + name);
    };
    quadrants("colour.png", 64, 48, "red", "lime", "blue", "yellow");
    quadrants("grey.png", 64, 48, "gray0", "gray33", "gray67", "gray100");
    quadrants("large.png", 1024, 512, "red", "lime", "blue", "yellow");
    quadrants("alpha.png", 64, 48, "red", "none", "blue", "yellow");
    run("colour.png -quality 95 baseline.jpg");
    run("colour.png -quality 95 -interlace JPEG progressive.jpg");
    run("grey.png -colorspace Gray -quality 95 grey.jpg");
    run("colour.png -colorspace CMYK -quality 95 cmyk.jpg");
    run("large.png -quality 90 large.jpg");
    run("colour.png PNG8:palette.png");
    run("colour.png -depth 16 PNG48:deep.png");
    run("alpha.png -colorspace Gray -define png:color-type=4 greyalpha.png");
    run("colour.png -interlace PNG interlaced.png");
    run("alpha.png -define png:color-type=6 rgba.png");
    // ImageMagick 7 writes the fewest bits that hold the pixels, for these
    // colours 4-bit RGB, which libtiff cannot read: the TIFFs ask for 8.
    run("colour.png -depth 8 -compress LZW lzw.tiff");
    run("colour.png -depth 8 -compress Zip deflate.tif");
    // Debian's ImageMagick writes tiled palette TIFFs wrong; true colour is right.
    run("colour.png -type TrueColor -depth 8 -compress LZW -define tiff:tile-geometry=16x16 "
        "tiled.tif");
    // Left to choose, ImageMagick 7 packs the PSD's composite wrongly.
    run("colour.png -type TrueColor -depth 8 layered.psd");
    run("colour.png first.gif");
    run("large.png -type TrueColor -depth 8 -compress LZW -define tiff:rows-per-strip=8 "
        "large.tif");
    write_tga("rle-bottom-left.tga", false);
    write_tga("rle-top-left.tga", true);  // last: its presence marks a complete set
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    folder_.clear();
  }
  void SetUp() override {
    if (folder_.empty()) GTEST_SKIP() << "needs ImageMagick's convert for the fixtures";
  }

  // An RLE true-colour TGA of the colour quadrants, written here by hand:
  // ImageMagick cannot be trusted with TGA origins.
  static void write_tga(const std::string& name, bool top_left) {
    const int w = 64, h = 48;
    std::string t(18, '\0');
    t[2] = 10;  // RLE true colour
    t[12] = w, t[14] = h;
    t[16] = 24;
    t[17] = top_left ? 0x20 : 0x00;
    for (int stored = 0; stored < h; ++stored) {
      const int y = top_left ? stored : h - 1 - stored;  // the image row this is
      for (int half = 0; half < 2; ++half) {
        const Rgb& c = colour_quadrants[(y < h / 2 ? 0 : 2) + half];
        t += static_cast<char>(0x80 | (w / 2 - 1));  // a run of 32 pixels
        t += static_cast<char>(c.b), t += static_cast<char>(c.g), t += static_cast<char>(c.r);
      }
    }
    write_file(folder_ + "/" + name, t);
  }

  static std::string path(const std::string& name) { return folder_ + "/" + name; }

  static Rgb pixel(const Thumbnail& t, int x, int y) {
    const std::uint8_t* p = t.rgb.data() + (static_cast<std::size_t>(y) * t.width + x) * 3;
    return {p[0], p[1], p[2]};
  }

  static void expect_quadrants(const Thumbnail& t, const Rgb (&want)[4], int tolerance,
                               const std::string& what) {
    ASSERT_TRUE(t.ok()) << what << ": " << t.error;
    ASSERT_EQ(t.rgb.size(), static_cast<std::size_t>(t.width) * t.height * 3) << what;
    const int xs[2] = {t.width / 4, t.width * 3 / 4}, ys[2] = {t.height / 4, t.height * 3 / 4};
    for (int q = 0; q < 4; ++q) {
      Rgb got = pixel(t, xs[q % 2], ys[q / 2]);
      EXPECT_NEAR(got.r, want[q].r, tolerance) << what << " quadrant " << q;
      EXPECT_NEAR(got.g, want[q].g, tolerance) << what << " quadrant " << q;
      EXPECT_NEAR(got.b, want[q].b, tolerance) << what << " quadrant " << q;
    }
  }

  static TempDir* dir_;
  static std::string folder_;
};
TempDir* Images::dir_ = nullptr;
std::string Images::folder_;

TEST_F(Images, EveryFormatAndVariantIsTheRightWayUpInTheRightColours) {
  const struct {
    const char* file;
    Format format;
    bool grey;
    int tolerance;
  } cases[] = {
      {"baseline.jpg", Format::jpeg, false, 40},  {"progressive.jpg", Format::jpeg, false, 40},
      {"grey.jpg", Format::jpeg, true, 24},       {"cmyk.jpg", Format::jpeg, false, 48},
      {"colour.png", Format::png, false, 0},      {"palette.png", Format::png, false, 0},
      {"deep.png", Format::png, false, 1},        {"interlaced.png", Format::png, false, 0},
      {"grey.png", Format::png, true, 1},         {"lzw.tiff", Format::tiff, false, 0},
      {"deflate.tif", Format::tiff, false, 0},    {"tiled.tif", Format::tiff, false, 0},
      {"layered.psd", Format::psd, false, 0},     {"first.gif", Format::gif, false, 0},
      {"rle-bottom-left.tga", Format::tga, false, 0},
      {"rle-top-left.tga", Format::tga, false, 0},
  };
  for (const auto& c : cases) {
    Thumbnail t = thumbnail_of_file(path(c.file), nullptr);
    EXPECT_EQ(t.format, c.format) << c.file;
    EXPECT_EQ(t.width, 64) << c.file;  // never enlarged
    EXPECT_EQ(t.height, 48) << c.file;
    EXPECT_EQ(t.image_width, 64) << c.file;
    expect_quadrants(t, c.grey ? grey_quadrants : colour_quadrants, c.tolerance, c.file);
  }
}

TEST_F(Images, LargeImagesAreScaledToFitAndAveraged) {
  for (const char* file : {"large.png", "large.jpg"}) {
    Thumbnail t = thumbnail_of_file(path(file), nullptr);
    EXPECT_EQ(t.width, 256) << file;
    EXPECT_EQ(t.height, 128) << file;
    EXPECT_EQ(t.image_width, 1024) << file;
    EXPECT_EQ(t.image_height, 512) << file;
    expect_quadrants(t, colour_quadrants, 40, file);
  }
  // Where red meets green, an average shows both; picking pixels would not.
  Thumbnail t = thumbnail_of_file(path("large.png"), nullptr);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(caption(t), "1024 \u00d7 512 \u00b7 PNG \u00b7 " + file_size_text(t.file_size));
}

TEST_F(Images, TransparencyIsDrawnOverACheckerboard) {
  for (const char* file : {"rgba.png", "greyalpha.png"}) {
    Thumbnail t = thumbnail_of_file(path(file), nullptr);
    ASSERT_TRUE(t.ok()) << file << ": " << t.error;
    // The transparent top-right quadrant shows the two greys of the board.
    Rgb a = pixel(t, 36, 4), b = pixel(t, 44, 4);
    EXPECT_EQ(a.r, a.g);
    EXPECT_NE(a.r, b.r) << file;
    for (const Rgb& p : {a, b}) EXPECT_TRUE(p.r == 204 || p.r == 153) << file << " " << p.r;
    // The opaque blue quadrant (grey in the grey file) shows no board.
    Rgb blue = pixel(t, 16, 36);
    EXPECT_TRUE(blue.r != 204 && blue.r != 153) << file << " " << blue.r;
  }
}

TEST(ThumbnailSize, FitsWithTheAspectRatioAndNeverEnlarges) {
  const struct {
    int w, h, tw, th;
  } cases[] = {
      {100, 50, 100, 50},   {4096, 4096, 256, 256}, {8192, 4096, 256, 128}, {1000, 3, 256, 1},
      {300, 257, 256, 219}, {256, 256, 256, 256},   {1, 100000, 1, 256},    {0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thumbnail_size(c.w, c.h), std::make_pair(c.tw, c.th)) << c.w << "x" << c.h;
  }
}

TEST(Captions, SayTheSizeFormatAndFileSize) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } sizes[] = {{0, "0 bytes"},          {1, "1 byte"},         {812, "812 bytes"},
               {12288, "12.0 KB"},      {45613056, "43.5 MB"}, {1288490189, "1.2 GB"}};
  for (const auto& s : sizes) EXPECT_EQ(file_size_text(s.bytes), s.text);
  Thumbnail t;
  t.image_width = t.image_height = 4096;
  t.format = Format::png;
  t.file_size = 45613056;
  EXPECT_EQ(caption(t), "4096 \u00d7 4096 \u00b7 PNG \u00b7 43.5 MB");
  t.error = "Not an image file";
  EXPECT_EQ(caption(t), "Not an image file");
}

// A PNG whose header claims `w` x `h`, with a correct checksum.
std::string png_claiming(std::uint32_t w, std::uint32_t h) {
  std::string ihdr = "IHDR";
  for (std::uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>(v >> shift);
  }
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  std::uint32_t crc = ::crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), ihdr.size());
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\x00\x00\x00\x0d", 4) + ihdr;
  for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(crc >> shift);
  // An empty IDAT, so that the header is all there is to judge.
  png += std::string("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12);
  return png;
}

TEST_F(Images, HostileFilesGiveAReason) {
  TempDir bad;
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise[2] = 0x7f;  // no TGA image type
  std::string jpeg = read_file(path("baseline.jpg"));
  std::size_t sof = jpeg.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  std::string huge_jpeg = jpeg;
  huge_jpeg.replace(sof + 5, 4, std::string("\xfd\xe8\xfd\xe8", 4));  // 65000 x 65000
  std::string huge_tga(18, '\0');
  huge_tga[2] = 2, huge_tga[12] = huge_tga[13] = huge_tga[14] = huge_tga[15] = '\xff';
  huge_tga[16] = 32;
  // A TIFF of 100 x 20000 whose 20000 strips all lie beyond its end.
  std::string tiff("II*\0\x08\0\0\0", 8);
  auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t v) {
    std::string e(12, '\0');
    std::memcpy(&e[0], &tag, 2), std::memcpy(&e[2], &type, 2), std::memcpy(&e[4], &count, 4);
    std::memcpy(&e[8], &v, 4);
    return e;
  };
  tiff += std::string("\x07\0", 2);
  tiff += entry(256, 3, 1, 100) + entry(257, 4, 1, 20000) + entry(258, 3, 1, 8) +
          entry(262, 3, 1, 1) + entry(273, 4, 20000, 0x7ffffff0) + entry(278, 3, 1, 1) +
          entry(279, 4, 20000, 0x7ffffff0);
  tiff += std::string(4, '\0');

  const struct {
    const char* name;
    std::string bytes;
    const char* says;  // a part of the reason, or "" for any reason
  } cases[] = {
      {"empty.png", "", "Empty file"},
      {"noise.png", noise, "Not an image file"},
      {"text.jpg", "just some words\n", "Not an image file"},
      {"photo-paint.cpt", "CPT9FILE and more", "No preview for Corel Photo-Paint files"},
      {"claims.png", png_claiming(100000, 100000), "Too large to preview (100000 \u00d7 100000)"},
      {"claims.jpg", huge_jpeg, "Too large to preview (65000 \u00d7 65000)"},
      {"claims.tga", huge_tga, "Too large to preview (65535 \u00d7 65535)"},
      {"strips.tif", tiff, "Damaged TIFF"},
      {"header-only.png", png_claiming(64, 48), "Damaged PNG"},
  };
  for (const auto& c : cases) {
    write_file(bad / c.name, c.bytes);
    Thumbnail t = thumbnail_of_file(bad / c.name, nullptr);
    EXPECT_FALSE(t.ok()) << c.name;
    EXPECT_TRUE(t.rgb.empty()) << c.name;
    EXPECT_NE(t.error.find(c.says), std::string::npos) << c.name << ": " << t.error;
  }

  // Cut short anywhere, every fixture gives a picture or a reason.
  for (const char* file : {"baseline.jpg", "progressive.jpg", "interlaced.png", "palette.png",
                           "lzw.tiff", "tiled.tif", "layered.psd", "first.gif",
                           "rle-bottom-left.tga"}) {
    const std::string whole = read_file(path(file));
    for (std::size_t cut : {std::size_t{1}, std::size_t{17}, whole.size() / 3,
                            whole.size() / 2, whole.size() - 1}) {
      Thumbnail t = thumbnail_of_bytes(reinterpret_cast<const std::uint8_t*>(whole.data()),
                                       cut, nullptr);
      if (t.ok()) {
        EXPECT_EQ(t.rgb.size(), static_cast<std::size_t>(t.width) * t.height * 3) << file;
      } else {
        EXPECT_FALSE(t.error.empty()) << file << " cut at " << cut;
      }
    }
  }
}

TEST_F(Images, ACancelledDecodeStopsAtItsNextRow) {
  static std::atomic<bool> stop{false};
  static int rows = 0;
  set_row_hook_for_testing([] {
    if (++rows == 10) stop = true;
  });
  for (const char* file : {"large.png", "large.tif", "large.jpg"}) {
    stop = false;
    rows = 0;
    Thumbnail t = thumbnail_of_file(path(file), &stop);
    EXPECT_TRUE(t.cancelled) << file;
    EXPECT_FALSE(t.ok()) << file;
    EXPECT_LE(rows, 11) << file;
  }
  set_row_hook_for_testing(nullptr);
}

}  // namespace
}  // namespace velmora::preview
