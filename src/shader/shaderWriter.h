// Listing a folder's image files and writing one shader preset.
//
// Nothing here keeps state between calls (but for the testing hooks), throws,
// or talks to the user directly: failures come back as values whose text is
// meant for the window.
#ifndef VELMORA_SHADER_SHADERWRITER_H_
#define VELMORA_SHADER_SHADERWRITER_H_

#include <cstddef>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// The extensions that mark an image file, framed by colons. A name is an image
// when its last four bytes (all of it, if shorter) occur anywhere in this
// text, byte for byte and case-sensitively; so "a.tif" and a file named "png"
// count too.
inline constexpr std::string_view image_file_extensions =
    ":.tga:.vda:.icb:.vst:.psd:.png:.jpg:.jpeg:.gif:.cpt:.tiff:";

// True when `name` passes the image_file_extensions test above.
bool is_image_file_name(std::string_view name);
// The same test on the name's last four bytes (all of it, if shorter) with
// the ASCII letters among them in lower case: "a.JPG" and "c.Tga" pass.
bool is_image_file_name_any_case(std::string_view name);

// The names of the image files directly inside `imageDir`, in the order the
// directory yields them, as the bytes the directory gave. Only regular files
// count; a link counts by what it leads to. Never fails: a path that is
// missing, unreadable or not a directory gives an empty list, and an entry
// that vanishes while it is read is skipped. Opening a FIFO or device path
// does not wait, but reading a folder takes as long as its file system does:
// call it off the window's thread.
std::vector<std::string> find_image_files(const std::string& imageDir);

// A preset's file name is the shader name, "-YYYYMMDD-HHMMSS", and this.
inline constexpr std::string_view preset_extension = ".cbr";
// The length of that stamp.
inline constexpr std::size_t stamp_length = 16;
// When that name is taken, "-2", "-3", ... up to this go before the
// extension; the name check keeps room for the longest suffix.
inline constexpr int max_name_suffix = 999;

// The folder presets are written to: home directory plus the output_Path
// folder of this platform. Ends in "/".
std::string output_directory();

// The full path of the preset for `shader_name` at time `when`: the output
// folder, the name, "-YYYYMMDD-HHMMSS" in local time, and ".cbr".
std::string create_shader_fullname(std::string_view shader_name, std::time_t when);
// The file name alone: "Oak-20261216-125614.cbr".
std::string preset_file_name(std::string_view shader_name, std::time_t when);
std::string create_shader_fullname(std::string_view shader_name);

// Appends `fragment` to the file at `path`, creating it (mode 0666 less the
// umask) when there is none, and closes it again. An empty fragment neither
// writes nor creates anything. Refuses to follow a symlink at `path`.
// Returns 0, or the errno of the step that failed.
int write2OutputFile(std::string_view fragment, const std::string& path);

// Why `shader_name` cannot name a preset, or "" when it can. Refused: empty
// names, "." and "..", names holding "/", NUL or another control character,
// and names whose file name, with the longest "-N" suffix create_shader may
// add, would pass 255 bytes. Spaces are fine.
std::string check_shader_name(std::string_view shader_name);

// The outcome of create_shader. On success `path` is the preset written and
// `error` is empty; on failure `error` says, for the user, what went wrong and
// nothing new is left in the output folder. A success may carry a `warning`
// for the user: the preset is written, but something about it is not sure.
struct ShaderResult {
  std::string path;
  std::string error;
  std::string warning;
  // The output folder is not there: a part of its path is missing, or is
  // no folder.
  bool folder_missing = false;
  bool ok() const { return error.empty(); }
};

// The temporary file a create_shader_in on another thread has made and not
// yet published or removed, for a caller that stops waiting (a Quit on a
// disk that does not answer) and removes it itself. Removing it never
// touches a published preset: the name holds our pid and is never reused.
class PendingTempFile {
 public:
  void set(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }
  std::string get() {
    std::lock_guard lock(mutex_);
    return path_;
  }

 private:
  std::mutex mutex_;
  std::string path_;
};

// The path of image `file_name` in `folder`, as a preset names it: the
// folder, "/" and the name, byte for byte.
std::string image_path(std::string_view folder, std::string_view file_name);

// Why the image at `path` (an image_path) cannot go into a preset, or "":
// a control character would break the preset's lines, and on Windows a name
// that is not valid UTF-16 has no form Carrara could open. The reason is a
// sentence for the user without its final full stop.
std::string image_path_problem(std::string_view path);

// Writes the preset for `shader` with one texture-map channel per entry of
// `texture_files` (at most max_images), each named by its image_path in
// `texture_path`. The text goes, fragment by fragment through
// write2OutputFile, into a hidden temporary file in the output folder, is
// flushed to disk, and is then published under the name
// create_shader_fullname gives; if a file of that name exists it is left
// alone and "-2", "-3", ... go before ".cbr". Before publishing, the
// temporary file must still be the one created, holding every byte written.
// The output folder is never created. A path with a control character is
// refused: it would break the preset's lines.
//
// When the folder could not be flushed after publishing, the preset stays
// where it is and counts as written: `path` names it and `warning` names
// the folder and says that the preset may not be stored durably.
ShaderResult create_shader(std::string_view shader, const std::vector<std::string>& texture_files,
                           std::string_view texture_path, std::time_t when);
// The same, into `output_dir` (with or without its final "/") rather than
// Carrara's folder; `pending`, if given, names the temporary file while it
// exists.
ShaderResult create_shader_in(std::string_view output_dir, std::string_view shader,
                              const std::vector<std::string>& texture_files,
                              std::string_view texture_path, std::time_t when,
                              PendingTempFile* pending = nullptr);
ShaderResult create_shader(std::string_view shader, const std::vector<std::string>& texture_files,
                           std::string_view texture_path);

// For tests only: when set, `fault` runs each time write2OutputFile has opened
// its file, and a non-zero return fails that write with that errno, as a full
// disk would. Pass nullptr to remove it.
using WriteFault = int (*)(std::string_view fragment);
void set_write_fault_for_testing(WriteFault fault);

// For tests only: when set, `fault` runs before each flush to disk (of the
// temporary file, then of the output folder) with the path flushed, and a
// non-zero return fails that flush with that errno. Pass nullptr to remove it.
using SyncFault = int (*)(const std::string& path);
void set_sync_fault_for_testing(SyncFault fault);

}  // namespace velmora

#endif  // VELMORA_SHADER_SHADERWRITER_H_
