// The settings file itself: reading it with a cap, writing it crash-safely.
#include <atomic>
#include <cerrno>
#include <functional>

#include "platform/desktop.h"
#include "platform/outputFile.h"
#include "platform/readFile.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "text/pathText.h"

namespace velmora::settings {
namespace {

// A name no other process and no other call of this one uses.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned long> count{0};
  return text::joined(text::parent_folder(path),
                      "." + text::last_part(path) + "." + std::to_string(platform::process_id()) +
                          "-" + std::to_string(++count) + ".tmp");
}

std::string failed(const std::string& path, const std::string& what, int err) {
  return path + ": " + what + ": " +
         (err == platform::file_changed ? "the file was changed by someone else"
                                        : platform::error_text(err));
}

// The steps of writing `bytes` to the new file `temp`; 0 or an errno value.
int write_new(const std::string& temp, const std::string& bytes) {
  platform::FileIdentity identity;
  if (int err = platform::create_new_file(temp, identity); err != 0) return err;
  platform::AppendFile out;
  int err = out.open(temp);
  if (err == 0) err = out.write(bytes);
  if (int closed = out.close(); err == 0) err = closed;
  if (err == 0) err = platform::flush_checked(temp, identity, bytes.size());
  return err;
}

}  // namespace

Loaded load(const std::string& path) {
  platform::ReadFile file;
  if (int err = file.open(path); err != 0) {
    if (err == ENOENT) return {};
    // Windows refuses to open a folder as a file at all.
    if (platform::is_folder(path)) {
      return {Settings{}, path + ": this is no file; the default settings are used"};
    }
    return {Settings{}, failed(path, "cannot read the settings", err) +
                            "; the default settings are used"};
  }
  if (!file.regular()) {
    return {Settings{}, path + ": this is no file; the default settings are used"};
  }
  // One byte more than allowed tells a file that is too large, however it
  // grew since open().
  std::string bytes(max_file_size + 1, '\0');
  bytes.resize(file.read_at(0, bytes.data(), bytes.size()));
  if (bytes.size() > max_file_size) {
    return {Settings{}, path + ": the file is larger than " +
                            std::to_string(max_file_size >> 20) +
                            " MB; the default settings are used"};
  }
  return decode(bytes, path);
}

std::string save(const std::string& path, const Settings& settings) {
  const std::string folder = text::parent_folder(path);
  if (folder.empty()) return path + ": no folder to save the settings in";
  if (const platform::FolderResult made = platform::make_folders(folder); made.error != 0) {
    return failed(made.part, "cannot make the settings folder", made.error);
  }
  const std::string temp = temporary_name(path);
  int err = write_new(temp, encode(settings));
  if (err == 0) err = platform::replace_file(temp, path);
  if (err != 0) {
    platform::remove_file(temp);
    return failed(path, "cannot save the settings", err);
  }
  // The new name must survive a power cut too; the data already does.
  platform::flush_folder(folder);
  return "";
}

void drop_missing_folders(Settings& settings,
                          const std::function<bool(const std::string&)>& exists) {
  std::function<bool(const std::string&)> is_there = exists;
  if (!is_there) is_there = platform::is_folder;
  std::erase_if(settings.recent_folders, [&](const std::string& f) { return !is_there(f); });
}

}  // namespace velmora::settings
