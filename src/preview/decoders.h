// What the format decoders share: where the bytes come from, the job's
// cancel flag, and the thumbnail being made. Internal to src/preview.
#ifndef VELMORA_PREVIEW_DECODERS_H_
#define VELMORA_PREVIEW_DECODERS_H_

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/boxScaler.h"
#include "preview/thumbnail.h"

namespace velmora::preview {

// Bytes at offsets: a file read by offset, or memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `n` bytes at `offset`; fewer at the end, or if the file shrank.
  virtual std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const = 0;
  // Every byte at once: the memory itself, or a copy into `storage`. False
  // when the file could not be read whole.
  virtual bool whole(std::vector<std::uint8_t>& storage, const std::uint8_t*& data,
                     std::size_t& size) const = 0;
};

// A Source read front to back through a buffer, for decoders that take
// bytes one at a time. Past the end it gives zeros, as stb_image does, so
// that a file cut short shows what it holds.
class SourceReader {
 public:
  SourceReader(const Source& source, std::uint64_t offset) : source_(source), offset_(offset) {}
  std::uint8_t get8() {
    if (at_ == got_ && !fill()) return 0;
    return buffer_[at_++];
  }
  int get16le() {
    const int lo = get8();
    return lo | get8() << 8;
  }
  // `n` bytes into `to`; false (the rest zeros) where the source ended.
  bool read(std::uint8_t* to, std::size_t n) {
    while (n > 0) {
      if (at_ == got_ && !fill()) {
        std::fill(to, to + n, 0);
        return false;
      }
      const std::size_t take = std::min(n, got_ - at_);
      std::copy(buffer_.data() + at_, buffer_.data() + at_ + take, to);
      at_ += take, to += take, n -= take;
    }
    return true;
  }
  // The offset of the next byte.
  std::uint64_t position() const { return offset_ - (got_ - at_); }
  void skip(std::uint64_t n) {
    const std::uint64_t left = got_ - at_;
    if (n <= left) {
      at_ += n;
      return;
    }
    offset_ += n - left;
    at_ = got_ = 0;
  }

 private:
  // Once at the end, never asks again: a file cut short is read past its
  // end a byte at a time.
  bool fill() {
    if (ended_) return false;
    buffer_.resize(256 << 10);
    got_ = source_.read_at(offset_, buffer_.data(), buffer_.size());
    offset_ += got_;
    at_ = 0;
    ended_ = got_ == 0;
    return got_ > 0;
  }
  const Source& source_;
  std::uint64_t offset_;  // of the byte after the buffer's
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0, got_ = 0;
  bool ended_ = false;
};

// How far into a file a decoder looks for the image's header: far beyond
// any real file's header with its metadata segments, and a bound on the
// time a file of nothing but filler takes.
inline constexpr std::uint64_t header_scan_bytes = 16ull << 20;

struct Decode {
  const Source& source;
  const std::atomic<bool>* cancelled;
  Thumbnail& out;

  // Checked before every row or strip; true once the job is cancelled.
  bool stop();
  // The same without the test hook, for checks between rows.
  bool cancel_requested() const;
  // Sets the image's size and says whether it may be decoded: on a
  // streaming path up to streaming_side_cap per side, otherwise up to
  // whole_image_pixel_cap pixels, and in a file of at most max_file_bytes.
  // Sets the error when not. Called once the header is read, before the
  // rest of the file is.
  bool admit(std::int64_t width, std::int64_t height, bool whole_image);
  // "Damaged PNG: " + why.
  void damaged(const std::string& why);
  // "Too large to preview (W × H)", of the size admit() was given.
  void too_large();
  void out_of_memory();
  // No header within header_scan_bytes: the file-size caption for a file
  // over max_file_bytes, else "Damaged JPEG: no image header in the first
  // 16 MB".
  void no_header();
  // "Too large to preview (a file of 2.1 GB)".
  void file_too_large();
  // Makes the thumbnail from a scaler that received every row.
  void finish(BoxScaler& scaler);
};

// Shows a thumbnail made in stored order the way TIFF orientation
// `orientation` (1 to 8) asks; 5 to 8 swap its width and height, and the
// image's.
void orient(Thumbnail& thumbnail, int orientation);

void decode_jpeg(Decode& job);
void decode_png(Decode& job);
void decode_tiff(Decode& job);
void decode_tga(Decode& job);
void decode_psd(Decode& job);
void decode_gif(Decode& job);
void decode_with_stb(Decode& job);  // GIF where giflib is not at hand

}  // namespace velmora::preview

#endif  // VELMORA_PREVIEW_DECODERS_H_
