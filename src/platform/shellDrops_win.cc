// Explorer's drops arrive through OLE: RegisterDragDrop with a drop target
// of our own. DragAcceptFiles with WM_DROPFILES is shorter, but it is handed
// only the items that have a path, so an item inside a zip folder or a
// library could never be named in a message; it needs Tk's window procedure
// subclassed to see the message; and the cursor says "copy" over the window
// whatever is dragged. Through OLE the window sees the whole data object
// (CF_HDROP for the paths, the shell's ID list to name what has none),
// answers "copy" only to what it takes and never "move" (a move would have
// Explorer delete the files), and is registered and revoked by its handle
// with no hook in Tk.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>

#include "platform/shellDrops.h"
#include "platform/winSupport.h"

namespace velmora::platform {
namespace {

// "\\?\C:\x" is "C:/x" and "\\?\UNC\srv\x" is "//srv/x" in system.h's form.
std::string path_of_native(const std::wstring& wide) {
  std::string out = utf8_path(wide);
  if (out.starts_with("//?/UNC/")) return "//" + out.substr(8);
  if (out.starts_with("//?/")) return out.substr(4);
  return out;
}

std::wstring name_part(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

bool is_shortcut(const std::wstring& path) {
  return path.size() > 4 && ::CompareStringOrdinal(path.c_str() + path.size() - 4, 4, L".lnk", 4,
                                                   TRUE) == CSTR_EQUAL;
}

// What shortcut `file` points to: nothing when it is no shortcut that can
// be read, "" when it points to something with no path. Read as stored:
// IShellLink's Resolve could search disks and the network, and block.
bool shortcut_target(const std::wstring& file, std::wstring& target) {
  IShellLinkW* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
    return false;
  }
  bool read = false;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
      std::wstring buf(32768, L'\0');
      read = true;
      target.clear();
      if (link->GetPath(buf.data(), static_cast<int>(buf.size()), nullptr, 0) == S_OK) {
        target.assign(buf.c_str());
      }
    }
    persist->Release();
  }
  link->Release();
  return read;
}

void add_item(std::wstring path, ShellDrop& drop) {
  std::wstring native;
  if (is_shortcut(path) && native_path(path_of_native(path), native)) {
    std::wstring target;
    if (shortcut_target(native, target)) {
      if (target.empty()) {
        drop.refused.push_back(utf8_path(name_part(path)));
        return;
      }
      path = std::move(target);
    }
  }
  std::string utf8 = path_of_native(path);
  if (native_path(utf8, native)) utf8 = path_of_native(long_form(native));
  drop.paths.push_back(std::move(utf8));
}

CLIPFORMAT id_list_format() {
  static const CLIPFORMAT format =
      static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Shell IDList Array"));
  return format;
}

FORMATETC format_of(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The items of the shell's ID list: their paths, or the names of those
// that have none.
void read_id_list(IDataObject* data, ShellDrop& drop) {
  FORMATETC format = format_of(id_list_format());
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return;
  if (medium.tymed != TYMED_HGLOBAL) {
    ::ReleaseStgMedium(&medium);
    return;
  }
  // A source's block is trusted no further than its size: the offsets
  // must lie inside it.
  const SIZE_T size = ::GlobalSize(medium.hGlobal);
  if (const auto* ids = static_cast<const CIDA*>(::GlobalLock(medium.hGlobal))) {
    const auto* bytes = reinterpret_cast<const BYTE*>(ids);
    const SIZE_T table = sizeof(UINT) * (SIZE_T{ids->cidl} + 2);
    bool whole = size >= sizeof(CIDA) && ids->cidl < 100000 && table <= size;
    for (UINT i = 0; whole && i <= ids->cidl; ++i) {
      whole = ids->aoffset[i] + sizeof(USHORT) <= size;
    }
    if (!whole) {
      ::GlobalUnlock(medium.hGlobal);
      ::ReleaseStgMedium(&medium);
      return;
    }
    const auto* parent = reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + ids->aoffset[0]);
    for (UINT i = 1; i <= ids->cidl; ++i) {
      const auto* child = reinterpret_cast<PCUIDLIST_RELATIVE>(bytes + ids->aoffset[i]);
      PIDLIST_ABSOLUTE item = ::ILCombine(parent, child);
      if (item == nullptr) continue;
      wchar_t path[MAX_PATH];
      PWSTR name = nullptr;
      if (::SHGetPathFromIDListW(item, path)) {
        add_item(path, drop);
      } else if (SUCCEEDED(::SHGetNameFromIDList(item, SIGDN_NORMALDISPLAY, &name))) {
        drop.refused.push_back(utf8_path(name, std::wcslen(name)));
        ::CoTaskMemFree(name);
      }
      ::ILFree(item);
    }
    ::GlobalUnlock(medium.hGlobal);
  }
  ::ReleaseStgMedium(&medium);
}

// CF_HDROP holds every path at any length; the ID list, which holds the
// items with no path too, is read only when CF_HDROP is missing.
ShellDrop read_drop(IDataObject* data) {
  ShellDrop drop;
  FORMATETC format = format_of(CF_HDROP);
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) {
    read_id_list(data, drop);
    return drop;
  }
  if (medium.tymed != TYMED_HGLOBAL) {
    ::ReleaseStgMedium(&medium);
    return drop;
  }
  const auto hdrop = static_cast<HDROP>(medium.hGlobal);
  const UINT count = ::DragQueryFileW(hdrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = ::DragQueryFileW(hdrop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(::DragQueryFileW(hdrop, i, path.data(), length + 1));
    if (!path.empty()) add_item(std::move(path), drop);
  }
  ::ReleaseStgMedium(&medium);
  return drop;
}

bool holds_items(IDataObject* data) {
  FORMATETC hdrop = format_of(CF_HDROP), ids = format_of(id_list_format());
  return data != nullptr && (data->QueryGetData(&hdrop) == S_OK || data->QueryGetData(&ids) == S_OK);
}

// Nothing is moved or changed: "copy", or "link" when the source offers
// only that.
DWORD effect_for(DWORD allowed) {
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

class Target final : public IDropTarget {
 public:
  explicit Target(std::function<void(ShellDrop)> on_drop) : on_drop_(std::move(on_drop)) {}
  void disconnect() { on_drop_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    takes_ = on_drop_ && holds_items(data);
    *effect = takes_ ? effect_for(*effect) : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = takes_ ? effect_for(*effect) : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    takes_ = false;
    return S_OK;
  }
  // Reads the paths and hands them on; the window acts on them later, from
  // its own event loop, so the file manager is answered at once.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    takes_ = false;
    if (!on_drop_ || data == nullptr) return S_OK;
    try {
      ShellDrop drop = read_drop(data);
      if (drop.paths.empty() && drop.refused.empty()) return S_OK;
      *effect = effect_for(allowed);
      on_drop_(std::move(drop));
    } catch (...) {
      // Nothing may unwind into the file manager's call.
    }
    return S_OK;
  }

 private:
  ~Target() = default;
  std::atomic<ULONG> refs_{1};
  bool takes_ = false;
  std::function<void(ShellDrop)> on_drop_;
};

class Registration final : public ShellDropTarget {
 public:
  Registration(HWND window, Target* target) : window_(window), target_(target) {}
  ~Registration() override {
    ::RevokeDragDrop(window_);
    target_->disconnect();  // should a caller still hold it
    target_->Release();
    ::OleUninitialize();
  }

 private:
  HWND window_;
  Target* target_;
};

}  // namespace

std::unique_ptr<ShellDropTarget> accept_shell_drops(std::string_view window,
                                                    std::function<void(ShellDrop)> on_drop) {
  const std::string text(window);
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
  if (text.empty() || *end != '\0' || !::IsWindow(hwnd)) return nullptr;
  // Drops need the thread in OLE's single-threaded apartment; Tk's loop
  // pumps the messages it needs.
  if (FAILED(::OleInitialize(nullptr))) return nullptr;
  auto* target = new Target(std::move(on_drop));
  if (FAILED(::RegisterDragDrop(hwnd, target))) {
    target->Release();
    ::OleUninitialize();
    return nullptr;
  }
  return std::make_unique<Registration>(hwnd, target);
}

}  // namespace velmora::platform
