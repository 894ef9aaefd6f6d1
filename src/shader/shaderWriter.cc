#include "shader/shaderWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/folderReader.h"
#include "platform/outputFile.h"
#include "platform/system.h"
#include "shader/displayText.h"
#include "shader/shaderTemplates.h"
#include "text/asciiCase.h"

namespace velmora {
namespace {

constexpr std::size_t max_file_name = 255;
constexpr std::size_t max_suffix_length = 4;  // "-999"

WriteFault write_fault = nullptr;
SyncFault sync_fault = nullptr;

// The user's message for a failure to write in `folder`.
std::string write_error(int err, const std::string& folder) {
  std::string where = quoted_display_text(platform::shown_path(folder));
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "The output folder " + where +
             " does not exist. Create it, then press Generate again.";
    case EACCES:
    case EPERM:
      return "No permission to write in the output folder " + where + ".";
    case EROFS:
      return "The output folder " + where + " is on a read-only disk.";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "The disk is full: the shader could not be written to " + where + ".";
    case EFBIG:
      return "The shader file would be larger than this system allows in " + where + ".";
    case ENAMETOOLONG:
      return "The shader name is too long for a file name.";
    case platform::file_changed:
      return "Another program removed or changed the shader's temporary file in " + where +
             " while it was written; nothing was saved. Press Generate again.";
    default:
      return "The shader could not be written to " + where + ": " + platform::error_text(err) + ".";
  }
}

// Creates an empty hidden file in `folder` that Carrara's browser will not
// list (it starts with "." and does not end in ".cbr"). On failure nothing is
// left behind.
int create_temp_file(const std::string& folder, std::string& temp_path,
                     platform::FileIdentity& id) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = folder + ".velmora-" + std::to_string(platform::process_id()) + "-" +
                std::to_string(attempt) + ".tmp";
    int err = platform::create_new_file(temp_path, id);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

int injected_sync_fault(const std::string& path) {
  return sync_fault != nullptr ? sync_fault(path) : 0;
}

// Flushes the finished temporary file, after checking that it is still the
// file created as `id` and holds all `size` bytes written: a file removed and
// made anew by a later fragment would otherwise be published cut short.
int sync_temp_file(const std::string& path, const platform::FileIdentity& id, std::size_t size) {
  if (int err = injected_sync_fault(path)) return err;
  return platform::flush_checked(path, id, size);
}

int sync_folder(const std::string& folder) {
  if (int err = injected_sync_fault(folder)) return err;
  return platform::flush_folder(folder);
}

// Publishes the finished temporary file under `base` + ".cbr", or under
// `base` + "-N.cbr" when that is taken, never replacing a file. On success
// the temporary name is gone and `published` holds the final path.
int publish(const std::string& temp_path, const std::string& base, std::string& published) {
  for (int n = 1; n <= max_name_suffix; ++n) {
    published = base + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(preset_extension);
    int err = platform::publish_file(temp_path, published);
    if (err != EEXIST) return err;
  }
  return EEXIST;
}

// The four bytes of `s` from `at` as one number, the same on every machine.
constexpr std::uint32_t four_bytes(std::string_view s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// Every four bytes that occur in image_file_extensions, sorted: the test of a
// long name is then a few compares instead of a search of the text, which
// counts when a folder holds a million names.
constexpr auto extension_quads = [] {
  std::array<std::uint32_t, image_file_extensions.size() - 3> quads{};
  for (std::size_t i = 0; i < quads.size(); ++i) quads[i] = four_bytes(image_file_extensions, i);
  std::sort(quads.begin(), quads.end());
  return quads;
}();

}  // namespace

bool is_image_file_name(std::string_view name) {
  if (name.size() > 4) {
    return std::binary_search(extension_quads.begin(), extension_quads.end(),
                              four_bytes(name, name.size() - 4));
  }
  return !name.empty() && image_file_extensions.find(name) != std::string_view::npos;
}

bool is_image_file_name_any_case(std::string_view name) {
  // At most four bytes: held in place by the string's own buffer.
  std::string tail(name.substr(name.size() - std::min<std::size_t>(name.size(), 4)));
  for (char& c : tail) c = text::ascii_lower(c);
  return is_image_file_name(tail);
}

std::vector<std::string> find_image_files(const std::string& imageDir) {
  return platform::list_regular_files(imageDir, is_image_file_name);
}

std::string output_directory() {
  return platform::presets_base_folder() + std::string(output_folder());
}

std::string preset_file_name(std::string_view shader_name, std::time_t when) {
  const std::tm local = platform::local_time(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
  return std::string(shader_name) + stamp + std::string(preset_extension);
}

std::string create_shader_fullname(std::string_view shader_name, std::time_t when) {
  return output_directory() + preset_file_name(shader_name, when);
}

std::string create_shader_fullname(std::string_view shader_name) {
  return create_shader_fullname(shader_name, std::time(nullptr));
}

int write2OutputFile(std::string_view fragment, const std::string& path) {
  if (fragment.empty()) return 0;
  platform::AppendFile file;
  if (int err = file.open(path)) return err;
  int err = write_fault != nullptr ? write_fault(fragment) : 0;
  if (err == 0) err = file.write(fragment);
  int close_err = file.close();
  return err != 0 ? err : close_err;
}

std::string check_shader_name(std::string_view shader_name) {
  if (shader_name.empty()) return "Enter a shader name.";
  if (shader_name == "." || shader_name == "..") {
    return "The shader name " + quoted_display_text(shader_name) +
           " cannot be used as a file name.";
  }
  if (shader_name.find('/') != std::string_view::npos) {
    return "The shader name may not contain \"/\".";
  }
  if (int c = first_control_char(shader_name); c >= 0) {
    return "The shader name may not contain a control character (" + control_char_name(c) + ").";
  }
  if (std::string problem = platform::file_name_problem(shader_name); !problem.empty()) {
    return problem;
  }
  if (!platform::name_fits_preset(shader_name)) {
    return "The shader name " + quoted_display_text(shader_name) +
           " is not valid Unicode and cannot be a file name here.";
  }
  constexpr std::size_t room =
      max_file_name - stamp_length - max_suffix_length - preset_extension.size();
  if (shader_name.size() > room) {
    return "The shader name is too long: at most " + std::to_string(room) +
           " bytes fit in a file name.";
  }
  return "";
}

std::string image_path_problem(std::string_view path) {
  if (int c = first_control_char(path); c >= 0) {
    return "The image " + quoted_display_text(platform::shown_path(path)) +
           " holds a control character (" + control_char_name(c) +
           ") that a shader file cannot hold. Rename it";
  }
  if (!platform::name_fits_preset(path)) {
    return "The image " + quoted_display_text(platform::shown_path(path)) +
           " has a name that is not valid Unicode, which a shader file cannot hold. Rename it";
  }
  return "";
}

std::string image_path(std::string_view folder, std::string_view file_name) {
  std::string path;
  path.reserve(folder.size() + 1 + file_name.size());
  return path.append(folder).append("/").append(file_name);
}

ShaderResult create_shader_in(std::string_view output_dir, std::string_view shader,
                              const std::vector<std::string>& texture_files,
                              std::string_view texture_path, std::time_t when,
                              PendingTempFile* pending) {
  ShaderResult result;
  if (result.error = check_shader_name(shader); !result.error.empty()) return result;
  if (texture_files.size() > max_images) {
    result.error = "A shader holds at most " + std::to_string(max_images) + " images.";
    return result;
  }
  std::vector<std::string> image_paths;
  image_paths.reserve(texture_files.size());
  for (const std::string& file : texture_files) {
    std::string path = image_path(texture_path, file);
    if (std::string problem = image_path_problem(path); !problem.empty()) {
      result.error = problem + "; nothing was written.";
      return result;
    }
    image_paths.push_back(std::move(path));
  }

  std::string folder(output_dir);
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string fullname = folder + preset_file_name(shader, when);
  std::string base = fullname.substr(0, fullname.size() - preset_extension.size());

  std::string temp_path;
  platform::FileIdentity temp_id;
  if (int err = create_temp_file(folder, temp_path, temp_id)) {
    result.error = write_error(err, folder);
    result.folder_missing = err == ENOENT || err == ENOTDIR;
    return result;
  }
  if (pending != nullptr) pending->set(temp_path);
  int err = 0;
  std::size_t written = 0;
  auto put = [&](std::string_view fragment) {
    if (err == 0) err = write2OutputFile(fragment, temp_path);
    if (err == 0) written += fragment.size();
  };
  put(shader_start);
  for (std::size_t i = 0; i < texture_files.size(); ++i) {
    put(format_fragment(channel_format, channels[i]) + "{\n");
    put(channel_start);
    put(texture_start);
    put(format_fragment(texture_format1, image_paths[i]));
    put(format_fragment(texture_format2, relative_path_value));
    put(format_fragment(texture_format3, format_tag(texture_files[i])));
    put(texture_end);
    put(channel_end);
  }
  put(shader_end);
  if (err == 0) err = sync_temp_file(temp_path, temp_id, written);
  if (err == 0) err = publish(temp_path, base, result.path);
  if (err != 0) {
    // The name is ours (it holds our pid) even when a later fragment made
    // the file anew.
    platform::remove_file(temp_path);
  }
  if (pending != nullptr) pending->set("");
  if (err != 0) {
    result.path.clear();
    result.error = write_error(err, folder);
    return result;
  }
  // The new name survives a power cut only once the folder is on the disk.
  // The preset itself is complete, so it stays.
  if (int sync_err = sync_folder(folder)) {
    result.warning = "The shader was saved as " + quoted_display_text(platform::shown_path(result.path)) +
                     ", but the folder " + quoted_display_text(platform::shown_path(folder)) +
                     " could not be flushed to the disk, so the preset may not survive a power "
                     "cut: " + platform::error_text(sync_err) + ".";
  }
  return result;
}

void set_write_fault_for_testing(WriteFault fault) { write_fault = fault; }

void set_sync_fault_for_testing(SyncFault fault) { sync_fault = fault; }

ShaderResult create_shader(std::string_view shader, const std::vector<std::string>& texture_files,
                           std::string_view texture_path, std::time_t when) {
  return create_shader_in(output_directory(), shader, texture_files, texture_path, when);
}

ShaderResult create_shader(std::string_view shader, const std::vector<std::string>& texture_files,
                           std::string_view texture_path) {
  return create_shader(shader, texture_files, texture_path, std::time(nullptr));
}

}  // namespace velmora
