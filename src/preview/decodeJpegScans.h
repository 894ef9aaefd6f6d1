// A byte filter that leaves AC scans out of a progressive JPEG's stream.
// At 1/8 scale libjpeg shows only the DC coefficient of a component it
// reduces to one pixel a block (the luma of 4:2:0, every component of 4:4:4
// or grey; subsampled chroma is reduced less and needs its AC), so decoding
// such a component's AC scans is wasted work. The filter passes every marker
// segment, every scan that starts at coefficient 0 (DC first and refinement
// scans, restart markers included), every other scan it is not sure of, and
// EOI; each AC scan of a DC-only component it drops whole, header and data.
// Internal to src/preview.
//
// It drops only an AC scan libjpeg would have accepted without a word: one
// component, already in a DC scan, AC table 0 or 1, 1 <= Ss <= Se <= 63
// and a valid successive approximation. Any other scan, and everything
// after a marker length it cannot follow, reaches libjpeg as it was, so
// that a damaged file gets libjpeg's own message.
#ifndef VELMORA_PREVIEW_DECODEJPEGSCANS_H_
#define VELMORA_PREVIEW_DECODEJPEGSCANS_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace velmora::preview {

class DcScanFilter {
 public:
  // What filter() and finish() may write beyond the bytes they were given:
  // a scan header held back until its Ss was read, and a 0xFF.
  static constexpr std::size_t max_growth = 32;

  DcScanFilter() = default;
  // `dc_only`: the component ids whose AC scans may go.
  explicit DcScanFilter(const std::bitset<256>& dc_only) : dc_only_(dc_only) {}

  // The bytes of `in` (the stream's next `n`) that libjpeg is to see, into
  // `out`, which has room for n + max_growth; returns how many.
  std::size_t filter(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
  // At the end of the file: what is held back, as it was; from then on
  // everything passes.
  std::size_t finish(std::uint8_t* out);
  // Scan headers seen so far, dropped or not.
  int scans() const { return scans_; }
  // Whether scans of component `id` covering each of its first nine AC
  // coefficients began, dropped or not. Where one did not (a file cut
  // short), libjpeg would have smoothed that component's DC picture.
  bool saw_low_ac(int id) const { return low_ac_[static_cast<std::size_t>(id & 0xff)] == 0x3fe; }

 private:
  enum class State { between, length, segment, scan_header, entropy, pass };
  // The marker 0xFF `code`, the 0xFF already consumed.
  void marker(std::uint8_t code, std::uint8_t*& out);
  void end_scan_header(std::uint8_t*& out);

  State state_ = State::between;
  bool ff_ = false;        // a 0xFF read and not yet written
  bool dropping_ = false;  // in entropy: the scan is left out
  int length_bytes_ = 0;   // of the segment length read so far
  std::uint32_t left_ = 0;  // segment bytes still to pass
  std::uint8_t header_[16];  // 0xFF 0xDA and the scan header, held back
  std::size_t header_size_ = 0;
  std::bitset<256> dc_only_;
  std::bitset<256> dc_seen_;  // component ids of the DC scans so far
  std::array<std::uint16_t, 256> low_ac_{};  // bit k: a scan of coefficient k began
  int scans_ = 0;
};

}  // namespace velmora::preview

#endif  // VELMORA_PREVIEW_DECODEJPEGSCANS_H_
