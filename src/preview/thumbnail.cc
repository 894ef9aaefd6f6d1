/*
 * Turns a file or a byte buffer into a Thumbnail. A Source hides where the bytes come from, the
 * first 32 bytes pick a format, and a Decode job carrying the source, the cancel flag and the
 * output goes to that format's decoder. Decode's methods hold the steps shared by formats: admit
 * checks the claimed size, stop polls for cancellation, the error helpers write the caption's
 * reason, and finish sets the thumbnail size and takes the scaler's pixels. After decoding, an
 * error or a cancellation empties the pixels.
 */
#include "preview/thumbnail.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/system.h"
#include "preview/decoders.h"
#include "text/counts.h"

namespace velmora::preview {
namespace {

// Atomic so that a test can set or clear the hook while a decode on another thread loads it in
// stop; null means no hook.
std::atomic<RowHook> row_hook{nullptr};

// Reads straight from the caller's buffer, which must outlive the source; whole hands out that
// buffer uncopied and leaves storage untouched.
class MemorySource : public Source {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const override {
    if (offset >= size_) return 0;
    // Clamps to the bytes left: with size 100, offset 90 and n 32, only 10 bytes are copied.
    n = std::min<std::uint64_t>(n, size_ - offset);
    std::memcpy(buf, data_ + offset, n);
    return n;
  }
  bool whole(std::vector<std::uint8_t>&, const std::uint8_t*& data,
             std::size_t& size) const override {
    data = data_;
    size = size_;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Holds only a reference, so the ReadFile must stay open while the source is used; whole copies
// the entire file into storage.
class FileSource : public Source {
 public:
  explicit FileSource(const platform::ReadFile& file) : file_(file) {}
  std::uint64_t size() const override { return file_.size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const override {
    return file_.read_at(offset, buf, n);
  }
  bool whole(std::vector<std::uint8_t>& storage, const std::uint8_t*& data,
             std::size_t& size) const override {
    storage.resize(file_.size());
    size = read_at(0, storage.data(), storage.size());
    storage.resize(size);  // a file that shrank is read as far as it goes
    data = storage.data();
    return true;
  }

 private:
  const platform::ReadFile& file_;
};

bool starts_with(const std::uint8_t* data, std::size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// No signature exists, so the 18-byte header must look sane: one of six image types, a known pixel
// depth, a colour map only for types 1 and 9, nonzero size, and the top two bits of byte 17 clear.
bool plausible_tga(const std::uint8_t* h, std::size_t size) {
  if (size < 18) return false;
  const int colour_map = h[1], type = h[2], depth = h[16];
  // Little-endian 16-bit fields: bytes 0x40 0x00 give 64, so neither side can exceed 65535.
  const int width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
  const bool known_type =
      type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool known_depth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  const bool map_fits = colour_map == 0 || (colour_map == 1 && (type == 1 || type == 9));
  return known_type && known_depth && map_fits && width > 0 && height > 0 && (h[17] & 0xc0) == 0;
}

Thumbnail decode_unguarded(const Source& source, const std::atomic<bool>* cancelled);

// A failed allocation anywhere, such as a copy of the file, gets a reason
// of its own, never a picture.
Thumbnail decode(const Source& source, const std::atomic<bool>* cancelled) {
  try {
    return decode_unguarded(source, cancelled);
  } catch (const std::bad_alloc&) {
  }
  // The Thumbnail being filled was lost with the throw, so only the file size is set again
  // alongside the reason.
  Thumbnail out;
  out.file_size = source.size();
  out.error = out_of_memory_text;
  return out;
}

Thumbnail decode_unguarded(const Source& source, const std::atomic<bool>* cancelled) {
  Thumbnail out;
  out.file_size = source.size();
  // Zero-filled, but sniffing is given only the got bytes that were actually read.
  std::uint8_t head[32] = {};
  const std::size_t got = source.read_at(0, head, sizeof head);
  // Nothing could be read at offset 0, as for a zero-byte buffer.
  if (got == 0) {
    out.error = "Empty file";
    return out;
  }
  out.format = sniff_format(head, got);
  Decode job{source, cancelled, out};
  // Built before the switch for the default case: a PNG in a build without VELMORA_HAVE_PNG gives
  // "No preview for PNG files in this build".
  const std::string missing =
      "No preview for " + std::string(format_name(out.format)) + " files in this build";
  switch (out.format) {
#ifdef VELMORA_HAVE_JPEG
    case Format::jpeg:
      decode_jpeg(job);
      break;
#endif
#ifdef VELMORA_HAVE_PNG
    case Format::png:
      decode_png(job);
      break;
#endif
#ifdef VELMORA_HAVE_TIFF
    case Format::tiff:
      decode_tiff(job);
      break;
#endif
    case Format::tga:
      decode_tga(job);
      break;
    case Format::psd:
      decode_psd(job);
      break;
#if defined(VELMORA_HAVE_GIF)
    case Format::gif:
      decode_gif(job);
      break;
#elif defined(VELMORA_HAVE_STB)
    case Format::gif:
      decode_with_stb(job);
      break;
#endif
    case Format::cpt:
      out.error = "No preview for Corel Photo-Paint files";
      break;
    case Format::unknown:
      out.error = "Not an image file";
      break;
    default:
      out.error = missing;
      break;
  }
  // A cancellation leaves error empty, so only the pixels go; the thumbnail's width and height
  // stay as set.
  if (out.cancelled) out.rgb.clear();
  if (!out.error.empty()) {
    out.rgb.clear();
    out.width = out.height = 0;
  }
  return out;
}

// Rounds to one decimal: 43.5 stays "43.5".
std::string one_decimal(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  return buf;
}

}  // namespace

std::string_view format_name(Format format) {
  switch (format) {
    case Format::jpeg:
      return "JPEG";
    case Format::png:
      return "PNG";
    case Format::tiff:
      return "TIFF";
    case Format::tga:
      return "TGA";
    case Format::psd:
      return "PSD";
    case Format::gif:
      return "GIF";
    case Format::cpt:
      return "CPT";
    case Format::unknown:
      break;
  }
  return "";
}

// Fixed signatures are tried first and TGA last, since random bytes may pass its header check;
// "CPT" is claimed before TGA can be.
Format sniff_format(const std::uint8_t* data, std::size_t size) {
  if (starts_with(data, size, "\xff\xd8\xff")) return Format::jpeg;
  if (starts_with(data, size, "\x89PNG\r\n\x1a\n")) return Format::png;
  if (starts_with(data, size, std::string_view("II*\0", 4)) ||
      starts_with(data, size, std::string_view("MM\0*", 4))) {
    return Format::tiff;
  }
  if (starts_with(data, size, "GIF87a") || starts_with(data, size, "GIF89a")) return Format::gif;
  if (starts_with(data, size, "8BPS")) return Format::psd;
  if (starts_with(data, size, "CPT")) return Format::cpt;
  if (plausible_tga(data, size)) return Format::tga;
  return Format::unknown;
}

// For 300 x 257: scale is min(256/300, 256/257) = 0.8533, giving 256 x lround(219.3) = 219. For
// 1000 x 3, the height rounds to 1, which the clamp keeps.
std::pair<int, int> thumbnail_size(int width, int height) {
  if (width <= 0 || height <= 0) return {0, 0};
  if (width <= thumbnail_side && height <= thumbnail_side) return {width, height};
  const double scale = std::min(double(thumbnail_side) / width, double(thumbnail_side) / height);
  int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, thumbnail_side);
  int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, thumbnail_side);
  return {w, h};
}

// Binary units: 45613056 bytes / 1048576 = 43.5, so "43.5 MB".
std::string file_size_text(std::uint64_t bytes) {
  if (bytes < 1024) return text::counted(bytes, "byte", "bytes");
  if (bytes < 1024 * 1024) return one_decimal(bytes / 1024.0) + " KB";
  if (bytes < 1024ull * 1024 * 1024) return one_decimal(bytes / (1024.0 * 1024)) + " MB";
  return one_decimal(bytes / (1024.0 * 1024 * 1024)) + " GB";
}

// Shows the image's size from its header, not the thumbnail's.
std::string caption(const Thumbnail& t) {
  if (!t.error.empty()) return t.error;
  return std::to_string(t.image_width) + " \u00d7 " + std::to_string(t.image_height) + " \u00b7 " +
         std::string(format_name(t.format)) + " \u00b7 " + file_size_text(t.file_size);
}

Thumbnail thumbnail_of_file(const std::string& path, const std::atomic<bool>* cancelled) {
  Thumbnail out;
  platform::ReadFile file;
  // A nonzero return is the error number; a missing file gets its own wording.
  if (int err = file.open(path)) {
    out.error = err == ENOENT ? "The file is gone"
                              : "Cannot read the file: " + platform::error_text(err);
    return out;
  }
  // Refused before any read, so a FIFO or device is never decoded.
  if (!file.regular()) {
    out.error = "Not an image file";
    return out;
  }
  FileSource source(file);
  out = decode(source, cancelled);
  // Set after decode, so even an out-of-memory result carries the cache key.
  out.file = file.identity();
  return out;
}

Thumbnail thumbnail_of_bytes(const std::uint8_t* data, std::size_t size,
                             const std::atomic<bool>* cancelled) {
  MemorySource source(data, size);
  return decode(source, cancelled);
}

void set_row_hook_for_testing(RowHook hook) { row_hook.store(hook); }

// Runs the test hook before the check, so a hook that raises the flag stops this very row; setting
// out.cancelled makes decode_unguarded drop the pixels.
bool Decode::stop() {
  if (RowHook hook = row_hook.load()) hook();
  if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
    out.cancelled = true;
    return true;
  }
  return false;
}

// Only reports the flag: unlike stop, it neither runs the hook nor marks the output cancelled.
bool Decode::cancel_requested() const {
  return cancelled != nullptr && cancelled->load(std::memory_order_relaxed);
}

// The size is recorded before any check, clamped to int range, so a refusal can name it: a 100000
// x 100000 whole image is 10^10 pixels, above whole_image_pixel_cap, and reads "Too large to
// preview (100000 × 100000)". The file-size check comes last, after the dimensions pass.
bool Decode::admit(std::int64_t width, std::int64_t height, bool whole_image) {
  out.image_width = static_cast<int>(std::clamp<std::int64_t>(width, 0, INT32_MAX));
  out.image_height = static_cast<int>(std::clamp<std::int64_t>(height, 0, INT32_MAX));
  if (width <= 0 || height <= 0) {
    damaged("no picture in it");
    return false;
  }
  const bool too_large =
      whole_image ? static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
                        whole_image_pixel_cap
                  : width > streaming_side_cap || height > streaming_side_cap;
  if (too_large) {
    this->too_large();
    return false;
  }
  if (source.size() > max_file_bytes) {
    file_too_large();
    return false;
  }
  return true;
}

void Decode::file_too_large() {
  out.error = "Too large to preview (a file of " + file_size_text(source.size()) + ")";
}

// Over max_file_bytes, the file size is the reason; otherwise the header scan limit is shown in
// whole megabytes by shifting right 20.
void Decode::no_header() {
  if (source.size() > max_file_bytes) {
    file_too_large();
  } else {
    damaged("no image header in the first " + std::to_string(header_scan_bytes >> 20) + " MB");
  }
}

void Decode::too_large() {
  out.error = "Too large to preview (" + std::to_string(out.image_width) + " \u00d7 " +
              std::to_string(out.image_height) + ")";
}

void Decode::out_of_memory() { out.error = out_of_memory_text; }

void Decode::damaged(const std::string& why) {
  out.error = "Damaged " + std::string(format_name(out.format)) + ": " + why;
}

// Relies on admit having set image_width and image_height, since the thumbnail size is derived
// from them.
void Decode::finish(BoxScaler& scaler) {
  auto [w, h] = thumbnail_size(out.image_width, out.image_height);
  out.width = w;
  out.height = h;
  out.rgb = scaler.finish();
}

}  // namespace velmora::preview
