// Reading a preset file from disk, and the shader name its file name carries.
#include "shader/presetReader.h"

#include <algorithm>
#include <cerrno>

#include "platform/readFile.h"
#include "platform/system.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"

namespace velmora {
namespace {

// The path is shown quoted, in the system's slashes, and the reason ends the sentence with a full
// stop.
std::string cannot_open(const std::string& path, std::string_view why) {
  return "Cannot open " + quoted_display_text(platform::shown_path(path)) + ": " +
         std::string(why) + ".";
}

// True for an empty view, so callers check lengths before relying on it.
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when `s` ends in create_shader's time stamp.
bool ends_in_stamp(std::string_view s) {
  // A stamp is a dash, eight digits, a dash and six digits at the very end, as in
  // "-20261216-125614".
  if (s.size() < stamp_length) return false;
  const std::string_view tail = s.substr(s.size() - stamp_length);
  return tail[0] == '-' && tail[9] == '-' && all_digits(tail.substr(1, 8)) &&
         all_digits(tail.substr(10, 6));
}

}  // namespace

// Refusals come before any read: open errors, then anything not a regular file, then size over the
// cap; only then is the text read and handed to parse_preset.
PresetResult read_preset_file(const std::string& path) {
  PresetResult result;
  platform::ReadFile file;
  // A nonzero result is an errno code; the common ones get plain reasons and the rest the system's
  // text.
  if (int err = file.open(path)) {
    switch (err) {
      case ENOENT:
        result.error = cannot_open(path, "there is no such file");
        break;
      case EACCES:
      case EPERM:
        result.error = cannot_open(path, "no permission to read it");
        break;
      case EISDIR:
        result.error = cannot_open(path, "it is a folder, not a preset");
        break;
      default:
        result.error = cannot_open(path, platform::error_text(err));
    }
    return result;
  }
  // A FIFO, terminal or device is refused before reading, since reading one could block or, like
  // /dev/zero, never end.
  if (!file.regular()) {
    result.error = cannot_open(path, platform::is_folder(path)
                                         ? "it is a folder, not a preset"
                                         : "it is not a file but a device, FIFO or socket");
    return result;
  }
  // A file of exactly max_preset_bytes is still read.
  if (file.size() > max_preset_bytes) {
    result.error = cannot_open(path, "at " + with_thousands(file.size()) +
                                         " bytes it is far larger than any preset Velmora writes");
    return result;
  }
  // One byte more than its size tells a file that grew since it was opened:
  // what is read of it then is no whole preset.
  const auto size = static_cast<std::size_t>(file.size());
  std::string text(size + 1, '\0');
  // The buffer shrinks to the bytes actually read; a file that shrank just gives shorter text to
  // parse_preset.
  text.resize(file.read_at(0, text.data(), text.size()));
  if (text.size() > size) {
    result.error = cannot_open(path, "it is growing: another program is writing it");
    return result;
  }
  result = parse_preset(text);
  // The parser's reason is wrapped with the path, as in "Cannot open "…broken.cbr": it is cut off:
  // …".
  if (!result.ok()) result.error = cannot_open(path, result.error);
  return result;
}

std::string shader_name_of_preset(std::string_view file_name) {
  std::string_view name = file_name;
  // The match is exact, so ".CBR" stays and then no stamp is found at the end either.
  if (name.ends_with(preset_extension)) name.remove_suffix(preset_extension.size());
  // The writer's suffix: "-N", 2 <= N <= max_name_suffix, without a leading 0.
  if (std::size_t dash = name.rfind('-'); dash != std::string_view::npos) {
    const std::string_view n = name.substr(dash + 1);
    int value = 0;
    // `value` stays 0 unless the part is one to three digits without a leading zero, so "-02" and
    // "-1000" fail the range test below.
    if (!n.empty() && n.size() <= 3 && n[0] != '0' && all_digits(n)) {
      for (char c : n) value = value * 10 + (c - '0');
    }
    // The suffix goes only when a stamp comes right before it, so the user's own "Oak-2" stays
    // whole.
    if (value >= 2 && value <= max_name_suffix && ends_in_stamp(name.substr(0, dash))) {
      name = name.substr(0, dash);
    }
  }
  // Only the last stamp is removed: "Oak-20261216-125614-20261217-080000" gives
  // "Oak-20261216-125614".
  if (ends_in_stamp(name)) name.remove_suffix(stamp_length);
  return std::string(name);
}

}  // namespace velmora
