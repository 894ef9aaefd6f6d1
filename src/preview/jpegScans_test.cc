// A progressive JPEG shown at 1/8 scale is decoded from its DC scans alone:
// the AC scans never reach libjpeg. Each thumbnail must be the box average
// of what djpeg makes of the whole file at the same scale, and a file cut
// short or damaged in a scan must end as djpeg's decode of it ends: the
// same picture, or the same message.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "preview/thumbnail.h"
#include "testsupport/childProcess.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using testing::TempDir;

bool have_tools() {
  return std::system("convert -version >/dev/null 2>&1 && cjpeg -version >/dev/null 2>&1 && "
                     "djpeg -version >/dev/null 2>&1") == 0;
}

::testing::AssertionResult run(const TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path() + "' && " + command;
  if (std::system(line.c_str()) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << line;
}

// A plasma, photo-like: detail everywhere, smooth and sharp.
::testing::AssertionResult make_photo(const TempDir& dir, int w, int h) {
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  return run(dir, "convert -seed 11 -size " + size + " plasma:fractal -attenuate 0.4 +noise Gaussian photo.ppm && "
                  "convert photo.ppm -colorspace Gray photo.pgm");
}

// djpeg's decode of a file: its pixels, or the message it ended with.
struct Decoded {
  bool failed = false;
  std::string message;  // the last line djpeg wrote
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> pixels;
};

Decoded djpeg(const TempDir& dir, const std::string& file, int eighths) {
  Decoded d;
  const std::string command = "cd '" + dir.path() + "' && djpeg -scale " +
                              std::to_string(eighths) + "/8 -pnm -outfile out.pnm '" + file +
                              "' 2>out.txt";
  const int status = std::system(command.c_str());
  // 0, or 2 after warnings: the picture is written.
  d.failed = !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2);
  std::istringstream said(testing::read_file(dir / "out.txt"));
  for (std::string line; std::getline(said, line);) d.message = line;
  if (d.failed) return d;
  const std::string pnm = testing::read_file(dir / "out.pnm");
  std::istringstream in(pnm);
  std::string magic;
  int max = 0;
  in >> magic >> d.width >> d.height >> max;
  in.get();
  d.channels = magic == "P6" ? 3 : 1;
  const std::size_t n = static_cast<std::size_t>(d.width) * d.height * d.channels;
  const std::size_t at = static_cast<std::size_t>(in.tellg());
  if (max != 255 || pnm.size() < at + n) {
    d.failed = true;
    d.message = "djpeg wrote no picture";
    return d;
  }
  d.pixels.assign(pnm.begin() + static_cast<std::ptrdiff_t>(at),
                  pnm.begin() + static_cast<std::ptrdiff_t>(at + n));
  return d;
}

// The thumbnail by definition: each pixel the mean of the decoded pixels
// whose x * tw / w and y * th / h fall on it.
std::vector<std::uint8_t> box_average(const Decoded& d, int tw, int th) {
  std::vector<double> sums(static_cast<std::size_t>(tw) * th * 4, 0.0);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const std::uint8_t* p =
          d.pixels.data() + (static_cast<std::size_t>(y) * d.width + x) * d.channels;
      double* s = sums.data() + (static_cast<std::size_t>(y) * th / d.height * tw +
                                 static_cast<std::size_t>(x) * tw / d.width) * 4;
      for (int c = 0; c < 3; ++c) s[c] += p[d.channels == 3 ? c : 0];
      s[3] += 1;
    }
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(tw) * th * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const double* s = sums.data() + i / 3 * 4;
    rgb[i] = static_cast<std::uint8_t>(s[i % 3] / s[3] + 0.5);
  }
  return rgb;
}

// `t` is what djpeg's decode `d` of a `w` x `h` image gives, to within 1.
void expect_same(const Thumbnail& t, const Decoded& d, int w, int h, const std::string& what) {
  if (d.failed) {
    EXPECT_EQ(caption(t), "Damaged JPEG: " + d.message) << what;
    return;
  }
  ASSERT_TRUE(t.ok()) << what << ": " << t.error << " (djpeg: " << d.message << ")";
  const auto [tw, th] = thumbnail_size(w, h);
  ASSERT_EQ(t.width, tw) << what;
  ASSERT_EQ(t.height, th) << what;
  const std::vector<std::uint8_t> want = box_average(d, tw, th);
  ASSERT_EQ(t.rgb.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (std::abs(t.rgb[i] - want[i]) > 1) {
      const std::size_t px = i / 3;
      FAIL() << what << ": pixel (" << px % tw << ", " << px / tw << ") channel " << i % 3
             << " is " << int(t.rgb[i]) << ", djpeg's average is " << int(want[i]);
    }
  }
}

// A scan of a JPEG file: where its header and entropy data lie.
struct Scan {
  std::size_t at;    // of its 0xFF 0xDA
  std::size_t data;  // of its first entropy byte
  std::size_t end;   // of the marker after its data
  int ss, ah;
};

std::vector<Scan> scans_of(const std::string& f) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(f[i]); };
  std::vector<Scan> scans;
  std::size_t i = 2;
  while (i + 4 <= f.size() && byte(i) == 0xFF) {
    const int code = byte(i + 1);
    if (code == 0xD9) break;
    const std::size_t length = byte(i + 2) << 8 | byte(i + 3);
    if (code != 0xDA) {
      i += 2 + length;
      continue;
    }
    Scan s{i, i + 2 + length, 0, 0, 0};
    const std::size_t ns = byte(i + 4);
    s.ss = byte(i + 5 + 2 * ns);
    s.ah = byte(i + 7 + 2 * ns) >> 4;
    std::size_t j = s.data;
    while (j + 1 < f.size() &&
           !(byte(j) == 0xFF && byte(j + 1) != 0 && !(byte(j + 1) >= 0xD0 && byte(j + 1) <= 0xD7))) {
      ++j;
    }
    s.end = j;
    scans.push_back(s);
    i = j;
  }
  return scans;
}

constexpr int side_w = 2100, side_h = 1500;  // 263 x 188 at 1/8, partial MCUs

TEST(ProgressiveJpegAtAnEighth, GivesTheThumbnailOfTheWholeFile) {
  if (!have_tools()) GTEST_SKIP() << "needs convert, cjpeg and djpeg";
  TempDir dir;
  ASSERT_TRUE(make_photo(dir, side_w, side_h));
  // DC scans one component at a time, AC scans with successive
  // approximation before some components' DC, and Y's DC refined last.
  testing::write_file(dir / "script.txt",
                      "0: 0-0, 0, 1; 0: 1-5, 0, 2; 1: 0-0, 0, 0; 0: 6-63, 0, 2;\n"
                      "2: 0-0, 0, 0; 1: 1-63, 0, 0; 0: 1-63, 2, 1; 2: 1-63, 0, 0;\n"
                      "0: 0-0, 1, 0; 0: 1-63, 1, 0;\n");
  const struct {
    const char* name;
    const char* make;  // in the folder, from photo.ppm / photo.pgm
    int eighths;       // djpeg's scale, the one the preview picks
  } cases[] = {
      {"4:4:4", "cjpeg -progressive -sample 1x1 -quality 92 -outfile {} photo.ppm", 1},
      {"grey", "cjpeg -progressive -grayscale -outfile {} photo.pgm", 1},
      {"a restart every MCU row", "cjpeg -progressive -sample 1x1 -restart 1 -outfile {} photo.ppm", 1},
      {"a restart every 7 MCUs", "cjpeg -progressive -grayscale -restart 7B -outfile {} photo.pgm", 1},
      {"arithmetic coding", "cjpeg -progressive -sample 1x1 -arithmetic -outfile {} photo.ppm", 1},
      {"a scan script of its own", "cjpeg -scans script.txt -sample 1x1 -outfile {} photo.ppm", 1},
      {"ImageMagick's at quality 90 (4:4:4)", "convert photo.ppm -quality 90 -interlace JPEG {}", 1},
      {"ImageMagick's grey", "convert photo.pgm -quality 90 -interlace JPEG {}", 1},
      // The paths the filter stays off: subsampled chroma, which needs its
      // AC coefficients even at 1/8, baseline, and other scales.
      {"4:2:0", "cjpeg -progressive -sample 2x2 -outfile {} photo.ppm", 1},
      {"4:2:2", "cjpeg -progressive -sample 2x1 -restart 1 -outfile {} photo.ppm", 1},
      {"baseline", "cjpeg -sample 1x1 -outfile {} photo.ppm", 1},
      {"progressive at 4/8", "convert photo.ppm -resize 600x429! -interlace JPEG {}", 4},
  };
  for (const auto& c : cases) {
    std::string make = c.make;
    const std::string file = "case.jpg";
    make.replace(make.find("{}"), 2, file);
    ASSERT_TRUE(run(dir, make)) << c.name;
    const bool small = c.eighths != 1;
    const Decoded d = djpeg(dir, file, c.eighths);
    ASSERT_FALSE(d.failed) << c.name << ": " << d.message;
    expect_same(thumbnail_of_file(dir / file, nullptr), d, small ? 600 : side_w,
                small ? 429 : side_h, c.name);
  }
}

// A marker segment of `size` bytes in all.
std::string segment(int code, std::size_t size) {
  std::string s = {'\xff', static_cast<char>(code), static_cast<char>((size - 2) >> 8),
                   static_cast<char>((size - 2) & 0xff)};
  for (std::size_t i = 4; i < size; ++i) s += static_cast<char>(i * 7 % 251);
  return s;
}

TEST(ProgressiveJpegAtAnEighth, BigSegmentsThatLibjpegSkipsAreSkippedInStep) {
  // libjpeg skips the segments it does not keep, past what it was given:
  // the filter must still see every byte in its place. Full-size segments
  // after SOI, 0xFF bytes inside one, and between the DC and the AC scans
  // segments full of what looks like AC scans, where a filter that lost
  // its place would drop bytes.
  if (!have_tools()) GTEST_SKIP() << "needs convert, cjpeg and djpeg";
  TempDir dir;
  ASSERT_TRUE(make_photo(dir, side_w, side_h));
  ASSERT_TRUE(run(dir, "cjpeg -progressive -sample 1x1 -outfile whole.jpg photo.ppm"));
  std::string file = testing::read_file(dir / "whole.jpg");
  const std::vector<Scan> scans = scans_of(file);
  ASSERT_GE(scans.size(), 3u);
  std::string decoys;
  for (int i = 0; i < 6; ++i) {
    std::string decoy = segment(0xFE, 30000);
    for (std::size_t at = 4; at + 16 <= decoy.size(); at += 16) {
      decoy.replace(at, 10, std::string("\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00", 10));
    }
    decoys += decoy;
  }
  file.insert(scans[1].at, decoys);
  std::string ffs = segment(0xFE, 40000);
  for (std::size_t i = 4; i < ffs.size(); i += 3) ffs[i] = '\xff';
  file.insert(2, segment(0xE1, 65537) + ffs + segment(0xFE, 65537));
  testing::write_file(dir / "segments.jpg", file);
  expect_same(thumbnail_of_file(dir / "segments.jpg", nullptr), djpeg(dir, "segments.jpg", 1),
              side_w, side_h, "segments.jpg");
}

TEST(ProgressiveJpegAtAnEighth, CutShortShowsWhatDjpegShows) {
  if (!have_tools()) GTEST_SKIP() << "needs convert, cjpeg and djpeg";
  TempDir dir;
  ASSERT_TRUE(make_photo(dir, side_w, side_h));
  // Cut before AC scans began, libjpeg smooths the DC picture: the decode
  // must then fall back to the plain path, to show the same.
  for (const char* make : {"cjpeg -progressive -sample 1x1 -restart 2 -outfile whole.jpg photo.ppm",
                           "cjpeg -progressive -grayscale -outfile whole.jpg photo.pgm"}) {
    ASSERT_TRUE(run(dir, make));
    const std::string whole = testing::read_file(dir / "whole.jpg");
    const std::vector<Scan> scans = scans_of(whole);
    // cjpeg's script: DC at half precision, AC scans, the DC refinement, and
    // the AC refinements.
    ASSERT_GE(scans.size(), 6u);
    ASSERT_EQ(scans[0].ss, 0);
    ASSERT_GT(scans[1].ss, 0);
    std::size_t refinement = 0;
    for (std::size_t i = 0; i < scans.size(); ++i) {
      if (scans[i].ss == 0 && scans[i].ah > 0) refinement = i;
    }
    ASSERT_GT(refinement, 1u);
    auto middle = [](const Scan& s) { return (s.data + s.end) / 2; };
    const struct {
      const char* what;
      std::size_t cut;
    } cases[] = {
        {"in the first DC scan", middle(scans[0])},
        {"in the first AC scan", middle(scans[1])},
        {"in the DC refinement", middle(scans[refinement])},
        {"in an AC scan after it", middle(scans[refinement + 1])},
        {"in an AC scan's header", scans[2].at + 5},
        {"after the 0xFF of an AC scan's marker", scans[3].at + 1},
        {"before the end marker", whole.size() - 2},
    };
    for (const auto& c : cases) {
      testing::write_file(dir / "cut.jpg", whole.substr(0, c.cut));
      expect_same(thumbnail_of_file(dir / "cut.jpg", nullptr), djpeg(dir, "cut.jpg", 1), side_w,
                  side_h, std::string(make) + ", cut " + c.what);
    }
  }
}

// Reads `path` in a child limited to 6 s of CPU (and 30 s in all), as the
// hostile files are: its caption, and the picture's bytes behind it.
Thumbnail read_bounded(const std::string& path) {
  int status = 0;
  const std::string out = testing::in_child(
      [&path] {
        rlimit cpu{6, 6};
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::alarm(30);
        const Thumbnail t = thumbnail_of_file(path, nullptr);
        std::string s = std::to_string(t.width) + " " + std::to_string(t.height) + " " +
                        (t.ok() ? "ok" : "no") + "\n" + t.error + "\n";
        return s.append(t.rgb.begin(), t.rgb.end());
      },
      &status);
  Thumbnail t;
  if (!WIFEXITED(status) || out.empty()) {
    t.error = "the child died";
    return t;
  }
  std::istringstream in(out);
  std::string ok;
  in >> t.width >> t.height >> ok;
  in.get();
  std::getline(in, t.error);
  if (ok == "ok") t.error.clear();
  const std::size_t at = static_cast<std::size_t>(in.tellg());
  t.rgb.assign(out.begin() + static_cast<std::ptrdiff_t>(at), out.end());
  t.format = Format::jpeg;
  return t;
}

TEST(ProgressiveJpegAtAnEighth, ADamagedScanHeaderEndsAsDjpegEnds) {
  if (!have_tools()) GTEST_SKIP() << "needs convert, cjpeg and djpeg";
  TempDir dir;
  ASSERT_TRUE(make_photo(dir, side_w, side_h));
  ASSERT_TRUE(run(dir, "cjpeg -progressive -sample 1x1 -outfile whole.jpg photo.ppm"));
  const std::string whole = testing::read_file(dir / "whole.jpg");
  const std::vector<Scan> scans = scans_of(whole);
  ASSERT_EQ(scans.size(), 10u);
  // The third AC scan, after two that were left out: a one-component
  // header, FF DA, length, Ns, Cs, Td|Ta, Ss, Se, Ah|Al.
  const Scan& ac = scans[3];
  ASSERT_GT(ac.ss, 0);
  ASSERT_EQ(whole[ac.at + 4], 1);
  const struct {
    const char* what;
    std::size_t offset;  // from the scan's 0xFF
    std::string bytes;
  } cases[] = {
      {"length 65535", 2, std::string("\xff\xff", 2)},
      {"length 0", 2, std::string("\0\0", 2)},
      {"length 1", 2, std::string("\0\x01", 2)},
      {"length 2", 2, std::string("\0\x02", 2)},
      {"a length two components long", 2, std::string("\0\x0a", 2)},
      {"two components in a length of one", 4, std::string("\x02", 1)},
      {"no components", 4, std::string("\0", 1)},
      {"a component no frame has", 5, std::string("\x09", 1)},
      {"AC table 3", 6, std::string("\x03", 1)},
      {"Ss after Se", 7, std::string("\x14\x0a", 2)},
      {"Se of 64", 8, std::string("\x40", 1)},
      {"a refinement of no precision", 9, std::string("\x11", 1)},
      {"Al of 14", 9, std::string("\x0e", 1)},
  };
  for (const auto& c : cases) {
    std::string file = whole;
    file.replace(ac.at + c.offset, c.bytes.size(), c.bytes);
    testing::write_file(dir / "bad.jpg", file);
    expect_same(read_bounded(dir / "bad.jpg"), djpeg(dir, "bad.jpg", 1), side_w, side_h, c.what);
  }
}

}  // namespace
}  // namespace velmora::preview
