/*
 * Greedy word wrapping, line by line, that measures the width in UTF-8 code points rather than
 * bytes.
 */
#include "gui/wrapText.h"

namespace velmora::gui {
namespace {

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  // Only UTF-8 continuation bytes (10xxxxxx) give 0x80 under the 0xC0 mask, so each code point
  // counts once however many bytes it takes.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void wrap_line(std::string_view line, std::size_t width, std::string& out) {
  if (characters(line) <= width) {
    out += line;
    return;
  }
  // The leading spaces stay on the first piece only; pieces after a break start at column zero.
  std::size_t indent = line.find_first_not_of(' ');
  std::string current(line.substr(0, indent));
  bool first = true;
  std::size_t pos = indent;
  while (pos < line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(pos, end - pos);
    pos = end + 1;
    // Runs of spaces give empty words that are skipped, so they shrink to one space in a line that
    // gets wrapped.
    if (word.empty()) continue;
    if (first) {
      current += word;
      first = false;
    } else if (characters(current) + 1 + characters(word) <= width) {
      current += ' ';
      current += word;
    } else {
      out += current;
      out += '\n';
      current = word;
    }
  }
  out += current;
}

}  // namespace

std::string wrap_text(std::string_view text, std::size_t width) {
  std::string out;
  out.reserve(text.size() + text.size() / width + 1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    // A trailing newline leaves an empty last line that adds nothing, so the newline survives.
    wrap_line(text.substr(start, end == std::string_view::npos ? end : end - start), width, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace velmora::gui
