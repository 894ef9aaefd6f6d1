// Settings to and from JSON: what encode and decode make of each field.
#include <nlohmann/json.hpp>

#include <cctype>
#include <limits>

#include "settings/settings.h"

namespace velmora::settings {
namespace {

using nlohmann::json;

// Deeper than this is nobody's settings file; kept out of memory at once.
constexpr int max_depth = 8;

// nlohmann-json's dump throws type_error on bytes that are not valid UTF-8; dumping a string made
// of the name tests exactly that.
bool valid_utf8(const std::string& name) {
  try {
    (void)json(name).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// A name dump would reject becomes two lowercase hex digits per byte, high nibble first. For
// example, "/\xff" becomes {"bytes": "2fff"}.
json name_value(const std::string& name) {
  if (valid_utf8(name)) return name;
  static constexpr char hex[] = "0123456789abcdef";
  std::string digits;
  for (unsigned char c : name) {
    digits += hex[c >> 4];
    digits += hex[c & 15];
  }
  return json{{"bytes", digits}};
}

// Both letter cases are accepted; -1 marks a character that is no hex digit.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether `name` is an absolute folder ("/...", "C:/...", "//server/...")
// with no "." or ".." part: a hand-edited relative one would put presets
// wherever Velmora happens to be started.
bool is_plain_absolute(const std::string& name) {
  // A drive needs a letter, a colon and a slash, so "C:" or "C:x" alone count as relative.
  const bool drive = name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     name[1] == ':' && name[2] == '/';
  // The caller has already rejected an empty name, so front() has a character to read.
  if (!drive && name.front() != '/') return false;
  std::size_t start = drive ? 3 : 1;
  // The `<=` also checks the part after the last slash. For "/a/..": part "a", then ".." from 3 to
  // the end, so it returns false. Empty parts, as in "//server", are allowed.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part(name.data() + start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The folder a value holds; nothing for any other value, for a name that no
// file system has (empty, or with a NUL byte), and for one that is not
// plainly absolute.
std::optional<std::string> name_of(const json& value) {
  std::string name;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_object() && value.size() == 1 && value.contains("bytes") &&
             value["bytes"].is_string()) {
    const std::string& digits = value["bytes"].get_ref<const std::string&>();
    // Each pair of digits gives one byte: "2f61" gives 0x2f, 0x61, that is "/a". An odd count or a
    // non-digit rejects the whole name.
    if (digits.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      const int high = hex_digit(digits[i]), low = hex_digit(digits[i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      name += static_cast<char>(high * 16 + low);
    }
  } else {
    return std::nullopt;
  }
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  if (!is_plain_absolute(name)) return std::nullopt;
  return name;
}

// Floats fail is_number_integer. For example, 3000000000 parses as unsigned and is above the int
// maximum, so it gives nullopt, while -5 takes the signed branch.
std::optional<int> int_of(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // Negative numbers parse as signed, the rest as unsigned: compare both.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  const auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(v);
}

std::optional<Geometry> geometry_of(const json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto w = int_of(value, "width"), h = int_of(value, "height");
  const auto x = int_of(value, "x"), y = int_of(value, "y");
  // Any missing or out-of-range field drops the whole geometry, as does a width or height of 0 or
  // less.
  if (!w || !h || !x || !y || *w <= 0 || *h <= 0) return std::nullopt;
  return Geometry{*w, *h, *x, *y};
}

Settings settings_of(const json& object) {
  Settings s;
  if (const auto it = object.find("last_folder"); it != object.end()) {
    // A last_folder of the wrong type, or one that is not plainly absolute, reads as "" rather
    // than keeping a default.
    s.last_folder = name_of(*it).value_or("");
  }
  if (const auto it = object.find("recent_folders"); it != object.end() && it->is_array()) {
    // Oldest last: remembering them in reverse keeps the order and the rules.
    std::vector<std::string> names;
    for (const json& value : *it) {
      if (auto name = name_of(value)) names.push_back(std::move(*name));
    }
    // A separate Settings is used so that remember_folder's change to last_folder does not touch
    // `s`. For example, ["/a","/b","/a"] is remembered as /a, /b, /a and gives [/a, /b]. Of more
    // than ten names, the first ten distinct ones are kept.
    Settings recent;
    for (auto name = names.rbegin(); name != names.rend(); ++name) remember_folder(recent, *name);
    s.recent_folders = std::move(recent.recent_folders);
  }
  if (const auto it = object.find("sort_by_name"); it != object.end() && it->is_boolean()) {
    s.sort_by_name = it->get<bool>();
  }
  if (const auto it = object.find("any_case"); it != object.end() && it->is_boolean()) {
    s.any_case = it->get<bool>();
  }
  // A "window" value that is present but invalid leaves geometry empty, the same as no "window"
  // key at all.
  if (const auto it = object.find("window"); it != object.end()) s.geometry = geometry_of(*it);
  if (const auto it = object.find("output_folder"); it != object.end()) {
    s.output_folder = name_of(*it).value_or("");
  }
  return s;
}

Loaded defaults_because(const std::string& name, const std::string& why) {
  return {Settings{}, name + ": " + why + "; the default settings are used"};
}

}  // namespace

// nlohmann::json keeps object keys in a std::map, so the dump lists them alphabetically, whatever
// order they are set in.
std::string encode(const Settings& s) {
  json object = json::object();
  object["version"] = file_version;
  // An empty name is written as "", which name_of reads back as nothing, so it returns as ""
  // again.
  object["last_folder"] = name_value(s.last_folder);
  json recent = json::array();
  for (const std::string& folder : s.recent_folders) recent.push_back(name_value(folder));
  object["recent_folders"] = std::move(recent);
  object["sort_by_name"] = s.sort_by_name;
  if (s.any_case) object["any_case"] = true;
  if (s.geometry) {
    object["window"] = {{"width", s.geometry->width},
                        {"height", s.geometry->height},
                        {"x", s.geometry->x},
                        {"y", s.geometry->y}};
  }
  object["output_folder"] = name_value(s.output_folder);
  // Every name has gone through name_value, so dump meets no invalid UTF-8 and cannot throw.
  return object.dump(2) + "\n";
}

Loaded decode(std::string_view bytes, const std::string& name) {
  if (bytes.empty()) return defaults_because(name, "the file is empty");
  // Returning false for values nested deeper than max_depth discards them while parsing, rather
  // than building them.
  const json::parser_callback_t shallow = [](int depth, json::parse_event_t, json&) {
    return depth <= max_depth;
  };
  // With allow_exceptions false, malformed input yields a discarded value instead of throwing.
  const json object = json::parse(bytes, shallow, /*allow_exceptions=*/false);
  if (object.is_discarded()) return defaults_because(name, "the file is not valid JSON");
  if (!object.is_object()) return defaults_because(name, "the file holds no JSON object");
  const auto version = object.find("version");
  if (version == object.end()) return defaults_because(name, "the file has no version");
  // 1.0 is a float in nlohmann-json, so it counts as no number here.
  if (!version->is_number_integer()) return defaults_because(name, "its version is no number");
  // For example, version 2 gives "the file has version 2, not 1"; dump() prints the stored number
  // as written.
  if (*version != file_version) {
    return defaults_because(name, "the file has version " + version->dump() + ", not " +
                                      std::to_string(file_version));
  }
  return {settings_of(object), ""};
}

void remember_folder(Settings& settings, const std::string& folder) {
  if (folder.empty()) return;
  settings.last_folder = folder;
  auto& recent = settings.recent_folders;
  // erase drops every copy of the folder before it is put first, so the list keeps no repeats.
  // With ten folders and a new one, the list reaches eleven and resize drops the oldest.
  std::erase(recent, folder);
  recent.insert(recent.begin(), folder);
  if (recent.size() > max_recent_folders) recent.resize(max_recent_folders);
}

}  // namespace velmora::settings
