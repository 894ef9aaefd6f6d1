// GIF's first frame through giflib, a row at a time into the box filter;
// an interlaced frame's rows come out of order, so its colour indices (one
// byte a pixel) are held until the last pass. Shown as stb_image showed it
// before: the transparent index and indices past the palette are not
// drawn, and where the frame draws nothing (outside it, or after data cut
// short) the screen's background colour shows when its index is above 0,
// else transparency.
#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "preview/decoders.h"

namespace velmora::preview {
namespace {

// giflib asks for a byte or a few at a time.
struct Input {
  const Source& source;
  SourceReader reader;
};

int read_bytes(GifFileType* gif, GifByteType* to, int n) {
  auto* in = static_cast<Input*>(gif->UserData);
  const std::uint64_t size = in->source.size(), at = in->reader.position();
  const std::uint64_t left = size - std::min(at, size);
  const auto got = static_cast<int>(std::min<std::uint64_t>(std::max(n, 0), left));
  in->reader.read(to, static_cast<std::size_t>(got));
  return got;
}

void close_gif(GifFileType* gif) {
  int error = 0;
  DGifCloseFile(gif, &error);
}

// Cut short before the frame's data, stb_image read zeros and said
// "unknown code"; the caption stays.
const char* reason(int error) {
  if (error == D_GIF_ERR_READ_FAILED) return "unknown code";
  const char* text = GifErrorString(error);
  return text != nullptr ? text : "unreadable image";
}

}  // namespace

void decode_gif(Decode& job) {
  Input input{job.source, SourceReader(job.source, 0)};
  int error = 0;
  GifFileType* opened = DGifOpen(&input, read_bytes, &error);
  if (opened == nullptr) {
    job.damaged(reason(error));
    return;
  }
  const std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(opened, close_gif);
  const int width = gif->SWidth, height = gif->SHeight;
  if (!job.admit(width, height, true)) return;
  // Extensions up to the first frame; its graphic control gives the
  // transparent index.
  int transparent = -1;
  for (;;) {
    if (input.reader.position() > header_scan_bytes) {
      job.no_header();
      return;
    }
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      job.damaged(reason(gif->Error));
      return;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    if (type == TERMINATE_RECORD_TYPE) {
      job.damaged("no image in it");
      return;
    }
    if (type != EXTENSION_RECORD_TYPE) {
      job.damaged("unknown code");
      return;
    }
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
      job.damaged(reason(gif->Error));
      return;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
      transparent = (block[1] & 1) ? block[4] : -1;
    }
    while (block != nullptr) {
      if (input.reader.position() > header_scan_bytes) {
        job.no_header();
        return;
      }
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
        job.damaged(reason(gif->Error));
        return;
      }
    }
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    job.damaged(reason(gif->Error));
    return;
  }
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0 ||
      frame.Left + frame.Width > width || frame.Top + frame.Height > height) {
    job.damaged("bad Image Descriptor");
    return;
  }
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (map == nullptr) {
    job.damaged("missing color table");
    return;
  }
  // RGBA of every index; transparent ones stay all zero.
  std::uint8_t colours[256][4] = {};
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
    if (i == transparent) continue;
    colours[i][0] = map->Colors[i].Red;
    colours[i][1] = map->Colors[i].Green;
    colours[i][2] = map->Colors[i].Blue;
    colours[i][3] = 255;
  }
  std::uint8_t background[4] = {};
  if (gif->SBackGroundColor > 0) {
    const ColorMapObject* screen = gif->SColorMap;
    if (screen != nullptr && gif->SBackGroundColor < screen->ColorCount) {
      const GifColorType& c = screen->Colors[gif->SBackGroundColor];
      background[0] = c.Red, background[1] = c.Green, background[2] = c.Blue;
    }
    background[3] = 255;
  }

  // Frame rows as decoded, each row's indices; the interlaced frame whole.
  const int fw = frame.Width, fh = frame.Height;
  std::vector<GifPixelType> indices(static_cast<std::size_t>(fw) * (frame.Interlace ? fh : 1));
  std::vector<bool> decoded(frame.Interlace ? fh : 0, false);
  bool cut_short = false;
  auto read_line = [&](GifPixelType* to) {
    if (cut_short || fw == 0) return false;
    if (DGifGetLine(gif.get(), to, fw) == GIF_ERROR) {
      cut_short = true;
      return false;
    }
    return true;
  };
  if (frame.Interlace) {
    static constexpr int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    int rows = 0;
    for (int pass = 0; pass < 4 && !cut_short; ++pass) {
      for (int y = starts[pass]; y < fh; y += steps[pass]) {
        if (rows++ % 64 == 0 && job.stop()) return;
        if (!read_line(indices.data() + static_cast<std::size_t>(y) * fw)) break;
        decoded[y] = true;
      }
    }
  }
  auto [tw, th] = thumbnail_size(width, height);
  BoxScaler scaler(width, height, tw, th);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  auto fill = [&](std::uint8_t* from, std::uint8_t* to) {
    for (std::uint8_t* p = from; p < to; p += 4) std::copy_n(background, 4, p);
  };
  for (int y = 0; y < height; ++y) {
    if (y % 64 == 0 && job.stop()) return;
    const int fy = y - frame.Top;
    const GifPixelType* line = nullptr;
    if (fy >= 0 && fy < fh) {
      if (!frame.Interlace) {
        if (read_line(indices.data())) line = indices.data();
      } else if (decoded[fy]) {
        line = indices.data() + static_cast<std::size_t>(fy) * fw;
      }
    }
    if (line == nullptr) {
      fill(row.data(), row.data() + row.size());
    } else {
      std::uint8_t* p = row.data();
      fill(p, p + frame.Left * 4);
      p += frame.Left * 4;
      for (int x = 0; x < fw; ++x, p += 4) std::copy_n(colours[line[x]], 4, p);
      fill(p, row.data() + row.size());
    }
    scaler.add_row(row.data(), 4);
  }
  job.finish(scaler);
}

}  // namespace velmora::preview
