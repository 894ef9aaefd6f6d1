/*
 * Formats counts with comma-grouped digits and a singular or plural word.
 */
#include "text/counts.h"

namespace velmora::text {

std::string with_thousands(std::size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before digit i when digits.size() - i is a multiple of three: "1234" gets one
    // at i = 1, giving "1,234".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  return with_thousands(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace velmora::text
