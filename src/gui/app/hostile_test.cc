// Hostile names on the real window: typed in key by key, listed, selected and
// written. Nothing may crash, run as Tcl, or reach a preset changed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "gui/app/guiTestFixture.h"
#include "shader/displayText.h"

namespace velmora::gui {
namespace {

// The keysym Tk needs to type `c` on the default keyboard, or "".
std::string keysym_of(char c) {
  static const std::map<char, const char*> names = {
      {' ', "space"},      {'!', "exclam"},       {'"', "quotedbl"},    {'#', "numbersign"},
      {'$', "dollar"},     {'%', "percent"},      {'&', "ampersand"},   {'\'', "apostrophe"},
      {'(', "parenleft"},  {')', "parenright"},   {'*', "asterisk"},    {'+', "plus"},
      {',', "comma"},      {'-', "minus"},        {'.', "period"},      {'/', "slash"},
      {':', "colon"},      {';', "semicolon"},    {'<', "less"},        {'=', "equal"},
      {'>', "greater"},    {'?', "question"},     {'@', "at"},          {'[', "bracketleft"},
      {'\\', "backslash"}, {']', "bracketright"}, {'^', "asciicircum"}, {'_', "underscore"},
      {'`', "grave"},      {'{', "braceleft"},    {'|', "bar"},         {'}', "braceright"},
      {'~', "asciitilde"},
  };
  if (std::isalnum(static_cast<unsigned char>(c))) return std::string(1, c);
  auto it = names.find(c);
  return it == names.end() ? "" : it->second;
}

class Hostile : public Gui {
 protected:
  // Empties the folder field, then types `path` into it: printable ASCII as
  // real key presses, anything else inserted as a paste would.
  void type_path(const std::string& path) {
    const std::string& field = w().path(key_folder);
    w().call({field, "delete", "0", "end"});
    pump();
    w().call({"focus", "-force", field});
    for (char c : path) {
      std::string keysym = keysym_of(c);
      if (!keysym.empty()) {
        w().call({"event", "generate", field, "<KeyPress>", "-keysym", keysym});
      } else {
        w().call({field, "insert", "end", std::string(1, c)});
      }
      pump();
    }
    ASSERT_EQ(w().get_var(folder_var), path) << display_text(path.substr(0, 80));
  }

  // Adds the listed entries [first, first + count), Generates and checks
  // that each Apth line is the folder text, "/" and the listed name byte for
  // byte, or that a control character was refused with a message.
  void generate_batch(const std::vector<std::size_t>& indices) {
    for (std::size_t i : indices) {
      w().call({w().path(key_available), "selection", "set", Obj::integer(static_cast<long>(i))});
    }
    invoke(key_add);
    ASSERT_EQ(state_.selected.size(), indices.size());
    const std::size_t first = indices.front();
    const std::vector<std::string> chosen = state_.selected;
    set_shader("Batch " + std::to_string(first));
    const std::size_t popups_before = popups().size();
    invoke(key_generate);
    bool has_control = false;
    for (const std::string& name : chosen) {
      has_control |= first_control_char(state_.listedFolder + "/" + name) >= 0;
    }
    if (has_control) {
      ++refused_;
      EXPECT_EQ(get(key_generate, "-text"), "Generate");
      EXPECT_EQ(popups().size(), popups_before + 1);
      EXPECT_NE(popup_text("Velmora").find("control character"), std::string::npos);
      invoke(key_remove_all);
      return;
    }
    ASSERT_EQ(get(key_generate, "-text"), "Done") << popup_text("Velmora");
    auto presets = home_.presets();
    ASSERT_FALSE(presets.empty());
    std::string newest;
    for (const std::string& p : presets) {
      if (p.rfind("Batch " + std::to_string(first) + "-", 0) == 0) newest = p;
    }
    std::string text = read_file(home_.output() + newest);
    std::size_t at = 0;
    for (const std::string& name : chosen) {
      std::string apth = "\nApth \"" + state_.listedFolder + "/" + name + "\"\nRpth \"-\"\n";
      std::size_t found = text.find(apth, at);
      EXPECT_NE(found, std::string::npos) << display_text(name);
      if (found != std::string::npos) at = found + 1;
      ++written_;
    }
    invoke(key_reset);
  }

  // Names with control characters go one by one, since each is refused; the
  // others in batches of eleven.
  void generate_everything_listed() {
    std::vector<std::size_t> batch;
    for (std::size_t i = 0; i < state_.inboxFiles.size(); ++i) {
      if (first_control_char(state_.inboxFiles[i]) >= 0) {
        generate_batch({i});
        continue;
      }
      batch.push_back(i);
      if (batch.size() == 11) {
        generate_batch(batch);
        batch.clear();
      }
    }
    if (!batch.empty()) generate_batch(batch);
  }

  // A FIFO, a folder, a socket and links of every kind, all with image names.
  void add_special_files(const std::string& folder) {
    ASSERT_EQ(::mkfifo((folder + "/fifo.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((folder + "/dir.png").c_str(), 0755), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = folder + "/sock.png";
    if (sock_path.size() < sizeof addr.sun_path) {
      std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
      ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    ::close(sock);
    for (const auto& [link, target] :
         std::vector<std::pair<std::string, std::string>>{{"tofile.png", "a b.png"},
                                                          {"todir.png", "dir.png"},
                                                          {"tofifo.png", "fifo.png"},
                                                          {"dangling.png", "missing"},
                                                          {"loop.png", "loop.png"}}) {
      ASSERT_EQ(::symlink(target.c_str(), (folder + "/" + link).c_str()), 0);
    }
  }

  int written_ = 0;
  int refused_ = 0;
};

// Names that break scripts, shells, formats or displays.
std::vector<std::string> hostile_names() {
  return {
      "a b.png",
      "[exit].png",
      "[exec touch PWNED].png",
      "$x.png",
      "{.png",
      "}.png",
      "\\.png",
      "\".png",
      ";.png",
      "100%d.png",
      "-rf.png",
      "|cat.png",
      ">o.png",
      "tab\there.png",
      "line\nfeed.png",
      "esc\x1b.png",
      "del\x7f.png",
      "\xff\xfe.png",
      "\xc0\xaf.png",
      "\xc3\xa9.png",   // é, NFC
      "e\xcc\x81.png",  // é, NFD
      "\xe2\x80\xae"
      "gnp.exe.png",                   // U+202E
      "\xf0\x9f\x8e\xa8.png",          // an emoji
      std::string(251, 'L') + ".png",  // 255 bytes
      "..png",
      "x.png ",
  };
}

TEST_F(Hostile, NamesAreListedAndWrittenByteForByteAndNeverRun) {
  // The folder's own name is hostile too.
  const std::string folder = images_ / "[exec touch PWNED] $HOME {x}";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::vector<std::string> names = hostile_names();
  for (const std::string& name : names) write_file(folder + "/" + name, "img");
  ASSERT_NO_FATAL_FAILURE(add_special_files(folder));

  type_path(folder);
  // Every regular file with an image name, and the link to one, is listed.
  std::vector<std::string> expected = names;
  expected.erase(std::remove(expected.begin(), expected.end(), "x.png "), expected.end());
  expected.push_back("tofile.png");
  std::vector<std::string> listed = state_.inboxFiles;
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  // The list box shows a readable form of every name, as valid text.
  std::vector<std::string> shown_names = shown(key_available);
  ASSERT_EQ(shown_names.size(), state_.inboxFiles.size());
  for (std::size_t i = 0; i < shown_names.size(); ++i) {
    EXPECT_EQ(shown_names[i], display_text(state_.inboxFiles[i]));
  }

  generate_everything_listed();
  EXPECT_GT(written_, 20);
  EXPECT_EQ(refused_, 4);  // tab, line feed, ESC, DEL
  for (const std::string& dir : {std::string("."), folder, images_.path(), home_.home()}) {
    EXPECT_FALSE(std::filesystem::exists(dir + "/PWNED")) << dir;
  }
}

TEST_F(Hostile, AwkwardPathsTypedKeyByKeyNeverCrashOrHang) {
  TempDir scratch;
  const std::string fifo = scratch / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string longest = "/";
  while (longest.size() <= 4100) longest += "deep/";
  for (const std::string& path :
       {std::string("/"), std::string("/proc/self/fd"), fifo, std::string("/dev/null"), longest}) {
    type_path(path);
    EXPECT_TRUE(w().is_open());
  }
  // A folder removed while its images are selected: Generate still writes
  // the names that were listed.
  const std::string doomed = scratch / "doomed";
  ASSERT_EQ(::mkdir(doomed.c_str(), 0755), 0);
  write_file(doomed + "/a.png", "img");
  type_path(doomed);
  select(key_available, {0});
  invoke(key_add);
  std::filesystem::remove_all(doomed);
  set_shader("Gone");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_NE(read_file(home_.output() + home_.presets()[0]).find("Apth \"" + doomed + "/a.png\""),
            std::string::npos);
}

TEST_F(Hostile, TheOutputFolderRemovedAfterStartIsReported) {
  std::filesystem::remove_all(home_.home() + "/Documents");
  set_shader("Oak");
  invoke(key_generate);
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_NE(popup_text("Velmora").find("does not exist"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home_.output()));
}

}  // namespace
}  // namespace velmora::gui
