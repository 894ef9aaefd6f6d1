/*
 * Wraps text greedily at spaces, one line at a time, and shortens a string in its middle to fit a
 * measured width, both counting UTF-8 code points rather than bytes. wrap_text cuts the text at
 * each newline and passes each piece to wrap_line, which appends to one shared output string;
 * shorten_middle finds by halving how many characters fit around an ellipsis.
 */
#include "gui/common/wrapText.h"

#include <vector>

namespace velmora::gui {
namespace {

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void wrap_line(std::string_view line, std::size_t width, std::string& out) {
  if (characters(line) <= width) {
    out += line;
    return;
  }
  // Only the first output line keeps the leading spaces, and they count toward its width; a line
  // of spaces only gives npos here and is appended whole.
  std::size_t indent = line.find_first_not_of(' ');
  std::string current(line.substr(0, indent));
  bool first = true;
  std::size_t pos = indent;
  while (pos < line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    // The first word of each output line goes in unchecked, so an overlong word stays whole on its
    // own line.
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
    wrap_line(text.substr(start, end == std::string_view::npos ? end : end - start), width, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string shorten_middle(std::string_view text, long width,
                           const std::function<long(std::string_view)>& measure) {
  if (measure(text) <= width) return std::string(text);
  // Where each character starts, and the end.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || i == 0) starts.push_back(i);
  }
  const std::size_t count = starts.size();
  starts.push_back(text.size());
  // kept(n) keeps n characters, the start taking (n+1)/2 and the end n/2: for 17 characters at
  // width 12, kept(11) is six from the start, the ellipsis and five from the end.
  auto kept = [&](std::size_t n) {
    const std::size_t head = (n + 1) / 2, tail = n / 2;
    return std::string(text.substr(0, starts[head])) + "\u2026" +
           std::string(text.substr(starts[count - tail]));
  };
  // The most characters that fit, found by halving: fewer never measure wider.
  std::size_t fits = 0, wider = count;
  // kept(fits) is taken to fit, even at zero where only the ellipsis is left, and kept(wider) not,
  // since kept(count) is the whole text plus the ellipsis.
  while (wider - fits > 1) {
    const std::size_t middle = (fits + wider) / 2;
    (measure(kept(middle)) <= width ? fits : wider) = middle;
  }
  return kept(fits);
}

}  // namespace velmora::gui
