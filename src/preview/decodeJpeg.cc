// JPEG through libjpeg-turbo's libjpeg interface, read from the file a piece
// at a time: decoded at the smallest DCT scale that still gives the
// thumbnail's pixels, row by row into the box filter.
//
// libjpeg's own reading of the headers says whether it must hold the whole
// image's coefficients (progressive, or a first scan without every
// component); only a single interleaved scan streams. Behind the pixel cap
// stand two more walls: a scan count, and libjpeg's own memory limit.
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

// Real encoders write up to a dozen or so scans; each scan walks every block.
constexpr int max_scans = 100;
// Above what the pixel cap lets through (50 Mpx of CMYK coefficients take
// 400 MB); libjpeg refuses more than this for its buffers.
constexpr long memory_wall = 512L << 20;
constexpr std::size_t read_chunk = 64 << 10;

struct Reader {
  jpeg_source_mgr pub;  // first, so that libjpeg's pointer is ours
  const Source* source;
  std::uint64_t offset;
  bool header_read;  // past jpeg_read_header: the scan bound no longer holds
  JOCTET buffer[read_chunk];
};

enum class Failure { none, damaged, memory, too_large, scans, no_header, cancelled };

struct Errors {
  jpeg_error_mgr pub;  // first, as above
  std::jmp_buf jump;
  Failure failure;
  char message[JMSG_LENGTH_MAX];
};

struct Progress {
  jpeg_progress_mgr pub;  // first, as above
  Decode* job;
};

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

[[noreturn]] void fail(j_common_ptr cinfo, Failure failure);

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* r = reinterpret_cast<Reader*>(cinfo->src);
  // libjpeg skips any filler between markers, byte by byte: without this a
  // header followed by gigabytes of zeros is scanned to the end.
  if (!r->header_read && r->offset >= header_scan_bytes) {
    fail(reinterpret_cast<j_common_ptr>(cinfo), Failure::no_header);
  }
  std::size_t got = r->source->read_at(r->offset, r->buffer, read_chunk);
  r->offset += got;
  if (got == 0) {
    // A file that ends early: libjpeg shows what it decoded.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    r->buffer[0] = 0xff;
    r->buffer[1] = JPEG_EOI;
    got = 2;
  }
  r->pub.next_input_byte = r->buffer;
  r->pub.bytes_in_buffer = got;
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
  auto* r = reinterpret_cast<Reader*>(cinfo->src);
  if (count <= 0) return;
  const auto n = static_cast<std::size_t>(count);
  if (n <= r->pub.bytes_in_buffer) {
    r->pub.next_input_byte += n;
    r->pub.bytes_in_buffer -= n;
    return;
  }
  r->offset += n - r->pub.bytes_in_buffer;
  r->pub.bytes_in_buffer = 0;
}

[[noreturn]] void fail(j_common_ptr cinfo, Failure failure) {
  auto* e = reinterpret_cast<Errors*>(cinfo->err);
  e->failure = failure;
  std::longjmp(e->jump, 1);
}

void on_error(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<Errors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  const int code = cinfo->err->msg_code;
  fail(cinfo, code == JERR_OUT_OF_MEMORY      ? Failure::memory
              : code == JERR_NO_BACKING_STORE ? Failure::too_large
                                              : Failure::damaged);
}

void no_output(j_common_ptr) {}

// Runs for every row of coefficients read, also while libjpeg gathers the
// scans of a progressive image before its first output row.
void on_progress(j_common_ptr cinfo) {
  auto* p = reinterpret_cast<Progress*>(cinfo->progress);
  if (p->job->cancel_requested()) fail(cinfo, Failure::cancelled);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > max_scans) {
    fail(cinfo, Failure::scans);
  }
}

}  // namespace

void decode_jpeg(Decode& job) {
  // What changes after setjmp lives on the heap, where a longjmp back
  // cannot leave it stale in a register; C++ objects are made before it.
  struct State {
    jpeg_decompress_struct cinfo{};
    Errors errors{};
    Reader reader{};
    Progress progress{};
    std::vector<std::uint8_t> samples, row;
    std::unique_ptr<BoxScaler> scaler;
    bool created = false;
    ~State() {
      if (created) jpeg_destroy_decompress(&cinfo);
    }
  };
  const auto state = std::make_unique<State>();
  State& s = *state;
  jpeg_decompress_struct& cinfo = s.cinfo;
  cinfo.err = jpeg_std_error(&s.errors.pub);
  s.errors.pub.error_exit = on_error;
  s.errors.pub.output_message = no_output;
  if (setjmp(s.errors.jump)) {
    switch (s.errors.failure) {
      case Failure::cancelled:
        job.out.cancelled = true;
        break;
      case Failure::memory:
        job.out_of_memory();
        break;
      case Failure::too_large:
        job.too_large();
        break;
      case Failure::no_header:
        job.no_header();
        break;
      case Failure::scans:
        job.damaged("more than " + std::to_string(max_scans) + " scans");
        break;
      default:
        job.damaged(s.errors.message);
        break;
    }
    return;
  }
  jpeg_create_decompress(&cinfo);
  s.created = true;
  cinfo.mem->max_memory_to_use = memory_wall;
  s.reader.source = &job.source;
  s.reader.pub.init_source = init_source;
  s.reader.pub.fill_input_buffer = fill_input_buffer;
  s.reader.pub.skip_input_data = skip_input_data;
  s.reader.pub.resync_to_restart = jpeg_resync_to_restart;
  s.reader.pub.term_source = term_source;
  cinfo.src = &s.reader.pub;
  s.progress.pub.progress_monitor = on_progress;
  s.progress.job = &job;
  cinfo.progress = &s.progress.pub;

  jpeg_read_header(&cinfo, TRUE);
  s.reader.header_read = true;
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  if (!job.admit(width, height, jpeg_has_multiple_scans(&cinfo))) return;
  if (job.stop()) return;

  // The smallest scale whose size still reaches the thumbnail's.
  auto [tw, th] = thumbnail_size(width, height);
  int eighths = 8;
  for (int n = 1; n < 8; ++n) {
    if ((width * 1ll * n + 7) / 8 >= tw && (height * 1ll * n + 7) / 8 >= th) {
      eighths = n;
      break;
    }
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = static_cast<unsigned>(eighths);
  cinfo.scale_denom = 8;
  cinfo.dct_method = JDCT_IFAST;
  jpeg_start_decompress(&cinfo);
  const int sw = static_cast<int>(cinfo.output_width), sh = static_cast<int>(cinfo.output_height);
  const int channels = cinfo.output_components;
  // Photoshop (with Adobe's marker) stores CMYK inverted.
  const bool inverted = cinfo.saw_Adobe_marker;
  s.scaler = std::make_unique<BoxScaler>(sw, sh, tw, th);
  s.samples.resize(static_cast<std::size_t>(sw) * channels);
  s.row.resize(static_cast<std::size_t>(sw) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    if (job.stop()) return;
    JSAMPROW rows[1] = {s.samples.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    if (!cmyk) {
      s.scaler->add_row(s.samples.data(), 3);
      continue;
    }
    for (int x = 0; x < sw; ++x) {
      const std::uint8_t* p = s.samples.data() + x * 4;
      int c = p[0], m = p[1], yl = p[2], k = p[3];
      if (!inverted) {
        c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
      }
      s.row[x * 3] = static_cast<std::uint8_t>(c * k / 255);
      s.row[x * 3 + 1] = static_cast<std::uint8_t>(m * k / 255);
      s.row[x * 3 + 2] = static_cast<std::uint8_t>(yl * k / 255);
    }
    s.scaler->add_row(s.row.data(), 3);
  }
  job.finish(*s.scaler);
}

}  // namespace velmora::preview
