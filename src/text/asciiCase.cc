/*
 * Folds and compares byte strings by ASCII letter case alone; each function builds on ascii_lower
 * from the header, so no byte outside A-Z ever changes.
 */
#include "text/asciiCase.h"

namespace velmora::text {

std::string ascii_lowered(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Checking the size first keeps substr inside text; an empty prefix always matches.
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace velmora::text
