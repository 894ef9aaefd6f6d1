// Reading back a shader preset that this program wrote, to make a variant of
// it: its images' folder, its images in channel order, and the shader name
// its file name carries.
//
// Only what create_shader writes is read, byte for byte: 0 to max_images
// channels. Anything else is refused with a reason for the user. Nothing here
// throws or keeps state; any input, however hostile, gives a result in time
// and memory linear in its size.
#ifndef VELMORA_SHADER_PRESETREADER_H_
#define VELMORA_SHADER_PRESETREADER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A file larger than this is no preset of ours (eleven channels of the
// longest paths come to well under it) and is not read.
inline constexpr std::size_t max_preset_bytes = 1024 * 1024;

// What a preset holds. `folder` is the folder text exactly as the file holds
// it ("C:/Tex/Oak", "//server/share/tex", "/home/u/tex", "/a/b/" when the
// folder field ended in "/"); `images` are the file names in channel order
// (Shc0, Alph, Shc1 ...), duplicates kept. With no channels both are empty.
struct Preset {
  std::string folder;
  std::vector<std::string> images;
};

// The outcome of reading a preset: on success `error` is empty. On failure
// `error` is what is wrong, for the user, and `preset` is empty.
// parse_preset's errors are a clause about the text ("its braces do not
// balance: ..."), without the file's name and final full stop;
// read_preset_file's are whole sentences that name the file.
struct PresetResult {
  Preset preset;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads `text` as create_shader writes it, so that
// create_shader(name, images, folder) read back gives folder and images.
// Each refusal has its own reason: empty; not text (a zero byte, a control
// character, or bytes that are not UTF-8 outside an image path; CR LF line
// ends); not a preset, or a preset of another kind; a shader of another
// kind; cut off; braces that do not balance; a channel tag out of order;
// more than max_images channels; a format tag that does not match the
// image's extension; images in more than one folder; an image path holding a
// control character or bytes that are not UTF-8; any other line not as this
// program writes it (the reason names the line and what belongs there).
PresetResult parse_preset(std::string_view text);

// Reads the file at `path` and parses it. Refused before any parsing, each
// with a message naming the file: no such file, no permission and other
// errors of the system; a folder; a FIFO, device or socket (opened without
// waiting and refused by its type, never read); a file over
// max_preset_bytes. Waits for the disk: call it off the window's thread.
PresetResult read_preset_file(const std::string& path);

// The shader name a preset's file name carries: `file_name` (no folder part)
// without ".cbr", and when what is left ends in create_shader's time stamp
// "-YYYYMMDD-HHMMSS", or in that stamp and one of its suffixes "-2" to
// "-999", without those too. "Oak-20261216-125614-2.cbr" gives "Oak"; a
// user's own "Oak-2.cbr" keeps its "-2", since the writer never puts a suffix
// without a stamp. "-20261216-125614.cbr" gives "".
std::string shader_name_of_preset(std::string_view file_name);

}  // namespace velmora

#endif  // VELMORA_SHADER_PRESETREADER_H_
