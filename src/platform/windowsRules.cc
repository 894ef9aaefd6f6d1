#include "platform/windowsRules.h"

#include <array>

#include "text/asciiCase.h"
#include "text/pathText.h"

namespace velmora::platform {
namespace {

bool is_device_name(std::string_view stem) {
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string up;
  for (char c : stem) up += text::ascii_upper(c);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (up == device) return true;
  }
  return up.size() == 4 && (up.starts_with("COM") || up.starts_with("LPT")) && up[3] >= '1' &&
         up[3] <= '9';
}

bool has_drive(std::string_view t) {
  const char letter = text::ascii_upper(t.empty() ? '\0' : t[0]);
  return t.size() >= 2 && t[1] == ':' && letter >= 'A' && letter <= 'Z';
}

// "C:" of "C:/x", or "//server/share" of a UNC path; "" if neither: what
// "/x" is taken from.
std::string_view root_of(std::string_view path) {
  if (has_drive(path)) return path.substr(0, 2);
  return path.starts_with("//") ? text::root_of(path) : std::string_view();
}

// Nothing to join leaves `base` as it is: "~/" is the home folder.
std::string joined(std::string_view base, std::string_view rest) {
  return rest.empty() ? std::string(base) : text::joined(base, rest);
}

}  // namespace

std::string windows_name_problem(std::string_view name) {
  if (name.empty()) return "";
  for (char c : name) {
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      return "Windows does not allow the characters < > : \" / \\ | ? * in a file name.";
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    return "Windows does not allow a file name to end in a dot or a space.";
  }
  if (is_device_name(name.substr(0, name.find('.')))) {
    return "Windows keeps the name \"" + std::string(name.substr(0, name.find('.'))) +
           "\" for a device; choose another shader name.";
  }
  return "";
}

namespace {

// What Windows does to the end of a path it is given: a last segment loses
// its trailing dots and spaces. The folder then listed is that trimmed one,
// while an image path formed from the untrimmed text would name another.
std::string trimmed_as_windows_opens(std::string path) {
  if (path.starts_with("//?/")) return path;  // taken literally by Windows
  const std::size_t slash = path.rfind('/');
  const std::size_t floor = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view last = std::string_view(path).substr(floor);
  if (last == "." || last == "..") return path;
  const std::size_t keep = path.find_last_not_of(" .");
  path.resize(keep == std::string::npos || keep < floor ? floor : keep + 1);
  return path;
}

std::string absolute_text(std::string_view typed, std::string_view home, std::string_view cwd) {
  std::string text(typed);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (text.empty()) return text;
  if (text == "~" || text.starts_with("~/")) {
    if (home.empty()) return text;
    if (text == "~") return std::string(home);
    return joined(velmora::text::without_trailing_separator(home), text.substr(2));
  }
  if (text.starts_with("//")) return text;
  if (has_drive(text)) {
    if (text.size() >= 3 && text[2] == '/') return text;
    // "D:x": relative to the working folder of that drive.
    std::string_view rest = std::string_view(text).substr(2);
    if (has_drive(cwd) &&
        velmora::text::ascii_upper(cwd[0]) == velmora::text::ascii_upper(text[0])) {
      return joined(cwd, rest);
    }
    return joined(text.substr(0, 2) + "/", rest);
  }
  if (cwd.empty()) return text;
  if (text.front() == '/') return std::string(root_of(cwd)) + text;
  return joined(cwd, text);
}

}  // namespace

std::string windows_folder_text(std::string_view typed, std::string_view home,
                                std::string_view cwd) {
  // Explorer's "Copy as path" quotes the path; no Windows name holds a quote.
  if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
    typed = typed.substr(1, typed.size() - 2);
  }
  return trimmed_as_windows_opens(absolute_text(typed, home, cwd));
}

std::u16string windows_long_path(std::u16string_view path) {
  constexpr std::size_t short_enough = 248;  // MAX_PATH less room for an 8.3 name
  if (path.size() < short_enough || path.starts_with(u"\\\\?\\")) return std::u16string(path);
  if (path.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + std::u16string(path.substr(2));
  return u"\\\\?\\" + std::u16string(path);
}

namespace {

void append_quoted(std::string& line, std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are read in pairs, and the quote itself
    // needs one more.
    line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  // Before the closing quote, too, they are read in pairs.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& argv) {
  std::string line;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i == 0) {
      const bool spaced = argv[0].find_first_of(" \t") != std::string::npos || argv[0].empty();
      line += spaced ? '"' + argv[0] + '"' : argv[0];
      continue;
    }
    line += ' ';
    append_quoted(line, argv[i]);
  }
  return line;
}

}  // namespace velmora::platform
