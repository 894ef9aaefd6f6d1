// JPEG through libjpeg-turbo's libjpeg interface, read from the file a piece
// at a time: decoded at the smallest DCT scale that still gives the
// thumbnail's pixels, row by row into the box filter.
//
// libjpeg's own reading of the headers says whether it must hold the whole
// image's coefficients (progressive, or a first scan without every
// component); only a single interleaved scan streams. Behind the pixel cap
// stand two more walls: a scan count, and libjpeg's own memory limit.
//
// A progressive image shown at 1/8 scale with no subsampled component needs
// only its DC coefficients: once the header says so, the file is read again
// from its start through a filter that leaves the AC scans out
// (decodeJpegScans.h).
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <bitset>
#include <csetjmp>
#include <memory>

#include "preview/decoders.h"
#include "preview/decodeJpegScans.h"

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
  const Decode* job;
  std::uint64_t offset;
  bool header_read;  // past jpeg_read_header: the scan bound no longer holds
  DcScanFilter* filter;  // or none: the bytes as they are
  bool ended;  // the buffer holds the end marker put after a file cut short
  JOCTET buffer[read_chunk + DcScanFilter::max_growth + 2];
  JOCTET raw[read_chunk];  // what the filter reads from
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

// The filter's next bytes: zero only at the end of the file. A run of
// AC scans is skipped here at once, so the scan bound and the cancel flag
// are checked here too.
std::size_t read_filtered(j_decompress_ptr cinfo, Reader* r) {
  const auto common = reinterpret_cast<j_common_ptr>(cinfo);
  for (;;) {
    const std::size_t got = r->source->read_at(r->offset, r->raw, read_chunk);
    r->offset += got;
    if (got == 0) return 0;
    const std::size_t n = r->filter->filter(r->raw, got, r->buffer);
    if (r->filter->scans() > max_scans) fail(common, Failure::scans);
    if (n > 0) return n;
    if (r->job->cancel_requested()) fail(common, Failure::cancelled);
  }
}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* r = reinterpret_cast<Reader*>(cinfo->src);
  // libjpeg skips any filler between markers, byte by byte: without this a
  // header followed by gigabytes of zeros is scanned to the end.
  if (!r->header_read && r->offset >= header_scan_bytes) {
    fail(reinterpret_cast<j_common_ptr>(cinfo), Failure::no_header);
  }
  std::size_t got = 0;
  if (r->filter == nullptr) {
    got = r->source->read_at(r->offset, r->buffer, read_chunk);
    r->offset += got;
  } else {
    got = read_filtered(cinfo, r);
  }
  r->ended = got == 0;
  if (got == 0) {
    // A file that ends early: libjpeg shows what it decoded.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    if (r->filter != nullptr) got = r->filter->finish(r->buffer);
    r->buffer[got] = 0xff;
    r->buffer[got + 1] = JPEG_EOI;
    got += 2;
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
  if (r->filter == nullptr) {
    r->offset += n - r->pub.bytes_in_buffer;
    r->pub.bytes_in_buffer = 0;
    return;
  }
  // Counted in the filter's bytes, which only the filter can tell apart:
  // read through. At the end, the end marker stays to be read.
  std::size_t left = n;
  while (left > r->pub.bytes_in_buffer && !r->ended) {
    left -= r->pub.bytes_in_buffer;
    r->pub.bytes_in_buffer = 0;
    fill_input_buffer(cinfo);
  }
  const std::size_t take = std::min(left, r->pub.bytes_in_buffer);
  r->pub.next_input_byte += take;
  r->pub.bytes_in_buffer -= take;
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

// The ids of the components that the scale set in `cinfo` reduces to one
// pixel a block, whose AC coefficients the output never uses. An id that
// two components share counts only if both are.
std::bitset<256> dc_only_components(j_decompress_ptr cinfo) {
  jpeg_calc_output_dimensions(cinfo);
  std::bitset<256> dc_only, needs_ac;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& c = cinfo->comp_info[i];
#if JPEG_LIB_VERSION >= 70
    const bool one_pixel = c.DCT_h_scaled_size == 1 && c.DCT_v_scaled_size == 1;
#else
    const bool one_pixel = c.DCT_scaled_size == 1;
#endif
    (one_pixel ? dc_only : needs_ac).set(static_cast<std::size_t>(c.component_id & 0xff));
  }
  return dc_only & ~needs_ac;
}

// Whether every component is reduced to one pixel a block. Subsampled
// chroma is not (libjpeg scales it less, not up), and smoothing, which
// the filter must turn off, guesses the AC coefficients it would lack in a
// file cut short: such files keep the plain path, so that the picture of a
// damaged one stays what it was.
bool all_dc_only(j_decompress_ptr cinfo) {
  const std::bitset<256> dc_only = dc_only_components(cinfo);
  for (int i = 0; i < cinfo->num_components; ++i) {
    if (!dc_only.test(static_cast<std::size_t>(cinfo->comp_info[i].component_id & 0xff))) {
      return false;
    }
  }
  return true;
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
    DcScanFilter filter;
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
  s.reader.job = &job;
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
  // From the file's start again, through `filter` or none; false when the
  // header is no longer the one admitted.
  auto read_again = [&](DcScanFilter* filter) {
    jpeg_abort_decompress(&cinfo);
    s.reader.offset = 0;
    s.reader.pub.bytes_in_buffer = 0;
    s.reader.header_read = false;
    s.reader.ended = false;
    s.reader.filter = filter;
    jpeg_read_header(&cinfo, TRUE);
    s.reader.header_read = true;
    if (static_cast<int>(cinfo.image_width) == width &&
        static_cast<int>(cinfo.image_height) == height) {
      return true;
    }
    job.damaged("the file changed while it was read");
    return false;
  };
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  bool filtered = cinfo.progressive_mode && eighths == 1 && all_dc_only(&cinfo);
  if (filtered) {
    s.filter = DcScanFilter(dc_only_components(&cinfo));
    if (!read_again(&s.filter)) return;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    filtered = cinfo.progressive_mode && all_dc_only(&cinfo);
    if (!filtered && !read_again(nullptr)) return;
  }
  for (;;) {
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_num = static_cast<unsigned>(eighths);
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    // Smoothing guesses AC coefficients, and smooths the DC picture of a
    // component that has none: with the AC scans left out, it would smooth
    // every picture.
    if (filtered) cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    if (!filtered) break;
    bool whole = true;
    for (int i = 0; i < cinfo.num_components; ++i) {
      whole = whole && s.filter.saw_low_ac(cinfo.comp_info[i].component_id);
    }
    if (whole) break;
    // Cut short before some of its AC scans: the plain decode, whose
    // smoothing shows it as it was shown.
    if (!read_again(nullptr)) return;
    filtered = false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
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
