// Orders of the two lists: moving the chosen entries of the selected list,
// and the natural order of the sorted available list. Works on indices, so
// that two entries of the same name stay two entries.
#ifndef VELMORA_SELECTION_LISTORDER_H_
#define VELMORA_SELECTION_LISTORDER_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Moves every entry at an index in `chosen` one place up (`delta` -1) or
// down (+1); entries in between shift the other way. A chosen entry that
// cannot move, because it is at the edge or blocked by a chosen entry that
// cannot move, stays. Returns the chosen entries' new indices, ascending.
// Indices outside `entries` are ignored.
template <typename T>
std::vector<std::size_t> move_chosen(std::vector<T>& entries, std::vector<std::size_t> chosen,
                                     int delta);

// Moves the entry at `from` to index `to`; those in between shift by one.
template <typename T>
void move_entry(std::vector<T>& entries, std::size_t from, std::size_t to) {
  if (from >= entries.size() || to >= entries.size() || from == to) return;
  if (from < to) {
    std::rotate(entries.begin() + from, entries.begin() + from + 1, entries.begin() + to + 1);
  } else {
    std::rotate(entries.begin() + to, entries.begin() + from, entries.begin() + from + 1);
  }
}

// Natural, case-insensitive order of file names: runs of digits compare by
// their value ("a2" < "a10"), ASCII letters without regard to case, other
// bytes by their value. Names that differ only in case or leading zeros
// are equal.
int natural_compare(std::string_view a, std::string_view b);

// The indices of `names` in natural order; equal names keep their order.
std::vector<std::size_t> natural_order(const std::vector<std::string>& names);

template <typename T>
std::vector<std::size_t> move_chosen(std::vector<T>& entries, std::vector<std::size_t> chosen,
                                     int delta) {
  const std::size_t n = entries.size();
  std::vector<bool> is_chosen(n, false);
  for (std::size_t i : chosen) {
    if (i < n) is_chosen[i] = true;
  }
  auto step = [&](std::size_t i) {
    std::size_t j = delta < 0 ? i - 1 : i + 1;
    if ((delta < 0 && i == 0) || (delta > 0 && i + 1 >= n) || is_chosen[j]) return;
    std::swap(entries[i], entries[j]);
    is_chosen[i] = false;
    is_chosen[j] = true;
  };
  // The entry nearest the edge goes first, so that a block moves as one.
  if (delta < 0) {
    for (std::size_t i = 0; i < n; ++i) {
      if (is_chosen[i]) step(i);
    }
  } else if (delta > 0) {
    for (std::size_t i = n; i-- > 0;) {
      if (is_chosen[i]) step(i);
    }
  }
  std::vector<std::size_t> moved;
  for (std::size_t i = 0; i < n; ++i) {
    if (is_chosen[i]) moved.push_back(i);
  }
  return moved;
}

}  // namespace velmora

#endif  // VELMORA_SELECTION_LISTORDER_H_
