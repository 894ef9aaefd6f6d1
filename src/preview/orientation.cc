// Turning a finished thumbnail the way an orientation tag (TIFF's, also
// EXIF's) asks: the image is decoded and scaled in stored order, and only
// the small result is mirrored or turned.
#include "preview/decoders.h"

namespace velmora::preview {

void orient(Thumbnail& t, int orientation) {
  if (orientation < 2 || orientation > 8 || t.rgb.empty()) return;
  const bool swap = orientation >= 5;
  const int w = t.width, h = t.height;            // stored
  const int vw = swap ? h : w, vh = swap ? w : h;  // as shown
  std::vector<std::uint8_t> shown(t.rgb.size());
  for (int vy = 0; vy < vh; ++vy) {
    for (int vx = 0; vx < vw; ++vx) {
      int x = 0, y = 0;  // the stored pixel shown at (vx, vy)
      if (!swap) {
        x = orientation == 2 || orientation == 3 ? w - 1 - vx : vx;
        y = orientation == 3 || orientation == 4 ? h - 1 - vy : vy;
      } else {
        // Stored rows run across the picture, stored columns down it.
        y = orientation == 6 || orientation == 7 ? h - 1 - vx : vx;
        x = orientation == 7 || orientation == 8 ? w - 1 - vy : vy;
      }
      const std::uint8_t* from = t.rgb.data() + (static_cast<std::size_t>(y) * w + x) * 3;
      std::uint8_t* to = shown.data() + (static_cast<std::size_t>(vy) * vw + vx) * 3;
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
    }
  }
  t.rgb = std::move(shown);
  t.width = vw;
  t.height = vh;
  if (swap) std::swap(t.image_width, t.image_height);
}

}  // namespace velmora::preview
