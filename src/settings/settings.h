// What Velmora remembers between runs, and the file that keeps it: JSON
// (nlohmann-json), at platform::settings_file(). No Tk here.
//
// The file is an object, {"version": 1, ...}. Paths in it are file names as
// the platform layer carries them (UTF-8 bytes, forward slashes). A name that
// is valid UTF-8 is stored as a JSON string. A name that is not (any bytes
// are a name on Linux; a lone surrogate on Windows) has no JSON string, so
// it is stored as an object {"bytes": "<hex of every byte>"}: it survives
// exactly, and a plain string always means exactly its own bytes.
//
// A file that cannot be used gives the defaults and one line for standard
// error; a field of the wrong type is passed over alone, keeping the rest.
#ifndef VELMORA_SETTINGS_SETTINGS_H_
#define VELMORA_SETTINGS_SETTINGS_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::settings {

inline constexpr int file_version = 1;
inline constexpr std::size_t max_recent_folders = 10;
// A settings file is a few kilobytes; past this it is someone else's file.
inline constexpr std::size_t max_file_size = 1 << 20;

// The window's size and place on the screen, in pixels. Width and height
// are above 0; x and y may be negative (a screen left of the main one).
struct Geometry {
  int width = 0, height = 0, x = 0, y = 0;
  bool operator==(const Geometry&) const = default;
};

struct Settings {
  std::string last_folder;                  // "" = none yet
  std::vector<std::string> recent_folders;  // newest first, no repeats, <= 10
  bool sort_by_name = false;
  // "Any case"; written only when on, so a file of the defaults stays as it was.
  bool any_case = false;
  std::optional<Geometry> geometry;
  std::string output_folder;  // "" = Carrara's default folder
  // The caller saves only when what it holds differs from what it loaded.
  bool operator==(const Settings&) const = default;
};

struct Loaded {
  Settings settings;
  std::string problem;  // "" or one line (no newline) for standard error
};

// The settings in the file at `path`. A missing file gives the defaults and
// no problem. An empty, unreadable, damaged or oversized file, one that holds
// no object or another version, or a folder in its place gives the defaults
// and a problem naming `path` and what is wrong.
Loaded load(const std::string& path);

// The same for the bytes of a file; `name` is what the problem calls it.
Loaded decode(std::string_view bytes, const std::string& name);

// The bytes save() writes for `settings`: the JSON object, ending in a
// newline. Never fails.
std::string encode(const Settings& settings);

// Writes `settings` to `path` crash-safely: a temporary file in the same
// folder (unique to this process and call), flushed to the disk, then
// renamed over `path` in one step, so a reader and a crash see the old file
// or the new one. Missing parent folders are made (platform::make_folders).
// When two processes save at once, the last rename wins and the file stays
// whole. Returns "" or one line for standard error; the temporary file is
// removed on failure.
std::string save(const std::string& path, const Settings& settings);

// `folder` was listed: it becomes the last folder and the first of the
// recent ones, moved up if it was there (names compared as bytes), the
// oldest dropped past 10. "" changes nothing.
void remember_folder(Settings& settings, const std::string& folder);

// Drops the recent folders for which `exists` is false, keeping the order.
// The window calls it just before a save, so that folders shown greyed are
// gone from the next file; platform::is_folder when `exists` is empty.
void drop_missing_folders(Settings& settings,
                          const std::function<bool(const std::string&)>& exists = {});

}  // namespace velmora::settings

#endif  // VELMORA_SETTINGS_SETTINGS_H_
