// PNG through libpng, row by row into the box filter. An interlaced image's
// seven passes are read one row of a pass at a time, each pixel added to
// the thumbnail pixel it falls on, so that no pass is ever held whole.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

struct Reader {
  const Source* source;
  std::uint64_t offset = 0;
  std::string error;
  bool header_read = false;  // past png_read_info: the scan bound no longer holds
  bool no_header = false;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // Chunks before the first IDAT are walked one by one.
  if (!reader->header_read && reader->offset + n > header_scan_bytes) {
    reader->no_header = true;
    png_error(png, "no image header");
  }
  std::size_t got = reader->source->read_at(reader->offset, out, n);
  reader->offset += got;
  if (got != n) png_error(png, "the file ends early");
}

void on_error(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  reader->error = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

void decode_png(Decode& job) {
  // What changes after setjmp lives on the heap, where a longjmp back
  // cannot leave it stale in a register. libpng's structs go with it on
  // every way out, a thrown std::bad_alloc too.
  struct State {
    Reader reader;
    std::vector<std::uint8_t> row;
    std::unique_ptr<BoxScaler> scaler;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~State() {
      if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
  };
  const auto state = std::make_unique<State>();
  state->reader = Reader{&job.source, 0, {}};
  Reader& reader = state->reader;
  std::vector<std::uint8_t>& row = state->row;
  std::unique_ptr<BoxScaler>& scaler = state->scaler;
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
  png_structp png = state->png;
  if (png != nullptr) state->info = png_create_info_struct(png);
  png_infop info = state->info;
  if (png == nullptr || info == nullptr) {
    job.damaged("libpng could not start");
    return;
  }
  if (setjmp(png_jmpbuf(png))) {
    if (reader.no_header) {
      job.no_header();
    } else if (!job.out.cancelled && job.out.error.empty()) {
      job.damaged(reader.error);
    }
    return;
  }
  png_set_read_fn(png, &reader, read_bytes);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);  // the size check is ours
  png_read_info(png, info);
  reader.header_read = true;
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (!job.admit(width, height, false)) return;
  // Palette, grey, tRNS and 16 bits all become 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // No png_set_interlace_handling: png_read_row gives each pass's rows as
  // they are stored, only the pixels of that pass.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    job.damaged("unexpected row layout");
    return;
  }
  auto [tw, th] = thumbnail_size(static_cast<int>(width), static_cast<int>(height));
  scaler = std::make_unique<BoxScaler>(width, height, tw, th);
  row.resize(static_cast<std::size_t>(width) * 4);
  if (interlaced) {
    for (int pass = 0; pass < 7; ++pass) {
      const png_uint_32 cols = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
      if (cols == 0 || rows == 0) continue;  // libpng skips an empty pass too
      const int x0 = static_cast<int>(PNG_COL_FROM_PASS_COL(0, pass));
      const int step = 1 << PNG_PASS_COL_SHIFT(pass);
      for (png_uint_32 r = 0; r < rows; ++r) {
        if (job.stop()) return;
        png_read_row(png, row.data(), nullptr);
        scaler->add_pixels(static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)), x0, step,
                           row.data(), static_cast<int>(cols), 4);
      }
    }
  } else {
    for (png_uint_32 y = 0; y < height; ++y) {
      if (job.stop()) return;
      png_read_row(png, row.data(), nullptr);
      scaler->add_row(row.data(), 4);
    }
  }
  job.finish(*scaler);
}

}  // namespace velmora::preview
