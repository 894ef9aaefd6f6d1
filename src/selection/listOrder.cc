/*
 * Orders file names naturally and sorts a name list's indices by that order. natural_compare steps
 * through both names together, taking a whole digit run from each when both stand on a digit and
 * one case-folded byte from each otherwise; natural_order passes it to a stable sort of indices.
 */
#include "selection/listOrder.h"

#include <numeric>

#include "text/asciiCase.h"

namespace velmora {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

unsigned char folded(char c) {
  return static_cast<unsigned char>(text::ascii_lower(c));
}

}  // namespace

int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      // Compare the two runs of digits by value: without leading zeros, the
      // longer run is larger, and runs of one length compare digit by digit.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t ei = i, ej = j;
      while (ei < a.size() && is_digit(a[ei])) ++ei;
      while (ej < b.size() && is_digit(b[ej])) ++ej;
      // Past leading zeros the longer run is the larger value: "a10" against "a9" gives 1 from run
      // lengths 2 and 1. Runs are never turned into integers, so no run is too long to compare.
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
      if (int c = a.substr(i, ei - i).compare(b.substr(j, ej - j)); c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    unsigned char ca = folded(a[i]), cb = folded(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::vector<std::size_t> natural_order(const std::vector<std::string>& names) {
  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return natural_compare(names[x], names[y]) < 0;
  });
  return order;
}

}  // namespace velmora
