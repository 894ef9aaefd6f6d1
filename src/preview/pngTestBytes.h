// What the tests that write PNGs byte by byte share. Test code only.
#ifndef VELMORA_PREVIEW_PNGTESTBYTES_H_
#define VELMORA_PREVIEW_PNGTESTBYTES_H_

#include <zlib.h>

#include <cstdint>
#include <string>

namespace velmora::preview::png_bytes {

// `v` in `bytes` bytes, the high one first.
inline std::string be(std::uint64_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i) & 0xff);
  return s;
}

// A chunk: length, type, data and the CRC of type and data.
inline std::string png_chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  return be(data.size(), 4) + body + be(crc, 4);
}

// Adam7's seven passes: the first column and row of each, and its steps.
inline constexpr int adam7_x0[] = {0, 4, 0, 2, 0, 1, 0}, adam7_y0[] = {0, 0, 4, 0, 2, 0, 1};
inline constexpr int adam7_dx[] = {8, 8, 4, 4, 2, 2, 1}, adam7_dy[] = {8, 8, 8, 4, 4, 2, 2};

}  // namespace velmora::preview::png_bytes

#endif  // VELMORA_PREVIEW_PNGTESTBYTES_H_
