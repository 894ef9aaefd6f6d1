// Thumbnails of image files for the preview: any file a folder may hold goes
// in, and out comes either a picture that fits 256 x 256 pixels or a short
// reason why there is none. Knows nothing of Tk.
//
// Decoding is done by well-kept libraries: libjpeg-turbo, libpng, libtiff,
// giflib (else stb_image); TGA and PSD, which no library streams, are read
// here. Files are read by offset, never mapped, so a file that shrinks
// underneath is merely damaged. Work that must hold a whole image, and TGA,
// PSD and GIF, whose RLE or LZW can claim many pixels from few bytes, stops
// at whole_image_pixel_cap; the other streaming paths at streaming_side_cap
// per side; files larger than max_file_bytes are refused once their header
// is read.
#ifndef VELMORA_PREVIEW_THUMBNAIL_H_
#define VELMORA_PREVIEW_THUMBNAIL_H_

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/readFile.h"

namespace velmora::preview {

inline constexpr int thumbnail_side = 256;
inline constexpr std::uint64_t whole_image_pixel_cap = 50'000'000;
inline constexpr int streaming_side_cap = 30'000;
// Far above any texture; no decoder reads a larger file.
inline constexpr std::uint64_t max_file_bytes = 512ull << 20;
inline constexpr std::string_view out_of_memory_text = "Not enough memory to preview";

enum class Format { unknown, jpeg, png, tiff, tga, psd, gif, cpt };

// "JPEG", "PNG", "TIFF", "TGA", "PSD", "GIF", "CPT", or "".
std::string_view format_name(Format format);

// The format the first bytes of a file announce. TGA has no signature; a
// plausible 18-byte header counts as TGA.
Format sniff_format(const std::uint8_t* data, std::size_t size);

// The thumbnail's size for an image of width x height: the largest that
// fits thumbnail_side either way with the same aspect ratio (to within a
// pixel), never larger than the image, at least 1 x 1.
std::pair<int, int> thumbnail_size(int width, int height);

struct Thumbnail {
  int width = 0;  // of the thumbnail
  int height = 0;
  // width * height RGB pixels, top row first; transparency is already drawn
  // over a neutral checkerboard.
  std::vector<std::uint8_t> rgb;
  int image_width = 0;  // of the image, once its header was read
  int image_height = 0;
  Format format = Format::unknown;
  std::uint64_t file_size = 0;
  // The file that was read, as fstat saw it once open: a cache key that
  // holds even when the file was replaced between asking and reading.
  platform::FileIdentity file;
  // Empty on success; otherwise the reason for the caption, such as
  // "Not an image file" or "Damaged PNG: ...".
  std::string error;
  bool cancelled = false;
  bool ok() const { return error.empty() && !cancelled; }
};

// The caption under the picture: "4096 × 4096 · PNG · 43.5 MB", or the
// error.
std::string caption(const Thumbnail& thumbnail);

// "812 bytes", "12.0 KB", "43.5 MB", "1.2 GB".
std::string file_size_text(std::uint64_t bytes);

// The thumbnail of the file at `path`. Only regular files are read; opening
// never waits (a FIFO named "x.png" is refused at once). Stops early, with
// `cancelled` set, once `*cancelled` turns true (checked before every row
// or strip where the library allows).
Thumbnail thumbnail_of_file(const std::string& path, const std::atomic<bool>* cancelled);

// The same for bytes in memory (the fuzzing entry point).
Thumbnail thumbnail_of_bytes(const std::uint8_t* data, std::size_t size,
                             const std::atomic<bool>* cancelled);

// For tests only: runs before every row or strip a decoder reads, so that a
// test can make decoding slow. Pass nullptr to remove it.
using RowHook = void (*)();
void set_row_hook_for_testing(RowHook hook);

}  // namespace velmora::preview

#endif  // VELMORA_PREVIEW_THUMBNAIL_H_
