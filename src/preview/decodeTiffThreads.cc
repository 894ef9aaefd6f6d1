// TIFF strips decoded on several threads at once, each into box filter
// sums of its own, added up at the end: nearly all of a TIFF's time is
// libtiff decompressing strips, each on its own.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "preview/decodeTiff.h"

namespace velmora::preview::tiff {
namespace {

// At most this many threads, and only for strips of at most
// parallel_strip_bytes, at least four a thread.
constexpr unsigned most_threads = 4;
constexpr tmsize_t parallel_strip_bytes = 8 << 20;

// Decodes `strip` with `tif` into the box filter, rows of `row_bytes`
// each; false if it failed.
bool add_strip(const Layout& l, TIFF* tif, std::uint32_t strip, std::size_t row_bytes,
               std::vector<std::uint8_t>& buffer, std::vector<std::uint8_t>& row,
               BoxScaler& scaler) {
  const tmsize_t got =
      TIFFReadEncodedStrip(tif, strip, buffer.data(), static_cast<tmsize_t>(buffer.size()));
  if (got < 0) return false;
  const std::uint32_t top = strip * l.rows_per_strip;
  const std::uint32_t want = std::min(l.rows_per_strip, l.height - top);
  if (static_cast<std::uint64_t>(got) / row_bytes < want) return false;
  const int width = static_cast<int>(l.width);
  for (std::uint32_t y = 0; y < want; ++y) {
    int channels = 0;
    const std::uint8_t* pixels =
        to_pixels(l, buffer.data() + y * row_bytes, l.width, row.data(), channels);
    scaler.add_pixels(static_cast<int>(top + y), 0, 1, pixels, width, channels);
  }
  return true;
}

}  // namespace

bool read_strips_in_parallel(Decode& job, TIFF* first, const Layout& l, BoxScaler& scaler) {
  const tmsize_t strip_size = TIFFStripSize(first);
  const tmsize_t row_bytes = TIFFScanlineSize(first);
  const std::uint32_t strips = TIFFNumberOfStrips(first);
  const unsigned threads = std::min({most_threads, std::thread::hardware_concurrency(), strips / 4});
  if (threads < 2 || strip_size <= 0 || strip_size > parallel_strip_bytes || row_bytes <= 0 ||
      l.rows_per_strip == 0) {
    return false;
  }
  const std::uint32_t needed =
      static_cast<std::uint32_t>((std::uint64_t{l.height} + l.rows_per_strip - 1) / l.rows_per_strip);
  if (needed > strips) return false;
  std::atomic<std::uint32_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex stopping;
  // Before every strip, as on one thread; the test hook runs on one
  // thread at a time, and not at all once the job is cancelled.
  auto stop = [&] {
    const std::lock_guard lock(stopping);
    return job.cancel_requested() || job.stop();
  };
  // One thread's part: strips taken in turn until none is left.
  auto work = [&](TIFF* tif, BoxScaler& own) {
    try {
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(strip_size));
      std::vector<std::uint8_t> row(static_cast<std::size_t>(l.width) * 4);
      for (;;) {
        if (failed.load()) return;
        if (stop()) break;
        const std::uint32_t strip = next.fetch_add(1);
        if (strip >= needed) return;
        if (!add_strip(l, tif, strip, static_cast<std::size_t>(row_bytes), buffer, row, own)) break;
      }
    } catch (...) {
    }
    failed.store(true);
  };
  const auto [tw, th] = thumbnail_size(static_cast<int>(l.width), static_cast<int>(l.height));
  struct Helper {
    Stream stream;
    TIFF* tif = nullptr;
    std::unique_ptr<BoxScaler> scaler;
    std::thread thread;
    ~Helper() {
      if (thread.joinable()) thread.join();
      if (tif != nullptr) TIFFClose(tif);
    }
  };
  BoxScaler own(static_cast<int>(l.width), static_cast<int>(l.height), tw, th);
  {
    std::vector<std::unique_ptr<Helper>> helpers;
    try {
      for (unsigned i = 1; i < threads; ++i) {
        auto h = std::make_unique<Helper>();
        h->stream.source = &job.source;
        h->tif = open_tiff(h->stream);
        // The same layout, or the file changed under it: fewer helpers.
        if (h->tif == nullptr || TIFFStripSize(h->tif) != strip_size ||
            TIFFScanlineSize(h->tif) != row_bytes) {
          break;
        }
        h->scaler = std::make_unique<BoxScaler>(static_cast<int>(l.width),
                                                static_cast<int>(l.height), tw, th);
        Helper& ours = *h;
        helpers.push_back(std::move(h));
        ours.thread = std::thread(work, ours.tif, std::ref(*ours.scaler));
      }
    } catch (...) {
      failed.store(true);  // no memory or no thread: each helper is joined below
    }
    work(first, own);
    for (auto& h : helpers) {
      if (h->thread.joinable()) h->thread.join();
      if (!failed.load()) own.add_sums(*h->scaler);
    }
  }
  if (job.cancel_requested()) job.out.cancelled = true;
  if (failed.load() || job.out.cancelled) return false;
  scaler.add_sums(own);
  return true;
}

}  // namespace velmora::preview::tiff
