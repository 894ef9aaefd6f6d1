#include "shader/presetReader.h"

#include <algorithm>

#include "shader/displayText.h"
#include "shader/shaderTemplates.h"
#include "text/pathText.h"

namespace velmora {
namespace {

// A line of the text without its line feed; `complete` is false for a last
// line the file ends in without one.
struct Line {
  std::string_view text;
  bool complete = true;
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(at), false});
      break;
    }
    lines.push_back({text.substr(at, end - at), true});
    at = end + 1;
  }
  return lines;
}

// The lines of a fragment, each without its line feed.
std::vector<std::string_view> lines_of(std::string_view fragment) {
  std::vector<std::string_view> out;
  for (const Line& line : split_lines(fragment)) out.push_back(line.text);
  return out;
}

// A line as a message shows it: readable, and short enough for a note.
std::string shown_line(std::string_view line) {
  constexpr std::size_t most = 60;
  if (line.size() <= most) return quoted_display_text(line);
  std::size_t cut = most;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return quoted_display_text(line.substr(0, cut)) + "…";
}

std::string line_number(std::size_t index) { return "line " + with_thousands(index + 1); }

// "Shc0 {": a channel's tag put through channel_format, then "{".
std::string channel_line(std::string_view tag) {
  return format_fragment(channel_format, tag) + "{";
}

// A one-line template filled in, without its line feed.
std::string template_line(std::string_view pattern, std::string_view value) {
  std::string line = format_fragment(pattern, value);
  line.pop_back();
  return line;
}

// A one-line template up to its value.
constexpr std::string_view template_prefix(std::string_view pattern) {
  return pattern.substr(0, pattern.find("{0}"));
}

// The tag of a line that opens a named block ("XXXX {"), or "".
std::string_view opened_tag(std::string_view line) {
  if (line.size() == 6 && line.substr(4) == " {") return line.substr(0, 4);
  return {};
}

bool opens_block(std::string_view line) { return line == " {" || !opened_tag(line).empty(); }

// What a line has to do with the kind of text the file is.
enum class Role {
  header,  // the preset's own settings before the shader
  kind,    // says which kind of shader, or of channel, this is
  body,    // anything else
};

class Parser {
 public:
  explicit Parser(std::string_view text) : lines_(split_lines(text)) {
    for (const Line& line : lines_) {
      if (opens_block(line.text)) {
        ++opened_;
      } else if (line.text == "}") {
        ++closed_;
      }
    }
  }

  PresetResult run() {
    PresetResult result;
    if (lines_.empty()) return fail("it is empty");
    if (!text_check()) return failed();
    if (!header()) return failed();
    std::size_t count = 0;
    for (;; ++count) {
      if (!at_line()) return failed();
      const std::string_view line = lines_[pos_].text;
      // The end of the channels, or a file cut off inside its first line.
      if (line == shader_end_lines_.front() ||
          (!lines_[pos_].complete && shader_end_lines_.front().starts_with(line))) {
        break;
      }
      if (!channel(count)) return failed();
    }
    if (!fragment(shader_end_lines_, Role::body)) return failed();
    if (pos_ < lines_.size()) {
      if (!balanced()) return fail(braces());
      return fail("it goes on after the end of the preset, at " + line_number(pos_) + " (" +
                  shown_line(lines_[pos_].text) + ")");
    }
    result.preset = std::move(preset_);
    return result;
  }

 private:
  PresetResult fail(std::string reason) {
    error_ = std::move(reason);
    return failed();
  }
  PresetResult failed() {
    PresetResult result;
    result.error = error_;
    return result;
  }
  bool set_error(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

  bool balanced() const { return opened_ == closed_; }
  std::string braces() const {
    return "its braces do not balance: " + with_thousands(opened_) +
           (opened_ == 1 ? " block opens" : " blocks open") + " and " + with_thousands(closed_) +
           (closed_ == 1 ? " closes" : " close");
  }

  // Binary data, or text another program has rewritten, is refused before
  // its lines are read. Image paths have their own, more precise reasons.
  bool text_check() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = lines_[i].text;
      if (line.find('\0') != std::string_view::npos) {
        return set_error("it is not a text file: " + line_number(i) + " holds a zero byte");
      }
      if (line.starts_with(apth_prefix_)) continue;
      if (!is_utf8(line)) {
        return set_error("it is not a text file: " + line_number(i) +
                         " holds bytes that are not UTF-8");
      }
      if (line.ends_with('\r') && first_control_char(line.substr(0, line.size() - 1)) < 0) {
        return set_error("its lines end in CR LF (another program has rewritten it); Velmora "
                         "writes LF alone");
      }
      if (int c = first_control_char(line); c >= 0) {
        return set_error("it is not a text file: " + line_number(i) + " holds a control character (" +
                         control_char_name(c) + ")");
      }
    }
    return true;
  }

  // True when there is a line to read; otherwise the file is cut off.
  bool at_line() {
    if (pos_ < lines_.size()) return true;
    return set_error(cut_off());
  }
  std::string cut_off() const {
    return "it is cut off: it ends after " + line_number(lines_.size() - 1) +
           ", before the end of the preset";
  }

  // Takes the next line if it is `want`; otherwise says why not by `role`.
  bool take(std::string_view want, Role role) {
    if (!at_line()) return false;
    const Line& line = lines_[pos_];
    if (line.complete && line.text == want) {
      ++pos_;
      return true;
    }
    if (!line.complete && want.starts_with(line.text)) return set_error(cut_off());
    return mismatch(want, role);
  }

  bool mismatch(std::string_view want, Role role) {
    const std::string found = shown_line(lines_[pos_].text);
    const std::string where = line_number(pos_);
    switch (role) {
      case Role::header:
        return set_error("its header is not as Velmora writes it: " + where + " is " + found +
                         " where " + quoted_display_text(want) + " belongs");
      case Role::kind:
        return set_error("it is a shader of another kind: Velmora opens only the texture-map "
                         "shaders it writes (" + where + " is " + found + " where " +
                         quoted_display_text(want) + " belongs)");
      case Role::body:
        break;
    }
    if (!balanced()) return set_error(braces());
    return set_error(where + " is not as Velmora writes it: it is " + found + " where " +
                     quoted_display_text(want) + " belongs");
  }

  bool fragment(const std::vector<std::string_view>& lines, Role role) {
    for (std::string_view want : lines) {
      if (!take(want, role)) return false;
    }
    return true;
  }

  bool header() {
    if (!at_line()) return false;
    const std::string_view first = lines_[0].text;
    if (first != start_lines_[0] && (lines_[0].complete || !start_lines_[0].starts_with(first))) {
      return set_error("it is not a Carrara preset: it begins with " + shown_line(first) +
                       ", not " + quoted_display_text(start_lines_[0]));
    }
    if (lines_.size() > 1 && lines_[1].complete && lines_[1].text != start_lines_[1] &&
        lines_[1].text.starts_with("kind ")) {
      return set_error("it is a Carrara preset of another kind (" + shown_line(lines_[1].text) +
                       "), not a shader");
    }
    // "shdr {", "scmp {" and "WfSt 0" say that a compound of channels follows.
    const std::size_t kind_from = start_lines_.size() - 3;
    for (std::size_t i = 0; i < start_lines_.size(); ++i) {
      if (!take(start_lines_[i], i < kind_from ? Role::header : Role::kind)) return false;
    }
    return true;
  }

  bool channel(std::size_t index) {
    const std::string_view line = lines_[pos_].text;
    const std::string_view tag = lines_[pos_].complete ? opened_tag(line) : std::string_view{};
    if (index == max_images && !tag.empty()) {
      return set_error("it holds more than " + std::to_string(max_images) + " channels: " +
                       line_number(pos_) + " opens another one (" + shown_line(line) +
                       "), and no channel tag is left for it");
    }
    const std::string want = index < max_images ? channel_line(channels[index])
                                                : std::string(shader_end_lines_.front());
    if (!tag.empty() && index < max_images && tag != channels[index] &&
        std::find(channels.begin(), channels.end(), tag) != channels.end()) {
      return set_error("its channel tags are out of order: " + line_number(pos_) + " opens " +
                       shown_line(tag) + " where channel " + std::to_string(index + 1) +
                       " must be " + quoted_display_text(channels[index]));
    }
    if (!take(want, Role::body)) return false;
    // "shdr {" and "smap 2" say the channel is a texture map; "TMap {" that
    // it holds one.
    for (std::size_t i = 0; i < channel_start_lines_.size(); ++i) {
      if (!take(channel_start_lines_[i], i < 2 ? Role::kind : Role::body)) return false;
    }
    if (!take(texture_start_lines_.front(), Role::kind)) return false;
    if (!image(index)) return false;
    if (!take(rpth_line_, Role::body)) return false;
    if (!format(index)) return false;
    return fragment(texture_end_lines_, Role::body) && fragment(channel_end_lines_, Role::body);
  }

  // The Apth line: the image's folder and name.
  bool image(std::size_t index) {
    if (!at_line()) return false;
    const Line& line = lines_[pos_];
    const std::string_view prefix = apth_prefix_;
    if (!line.text.starts_with(prefix) && !(!line.complete && prefix.starts_with(line.text))) {
      return mismatch(std::string(prefix) + "…\"", Role::body);
    }
    if (!line.complete) return set_error(cut_off());
    if (line.text.size() < prefix.size() + 1 || !line.text.ends_with('"')) {
      return set_error("the image path on " + line_number(pos_) + " has no closing quote");
    }
    const std::string_view path =
        line.text.substr(prefix.size(), line.text.size() - prefix.size() - 1);
    if (int c = first_control_char(path); c >= 0) {
      return set_error("the image path on " + line_number(pos_) + " holds a control character (" +
                       control_char_name(c) + ")");
    }
    if (!is_utf8(path)) {
      return set_error("the image path on " + line_number(pos_) +
                       " holds bytes that are not UTF-8: " + quoted_display_text(path));
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size()) {
      return set_error("the image path on " + line_number(pos_) + ", " + quoted_display_text(path) +
                       ", names no file in a folder");
    }
    // "/a.png" is an image in the root; the writer's own is "//a.png".
    const std::string_view folder = slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
    // The writer writes the listed folder, which is always whole, on one
    // system or another; a relative one would be read against wherever the
    // program happens to run.
    if (text::root_of(folder).empty()) {
      return set_error("the image path on " + line_number(pos_) + ", " + quoted_display_text(path) +
                       ", is not a full path");
    }
    if (index == 0) {
      preset_.folder = std::string(folder);
    } else if (folder != preset_.folder) {
      return set_error("its images are in more than one folder: " +
                       quoted_display_text(preset_.folder) + " and, on " + line_number(pos_) +
                       ", " + quoted_display_text(folder));
    }
    preset_.images.emplace_back(path.substr(slash + 1));
    ++pos_;
    return true;
  }

  // The Ffmt line: the format tag the image's name gives.
  bool format(std::size_t index) {
    const std::string& name = preset_.images[index];
    const std::string want = ffmt_line(format_tag(name));
    if (!at_line()) return false;
    const Line& line = lines_[pos_];
    if (line.complete && line.text != want && line.text.starts_with(ffmt_prefix_)) {
      return set_error("the format tag on " + line_number(pos_) + ", " +
                       shown_line(line.text.substr(ffmt_prefix_.size())) +
                       ", does not match the extension of " + quoted_display_text(name) +
                       ", which gives " + quoted_display_text(format_tag(name)));
    }
    return take(want, Role::body);
  }

  static std::string ffmt_line(std::string_view tag) { return template_line(texture_format3, tag); }

  std::vector<Line> lines_;
  std::size_t pos_ = 0;
  std::size_t opened_ = 0, closed_ = 0;
  Preset preset_;
  std::string error_;

  const std::vector<std::string_view> start_lines_ = lines_of(shader_start);
  const std::vector<std::string_view> channel_start_lines_ = lines_of(channel_start);
  const std::vector<std::string_view> texture_start_lines_ = lines_of(texture_start);
  const std::vector<std::string_view> texture_end_lines_ = lines_of(texture_end);
  const std::vector<std::string_view> channel_end_lines_ = lines_of(channel_end);
  const std::vector<std::string_view> shader_end_lines_ = lines_of(shader_end);
  // texture_format1 and 3 up to their value; texture_format2 as written.
  const std::string_view apth_prefix_ = template_prefix(texture_format1);
  const std::string_view ffmt_prefix_ = template_prefix(texture_format3);
  const std::string rpth_line_ = template_line(texture_format2, relative_path_value);
};

}  // namespace

PresetResult parse_preset(std::string_view text) { return Parser(text).run(); }

}  // namespace velmora
