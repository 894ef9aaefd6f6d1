/*
 * Rewrites a JPEG byte stream chunk by chunk, keeping its position in `state_`, `ff_`, `left_` and
 * `header_` between calls, so a marker, length or scan header may be split across chunks anywhere.
 * filter() walks the bytes; marker() picks the next state from each marker code; a scan header is
 * held in `header_` until complete, then end_scan_header() decides whether that scan's header and
 * entropy data are written. finish() flushes what is held at the end of the file and lets
 * everything after it pass.
 */
#include "preview/decodeJpegScans.h"

#include <algorithm>
#include <cstring>

namespace velmora::preview {
namespace {

constexpr std::uint8_t sos = 0xDA, eoi = 0xD9;

bool is_rst(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }

}  // namespace

// SOS is not written yet: its header is collected first, since whether it goes out depends on its
// Ss and components.
void DcScanFilter::marker(std::uint8_t code, std::uint8_t*& out) {
  if (code == sos) {
    header_[0] = 0xFF, header_[1] = sos;
    header_size_ = 2;
    state_ = State::scan_header;
    return;
  }
  *out++ = 0xFF, *out++ = code;
  if (code == eoi) {
    state_ = State::pass;  // libjpeg reads no further
  } else if (is_rst(code) || code == 0xD8 || code == 0x01) {
    state_ = State::between;  // RSTn, SOI and TEM stand alone
  } else {
    // Any other marker is followed by a two-byte length, counted afresh here.
    state_ = State::length;
    length_bytes_ = 0;
    left_ = 0;
  }
}

void DcScanFilter::end_scan_header(std::uint8_t*& out) {
  ++scans_;
  // Ns, then Cs and Td|Ta for each component, then Ss, Se, Ah|Al.
  const std::uint8_t* h = header_ + 4;
  // `h` points at Ns: `header_` holds 0xFF 0xDA, two length bytes, then the body.
  const std::size_t ns = h[0];
  bool drop = false;
  // For one component this is 10 bytes: 2 marker, 2 length, Ns, Cs, Td|Ta, Ss, Se, Ah|Al.
  if (header_size_ == 4 + 4 + 2 * ns) {  // else libjpeg says the length is wrong
    const int ss = h[1 + 2 * ns], se = h[2 + 2 * ns];
    const int ah = h[3 + 2 * ns] >> 4, al = h[3 + 2 * ns] & 15;
    // Only coefficients 1 to 9 are counted: Ss=1, Se=5 sets bits 1 to 5, and every bit from 1 to 9
    // gives the 0x3fe that saw_low_ac() expects.
    for (int k = std::max(ss, 1); k <= std::min(se, 9); ++k) {
      for (std::size_t i = 0; i < ns; ++i) low_ac_[h[1 + 2 * i]] |= static_cast<std::uint16_t>(1u << k);
    }
    if (ss == 0) {
      for (std::size_t i = 0; i < ns; ++i) dc_seen_.set(h[1 + 2 * i]);
    } else {
      // `(h[2] & 15)` is the AC table Ta; a DC scan of the component must have come first.
      drop = ns == 1 && dc_only_.test(h[1]) && dc_seen_.test(h[1]) && (h[2] & 15) <= 1 && ss <= se && se <= 63 &&
             (ah == 0 || al == ah - 1) && al <= 13;
    }
  }
  state_ = State::entropy;
  dropping_ = drop;
  ff_ = false;
  if (!drop) {
    std::memcpy(out, header_, header_size_);
    out += header_size_;
  }
  header_size_ = 0;
}

std::size_t DcScanFilter::filter(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::uint8_t* const start = out;
  const std::uint8_t* const end = in + n;
  while (in < end) {
    switch (state_) {
      // Never left until finish() resets it, so every later byte, in this call and each later one,
      // is copied unchanged.
      case State::pass: {
        std::memcpy(out, in, static_cast<std::size_t>(end - in));
        out += end - in;
        in = end;
        break;
      }
      case State::between: {
        const std::uint8_t b = *in++;
        if (!ff_) {
          if (b == 0xFF) {
            ff_ = true;
          } else {
            *out++ = b;  // stray bytes: libjpeg warns and skips them
          }
        } else if (b == 0xFF) {
          *out++ = 0xFF;  // fill before a marker
        } else {
          ff_ = false;
          if (b == 0x00) {
            *out++ = 0xFF, *out++ = 0x00;
          } else {
            marker(b, out);
          }
        }
        break;
      }
      case State::length: {
        const std::uint8_t b = *in++;
        *out++ = b;
        left_ = left_ << 8 | b;
        if (++length_bytes_ < 2) break;
        // A length under 2 cannot cover its own bytes, so nothing after it can be followed.
        if (left_ < 2) {
          state_ = State::pass;  // a length libjpeg judges for itself
          break;
        }
        left_ -= 2;
        state_ = left_ > 0 ? State::segment : State::between;
        break;
      }
      case State::segment: {
        // Copies as much of the segment as this chunk holds; the rest follows on the next call.
        const std::size_t take = std::min<std::size_t>(left_, static_cast<std::size_t>(end - in));
        std::memcpy(out, in, take);
        out += take, in += take;
        left_ -= static_cast<std::uint32_t>(take);
        if (left_ == 0) state_ = State::between;
        break;
      }
      case State::scan_header: {
        header_[header_size_++] = *in++;
        if (header_size_ < 4) break;
        const std::size_t ls = static_cast<std::size_t>(header_[2]) << 8 | header_[3];
        if (ls < 6 || ls > 14) {
          // Not a scan header of one to four components: as it is.
          std::memcpy(out, header_, header_size_);
          out += header_size_;
          header_size_ = 0;
          state_ = State::pass;
        } else if (header_size_ == 2 + ls) {
          end_scan_header(out);
        }
        break;
      }
      case State::entropy: {
        if (!ff_) {
          // Jumps straight to the next 0xFF, the only byte that can end the scan.
          const void* ff = std::memchr(in, 0xFF, static_cast<std::size_t>(end - in));
          const std::uint8_t* stop = ff != nullptr ? static_cast<const std::uint8_t*>(ff) : end;
          if (!dropping_) {
            std::memcpy(out, in, static_cast<std::size_t>(stop - in));
            out += stop - in;
          }
          in = stop;
          // The 0xFF is consumed but held in `ff_` until the next byte shows what it starts.
          if (in < end) ++in, ff_ = true;
          break;
        }
        const std::uint8_t b = *in++;
        if (b == 0xFF) {
          if (!dropping_) *out++ = 0xFF;
          break;
        }
        ff_ = false;
        // Stuffed zeros and restart markers belong to the scan, so a dropped scan drops them too.
        if (b == 0x00 || is_rst(b)) {
          if (!dropping_) *out++ = 0xFF, *out++ = b;
          break;
        }
        dropping_ = false;  // a marker ends the scan
        marker(b, out);
        break;
      }
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t DcScanFilter::finish(std::uint8_t* out) {
  std::size_t n = 0;
  if (state_ == State::scan_header) {
    std::memcpy(out, header_, header_size_);
    n = header_size_;
  } else if (ff_ && !(state_ == State::entropy && dropping_)) {
    out[n++] = 0xFF;
  }
  state_ = State::pass;
  ff_ = false;
  header_size_ = 0;
  return n;
}

}  // namespace velmora::preview
