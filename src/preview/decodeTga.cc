// TGA, read front to back and row by row into the box filter, in either
// row order; no library streams it. Read as stb_image read it before: the
// right-to-left bit is ignored, 15 and 16-bit colour has no alpha, a 16-bit
// grey pixel is grey and alpha, RLE packets may run on into the next row, a
// palette index past the palette is entry 0, and a file cut short goes on
// in zeros.
#include <algorithm>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

struct Header {
  int id_length, indexed, type, palette_start, palette_length, palette_bits;
  int width, height, bits, descriptor;
  bool rle, grey;
  int comp = 0;      // bytes of a decoded pixel: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  bool rgb16 = false;  // 15 or 16-bit colour, in pixels or palette
};

Header read_header(const std::uint8_t* h) {
  Header t{};
  t.id_length = h[0];
  t.indexed = h[1];
  t.type = h[2];
  t.palette_start = h[3] | h[4] << 8;
  t.palette_length = h[5] | h[6] << 8;
  t.palette_bits = h[7];
  t.width = h[12] | h[13] << 8;
  t.height = h[14] | h[15] << 8;
  t.bits = h[16];
  t.descriptor = h[17];
  t.rle = t.type >= 8;
  t.grey = (t.type & 7) == 3;
  return t;
}

// Bytes of a decoded pixel of `bits`, or 0 for none.
int comp_of(int bits, bool grey, bool& rgb16) {
  rgb16 = false;
  switch (bits) {
    case 8:
      return 1;
    case 16:
      if (grey) return 2;
      [[fallthrough]];
    case 15:
      rgb16 = true;
      return 3;
    case 24:
    case 32:
      return bits / 8;
    default:
      return 0;
  }
}

// What the header must hold: an index of 8 or 16 bits into a palette of
// 8 to 32-bit entries, or pixels of a known depth.
bool valid(Header& t) {
  if (t.indexed > 1 || t.width < 1 || t.height < 1) return false;
  if (t.indexed == 1) {
    if (t.type != 1 && t.type != 9) return false;
    const int pb = t.palette_bits;
    if (pb != 8 && pb != 15 && pb != 16 && pb != 24 && pb != 32) return false;
    if (t.bits != 8 && t.bits != 16) return false;
    t.comp = comp_of(pb, false, t.rgb16);
  } else {
    if (t.type != 2 && t.type != 3 && t.type != 10 && t.type != 11) return false;
    t.comp = comp_of(t.bits, t.grey, t.rgb16);
  }
  return t.comp != 0;
}

void rgb16_to(int px, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(((px >> 10) & 31) * 255 / 31);
  out[1] = static_cast<std::uint8_t>(((px >> 5) & 31) * 255 / 31);
  out[2] = static_cast<std::uint8_t>((px & 31) * 255 / 31);
}

class Pixels {
 public:
  Pixels(const Header& t, SourceReader& in, const std::vector<std::uint8_t>& palette)
      : t_(t), in_(in), palette_(palette) {}

  // One stored row of `comp`-byte pixels, in the file's channel order
  // (BGR), except for 15/16-bit colour (RGB).
  void row(std::uint8_t* to) {
    const int w = t_.width, comp = t_.comp;
    if (!t_.rle) {
      if (!t_.indexed && !t_.rgb16) {
        in_.read(to, static_cast<std::size_t>(w) * comp);
        return;
      }
      for (int x = 0; x < w; ++x) pixel(to + x * comp);
      return;
    }
    for (int x = 0; x < w;) {
      if (count_ == 0) {
        const int cmd = in_.get8();
        count_ = 1 + (cmd & 127);
        repeating_ = cmd >> 7;
        if (repeating_) pixel(run_);
      }
      const int n = std::min(count_, w - x);
      std::uint8_t* p = to + x * comp;
      if (repeating_) {
        for (int i = 0; i < n; ++i, p += comp) std::copy(run_, run_ + comp, p);
      } else if (!t_.indexed && !t_.rgb16) {
        in_.read(p, static_cast<std::size_t>(n) * comp);
      } else {
        for (int i = 0; i < n; ++i, p += comp) pixel(p);
      }
      count_ -= n;
      x += n;
    }
  }

 private:
  void pixel(std::uint8_t* to) {
    if (t_.indexed) {
      int i = t_.bits == 8 ? in_.get8() : in_.get16le();
      if (i >= t_.palette_length) i = 0;
      std::copy_n(palette_.data() + i * t_.comp, t_.comp, to);
    } else if (t_.rgb16) {
      rgb16_to(in_.get16le(), to);
    } else {
      in_.read(to, t_.comp);
    }
  }

  const Header& t_;
  SourceReader& in_;
  const std::vector<std::uint8_t>& palette_;
  int count_ = 0;
  int repeating_ = 0;
  std::uint8_t run_[4] = {};
};

// A stored row to what the box filter takes: RGB, or RGBA where the file
// has alpha.
void to_scaler_row(const Header& t, const std::uint8_t* from, std::uint8_t* to) {
  const int w = t.width;
  const bool swap = !t.rgb16;  // stored as BGR
  switch (t.comp) {
    case 1:
      for (int x = 0; x < w; ++x) to[x * 3] = to[x * 3 + 1] = to[x * 3 + 2] = from[x];
      break;
    case 2:
      for (int x = 0; x < w; ++x) {
        to[x * 4] = to[x * 4 + 1] = to[x * 4 + 2] = from[x * 2];
        to[x * 4 + 3] = from[x * 2 + 1];
      }
      break;
    case 3:
      for (int x = 0; x < w; ++x) {
        to[x * 3] = from[x * 3 + (swap ? 2 : 0)];
        to[x * 3 + 1] = from[x * 3 + 1];
        to[x * 3 + 2] = from[x * 3 + (swap ? 0 : 2)];
      }
      break;
    default:
      for (int x = 0; x < w; ++x) {
        to[x * 4] = from[x * 4 + 2];
        to[x * 4 + 1] = from[x * 4 + 1];
        to[x * 4 + 2] = from[x * 4];
        to[x * 4 + 3] = from[x * 4 + 3];
      }
      break;
  }
}

}  // namespace

void decode_tga(Decode& job) {
  std::uint8_t head[18] = {};
  job.source.read_at(0, head, sizeof head);
  Header t = read_header(head);
  if (!valid(t)) {
    job.damaged("unknown image type");
    return;
  }
  if (!job.admit(t.width, t.height, true)) return;
  if (job.stop()) return;
  SourceReader in(job.source, 18);
  in.skip(t.id_length);
  std::vector<std::uint8_t> palette;
  if (t.indexed) {
    if (t.palette_length == 0) {
      job.damaged("bad palette");
      return;
    }
    in.skip(t.palette_start);  // bytes, not entries: as files have been read
    palette.resize(static_cast<std::size_t>(t.palette_length) * t.comp);
    if (t.rgb16) {
      for (int i = 0; i < t.palette_length; ++i) rgb16_to(in.get16le(), palette.data() + i * 3);
    } else if (!in.read(palette.data(), palette.size())) {
      job.damaged("bad palette");
      return;
    }
  }
  const bool alpha = t.comp == 2 || t.comp == 4;
  const bool bottom_up = (t.descriptor & 0x20) == 0;
  auto [tw, th] = thumbnail_size(t.width, t.height);
  BoxScaler scaler(t.width, t.height, tw, th, bottom_up);
  std::vector<std::uint8_t> stored(static_cast<std::size_t>(t.width) * t.comp);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(t.width) * (alpha ? 4 : 3));
  Pixels pixels(t, in, palette);
  for (int y = 0; y < t.height; ++y) {
    if (y % 64 == 0 && job.stop()) return;
    pixels.row(stored.data());
    to_scaler_row(t, stored.data(), row.data());
    scaler.add_row(row.data(), alpha ? 4 : 3);
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
