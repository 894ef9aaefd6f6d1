// Counts as the window writes them.
#ifndef VELMORA_TEXT_COUNTS_H_
#define VELMORA_TEXT_COUNTS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::text {

// `n` with commas between groups of three digits: "5,000", "999".
std::string with_thousands(std::size_t n);

// `n` and the word for that many: counted(1, "image", "images") is
// "1 image", counted(1200, ...) is "1,200 images", counted(0, ...) is
// "0 images".
std::string counted(std::size_t n, std::string_view one, std::string_view many);

}  // namespace velmora::text

#endif  // VELMORA_TEXT_COUNTS_H_
