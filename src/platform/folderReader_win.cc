#include <windows.h>

#include "platform/folderReader.h"
#include "platform/winSupport.h"

namespace velmora::platform {

struct FolderReader::State {
  HANDLE find = INVALID_HANDLE_VALUE;
  std::string utf8_folder;  // as given, for a link's own path
  WIN32_FIND_DATAW data;
  bool have = false;  // `data` holds an entry not yet handed out
  std::string name;
};

FolderReader::FolderReader(const std::string& folder) : state_(std::make_unique<State>()) {
  std::wstring wide;
  if (folder.empty() || !native_path(folder, wide)) return;
  if (wide.back() != L'\\') wide += L'\\';
  state_->utf8_folder = folder;
  // Basic info (no short names) and large fetches: one round trip to a
  // share brings many entries.
  state_->find = ::FindFirstFileExW((wide + L'*').c_str(), FindExInfoBasic, &state_->data,
                                    FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  state_->have = state_->find != INVALID_HANDLE_VALUE;
}

FolderReader::~FolderReader() {
  if (state_->find != INVALID_HANDLE_VALUE) ::FindClose(state_->find);
}

bool FolderReader::ok() const { return state_->find != INVALID_HANDLE_VALUE; }

bool FolderReader::next(std::string_view& name, bool& regular) {
  State& s = *state_;
  if (s.find == INVALID_HANDLE_VALUE) return false;
  if (!s.have && !::FindNextFileW(s.find, &s.data)) return false;
  s.have = false;
  s.name = utf8_path(s.data.cFileName, wcslen(s.data.cFileName));
  name = s.name;
  const DWORD a = s.data.dwFileAttributes;
  regular = (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  // Only links (name surrogates) lead elsewhere; other reparse points, such
  // as a synced folder's cloud files, are what their attributes say.
  if ((a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(s.data.dwReserved0)) {
    // A link counts by what it leads to; only links cost a call. Its path
    // goes through native_path again: the folder's may have been short
    // enough to need no "\\?\\" form where the link's is not.
    std::wstring path;
    if (!native_path(s.utf8_folder + "/" + s.name, path)) {
      regular = false;
      return true;
    }
    const DWORD target = ::GetFileAttributesW(path.c_str());
    regular = target != INVALID_FILE_ATTRIBUTES &&
              (target & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    if (regular) {
      // GetFileAttributes does not follow the link; opening it does.
      HANDLE h = ::CreateFileW(path.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      BY_HANDLE_FILE_INFORMATION info;
      regular = h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info) &&
                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
      if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
  }
  return true;
}

}  // namespace velmora::platform
