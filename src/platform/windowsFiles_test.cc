// The Windows platform layer on a real Windows file system (or Wine's):
// names that are UTF-16 but not UTF-8, long paths, and presets written and
// published there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/folderReader.h"
#include "platform/outputFile.h"
#include "platform/readFile.h"
#include "platform/system.h"
#include "platform/utf16.h"
#include "testsupport/testSupport.h"

namespace velmora::platform {
namespace {

using velmora::testing::TempDir;

// Turns a UTF-8 path as the tests spell it into the backslashed wide form the raw Win32 calls
// below take, with no full-path step and no "\\?\" prefix. A failed conversion fails the test but
// does not stop it.
std::wstring wide(const std::string& utf8) {
  std::u16string units;
  EXPECT_TRUE(utf16_of_utf8(utf8, units)) << utf8;
  std::wstring out(units.begin(), units.end());
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

// Made with CreateFileW directly, so that names the C++ library cannot
// spell (a lone surrogate) can be made too. False if the file system
// refuses the name.
bool try_make_file(const std::wstring& path, const std::string& bytes = "img") {
  // CREATE_NEW fails when the name already exists, so a helper call can never overwrite a file;
  // any refusal, whether of the name or of the existing file, comes back as false.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  ::CloseHandle(h);
  return true;
}

// ASSERT_TRUE in a void helper returns from this helper only, not from the calling test; the
// Windows error code is streamed with the failure.
void make_file(const std::wstring& path, const std::string& bytes = "img") {
  ASSERT_TRUE(try_make_file(path, bytes)) << ::GetLastError();
}

// Pairs each name with the reader's regular flag (true for a file, false for a folder), leaving
// out "." and "..". Sorting makes the comparison independent of the order the file system lists
// in; std::string compares bytes, so UTF-8 names with a lead byte above 0x7F sort after the ASCII
// ones.
std::vector<std::pair<std::string, bool>> entries_of(const std::string& folder) {
  std::vector<std::pair<std::string, bool>> out;
  FolderReader reader(folder);
  EXPECT_TRUE(reader.ok()) << folder;
  std::string_view name;
  bool regular = false;
  while (reader.next(name, regular)) {
    if (name != "." && name != "..") out.emplace_back(std::string(name), regular);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(WindowsFiles, ListsNamesAsUtf8AndTellsFoldersByTheirAttributes) {
  TempDir dir;
  // The trailing backslash lets the names below be appended directly.
  const std::wstring base = wide(dir.path()) + L"\\";
  make_file(base + L"bark.png");
  make_file(base + L"\u00e9corce.jpg");
  make_file(base + L"\U0001F333.tif");
  make_file(base + L"say [hi] $x {;}.png");
  // A folder with an image extension: the listing must tell it from a file by its attributes, not
  // its name, so it is expected as false.
  ASSERT_TRUE(::CreateDirectoryW((base + L"folder.png").c_str(), nullptr));
  // Listed in the same byte order entries_of sorts into, so the two non-ASCII names come last.
  const std::vector<std::pair<std::string, bool>> want = {
      {"bark.png", true},
      {"folder.png", false},
      {"say [hi] $x {;}.png", true},
      {"\xc3\xa9" "corce.jpg", true},
      {"\xf0\x9f\x8c\xb3.tif", true},
  };
  EXPECT_EQ(entries_of(dir.path()), want);
}

TEST(WindowsFiles, ANameWithALoneSurrogateIsListedAndOpenedAgain) {
  TempDir dir;
  // NTFS takes any UTF-16 name; Wine keeps files on a Unix file system in
  // UTF-8, where a lone surrogate has no form, and refuses the name.
  if (!try_make_file(wide(dir.path()) + L"\\" +
                     std::wstring{L'a', wchar_t(0xD800), L'.', L'p', L'n', L'g'})) {
    GTEST_SKIP() << "this file system cannot hold a lone surrogate (Wine); NTFS can";
  }
  // The listed name is the generalized UTF-8 form of that surrogate, and opening by it must reach
  // the same UTF-16 name again; the size of 3 is the helper's default content "img".
  const std::vector<std::pair<std::string, bool>> want = {{"a\xed\xa0\x80.png", true}};
  EXPECT_EQ(entries_of(dir.path()), want);
  ReadFile file;
  EXPECT_EQ(file.open(dir.path() + "/a\xed\xa0\x80.png"), 0);
  EXPECT_TRUE(file.regular());
  EXPECT_EQ(file.size(), 3u);
}

TEST(WindowsFiles, FoldersDeeperThan260CharactersListReadAndTakeFiles) {
  TempDir dir;
  std::string deep = dir.path();
  // Each pass adds 41 characters and makes one folder, so the path ends past 300, beyond MAX_PATH.
  // The raw call needs the "\\?\" prefix and backslashes, which is why wide() is used, while the
  // platform calls below get the plain UTF-8 path and must reach the long form themselves.
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + wide(deep)).c_str(), nullptr)) << deep;
  }
  make_file(L"\\\\?\\" + wide(deep + "/deep.png"), "deep");
  EXPECT_TRUE(is_folder(deep));
  ASSERT_EQ(entries_of(deep), (std::vector<std::pair<std::string, bool>>{{"deep.png", true}}));
  ReadFile file;
  ASSERT_EQ(file.open(deep + "/deep.png"), 0);
  char buf[8] = {};
  EXPECT_EQ(file.read_at(0, buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "deep");

  FileIdentity id;
  // The preset sequence: a new file with its identity recorded, text appended, the flush checked
  // against that identity and the expected 7 bytes of "preset\n", then published under its final
  // name.
  ASSERT_EQ(create_new_file(deep + "/.tmp", id), 0);
  {
    AppendFile out;
    ASSERT_EQ(out.open(deep + "/.tmp"), 0);
    ASSERT_EQ(out.write("preset\n"), 0);
    ASSERT_EQ(out.close(), 0);
  }
  ASSERT_EQ(flush_checked(deep + "/.tmp", id, 7), 0);
  ASSERT_EQ(publish_file(deep + "/.tmp", deep + "/p.cbr"), 0);
  FileIdentity published;
  // A published size of 7 shows the contents survived the move into place.
  ASSERT_TRUE(identity_of(deep + "/p.cbr", published));
  EXPECT_EQ(published.size, 7u);
}

TEST(WindowsFiles, PublishingNeverReplacesAndUnhidesTheFile) {
  TempDir dir;
  FileIdentity id;
  ASSERT_EQ(create_new_file(dir / ".t", id), 0);
  // The file create_new_file makes is hidden until published.
  EXPECT_NE(::GetFileAttributesW(wide(dir / ".t").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(create_new_file(dir / ".t", id), EEXIST);
  make_file(wide(dir / "taken.cbr"), "old");
  // An existing target refuses the publish with EEXIST and keeps its old contents.
  EXPECT_EQ(publish_file(dir / ".t", dir / "taken.cbr"), EEXIST);
  EXPECT_EQ(velmora::testing::read_file(dir / "taken.cbr"), "old");
  ASSERT_EQ(publish_file(dir / ".t", dir / "new.cbr"), 0);
  EXPECT_EQ(::GetFileAttributesW(wide(dir / "new.cbr").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, AFileChangedBeforeTheFlushIsNoticed) {
  TempDir dir;
  FileIdentity id;
  ASSERT_EQ(create_new_file(dir / ".t", id), 0);
  {
    AppendFile out;
    ASSERT_EQ(out.open(dir / ".t"), 0);
    ASSERT_EQ(out.write("abc"), 0);
  }
  // Three bytes were written, but 2 are expected, so the size alone tells the change.
  EXPECT_EQ(flush_checked(dir / ".t", id, 2), file_changed);  // size differs
  // Another file of the same size put in its place (made while the first
  // still exists, so that it cannot get the same file index).
  make_file(wide(dir / ".other"), "abc");
  ASSERT_TRUE(::MoveFileExW(wide(dir / ".other").c_str(), wide(dir / ".t").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
  // Same size as expected, but a different file now holds the name, so the identity tells the
  // change.
  EXPECT_EQ(flush_checked(dir / ".t", id, 3), file_changed);
  remove_file(dir / ".t");
  EXPECT_EQ(flush_checked(dir / ".t", id, 3), file_changed);  // gone
}

TEST(WindowsFiles, TypedFolderTextsBecomeTksAbsoluteForm) {
  TempDir dir;
  const std::string cwd = working_folder();
  ASSERT_FALSE(cwd.empty());
  // The working folder comes in Tk's form, a drive letter and a forward slash; the check on
  // cwd.back() covers a drive root such as "C:/", which already ends in one.
  ASSERT_TRUE(cwd.size() >= 3 && cwd[1] == ':' && cwd[2] == '/') << cwd;
  EXPECT_EQ(absolute_folder_text("sub\\x"), cwd + (cwd.back() == '/' ? "" : "/") + "sub/x");
  std::string backslashed = dir.path();
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  // A backslashed absolute path returns exactly as dir.path(), so TempDir paths are already in the
  // forward-slash form.
  EXPECT_EQ(absolute_folder_text(backslashed), dir.path());
  EXPECT_TRUE(is_folder(absolute_folder_text(backslashed)));
  EXPECT_EQ(absolute_folder_text("\\\\server\\share\\tex"), "//server/share/tex");
  EXPECT_FALSE(home_folder().empty());
  EXPECT_EQ(absolute_folder_text("~/x"), home_folder() + "/x");
}

// Windows opens "tex " as "tex"; the folder listed and the images read in
// it must be the same folder.
TEST(WindowsFiles, AFolderTextEndingInASpaceNamesTheFolderItLists) {
  TempDir dir;
  ASSERT_TRUE(::CreateDirectoryW(wide(dir / "tex").c_str(), nullptr));
  make_file(wide(dir / "tex/bark.png"));
  for (const char* end : {" ", ".", " . "}) {
    // operator/ binds tighter than +, so the ending joins the last segment, "tex ", and not a new
    // one.
    const std::string folder = absolute_folder_text(dir / "tex" + end);
    ASSERT_EQ(entries_of(folder), (std::vector<std::pair<std::string, bool>>{{"bark.png", true}}))
        << folder;
    ReadFile file;
    EXPECT_EQ(file.open(folder + "/bark.png"), 0) << folder;
  }
}

TEST(WindowsFiles, TheProgramKnowsItsOwnFileAndTheDocumentsFolder) {
  const std::string self = executable_file();
  // The test binary's own path, in forward-slash form.
  EXPECT_TRUE(self.ends_with("/platform_test.exe")) << self;
  EXPECT_TRUE(is_readable_file(self));
  const std::string documents = presets_base_folder();
  // The documents folder must come back with a drive letter and no backslashes, the same form as
  // the other folder texts.
  EXPECT_TRUE(documents.size() > 3 && documents[1] == ':') << documents;
  EXPECT_EQ(documents.find('\\'), std::string::npos) << documents;
}

}  // namespace
}  // namespace velmora::platform
