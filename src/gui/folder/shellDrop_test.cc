// Drops as Windows' shell delivers them, onto the real window: OLE's
// DoDragDrop with a data object that holds a CF_HDROP block (and, for an
// item with no path, the shell's ID list), as Explorer's drag does. The
// pointer is put over the target and the drag source lets go at once, so
// no hand on the mouse is needed; everything from the window's drop target
// on is the program's own.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "gui/folder/folderListing.h"
#include "gui/app/guiTestFixture.h"
#include "platform/utf16.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

std::wstring wide_of(const std::string& utf8) {
  const std::filesystem::path p(std::u8string(utf8.begin(), utf8.end()));
  std::wstring out = p.wstring();
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

// A DROPFILES block with wide paths, each ended by a NUL, the list by one more.
HGLOBAL drop_files_block(const std::vector<std::wstring>& paths) {
  std::size_t chars = 1;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * 2);
  auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& p : paths) {
    std::copy(p.begin(), p.end(), text);
    text += p.size() + 1;
  }
  ::GlobalUnlock(block);
  return block;
}

// An ID list array: the desktop as parent and `item` (absolute) as its one child.
HGLOBAL id_list_block(PCIDLIST_ABSOLUTE item) {
  const UINT item_size = ::ILGetSize(item);
  const UINT header = sizeof(UINT) * 3;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header + 2 + item_size);
  auto* bytes = static_cast<BYTE*>(::GlobalLock(block));
  auto* cida = reinterpret_cast<CIDA*>(bytes);
  cida->cidl = 1;
  cida->aoffset[0] = header;  // an empty list: the desktop
  reinterpret_cast<UINT*>(bytes)[2] = header + 2;
  std::memcpy(bytes + header + 2, item, item_size);
  ::GlobalUnlock(block);
  return block;
}

class DataObject final : public IDataObject {
 public:
  DataObject(CLIPFORMAT format, HGLOBAL block) : format_(format), block_(block) {}
  ~DataObject() { ::GlobalFree(block_); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives on the stack
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    const SIZE_T size = ::GlobalSize(block_);
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(copy), ::GlobalLock(block_), size);
    ::GlobalUnlock(copy);
    ::GlobalUnlock(block_);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = copy;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
    return f->cfFormat == format_ && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC f{format_, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return ::SHCreateStdEnumFmtEtc(1, &f, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  CLIPFORMAT format_;
  HGLOBAL block_;
  std::atomic<ULONG> refs_{1};
};

// Lets go after a few looks, once the target under the pointer was entered.
class DropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = static_cast<IDropSource*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return ++looks_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int looks_ = 0;
};

class ShellDrop : public Gui {
 protected:
  // Drags `data` onto element `key` and lets go; returns the effect the
  // window answered.
  DWORD drag(DataObject& data, std::string_view key) {
    w().call({"update"});
    const std::string& target = w().path(key);
    const long x = number({"winfo", "rootx", target}) + number({"winfo", "width", target}) / 2;
    const long y = number({"winfo", "rooty", target}) + number({"winfo", "height", target}) / 2;
    ::SetCursorPos(static_cast<int>(x), static_cast<int>(y));
    DropSource source;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = ::DoDragDrop(&data, &source,
                                    DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    EXPECT_TRUE(hr == DRAGDROP_S_DROP || hr == DRAGDROP_S_CANCEL) << std::hex << hr;
    pump();
    pump_until([&] { return !listing_busy(state_); });
    return effect;
  }
  DWORD drop(const std::vector<std::string>& paths, std::string_view key) {
    std::vector<std::wstring> wide;
    for (const std::string& p : paths) wide.push_back(wide_of(p));
    DataObject data(CF_HDROP, drop_files_block(wide));
    return drag(data, key);
  }
  std::string message() { return popup_text("Velmora"); }
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(ShellDrop, AFolderIsListedAndTheAnswerIsCopyNeverMove) {
  const std::string folder = folder_with({"a.png", "b.jpg"});
  EXPECT_EQ(drop({folder}, key_folder), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_available).size(), 2u);
  EXPECT_TRUE(popups().empty()) << message();
}

TEST_F(ShellDrop, FilesJoinAFolderTypedOtherwiseThanExplorerNamesIt) {
  const std::string folder = folder_with({"a.png", "b.jpg", "c.tif"});
  // "c:\USERS\..." typed, "C:\users\..." dropped: Windows names one folder.
  std::string typed = upper(folder);
  typed[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(typed[0])));
  for (char& c : typed) {
    if (c == '/') c = '\\';
  }
  set_folder(typed);
  pump_until([&] { return !listing_busy(state_); });
  ASSERT_EQ(shown(key_available).size(), 3u);
  const int generation = state_.generation;
  drop({folder + "/c.tif", folder + "/a.png", folder + "/b.jpg"}, key_selected);
  EXPECT_EQ(shown(key_selected), (Names{"c.tif", "a.png", "b.jpg"}));  // in the order dropped
  EXPECT_EQ(state_.generation, generation);  // no folder event
  drop({folder + "/a.png"}, key_available);  // a second drop adds to the end
  EXPECT_EQ(shown(key_selected), (Names{"c.tif", "a.png", "b.jpg", "a.png"}));
  EXPECT_EQ(w().get_var(folder_var), typed);
  EXPECT_TRUE(popups().empty()) << message();
}

TEST_F(ShellDrop, ThreeFilesChooseTheirFolderAndComeInTheOrderDropped) {
  const std::string folder = folder_with({"a.png", "b.jpg", "c.tif", "notes.txt"});
  drop({folder + "/b.jpg", folder + "/c.tif", folder + "/a.png"}, key_available);
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_selected), (Names{"b.jpg", "c.tif", "a.png"}));
  EXPECT_TRUE(popups().empty()) << message();
}

TEST_F(ShellDrop, ADriveRootIsListed) {
  drop({"C:/"}, key_folder);
  EXPECT_EQ(w().get_var(folder_var), "C:/");
  EXPECT_EQ(state_.listedFolder, "C:/");
  EXPECT_TRUE(popups().empty()) << message();
}

TEST_F(ShellDrop, FilesFromTwoFoldersAreNamedWithBackslashes) {
  const std::string folder = folder_with({"a.png"});
  TempDir other;
  write_file(other / "b.png", "img");
  drop({folder + "/a.png", other / "b.png"}, key_available);
  EXPECT_TRUE(shown(key_selected).empty());
  std::string want = folder;
  for (char& c : want) {
    if (c == '/') c = '\\';
  }
  EXPECT_NE(message().find(want), std::string::npos) << message();
  EXPECT_NE(message().find("more than one folder"), std::string::npos) << message();
}

// Names and folders with letters past ASCII and the characters Tcl gives
// meaning to, and a folder deeper than 260 characters, arrive whole.
TEST_F(ShellDrop, AwkwardAndLongNamesArriveWhole) {
  const std::string odd = "Textur\xc3\xa9n [x] $y {z};";
  std::string deep = images_ / odd;
  while (deep.size() < 300) deep += "/a folder with a long name";
  std::filesystem::create_directories(std::filesystem::path(std::u8string(deep.begin(), deep.end())));
  for (const std::string& folder : {images_ / odd, deep}) {
    SCOPED_TRACE(folder);
    const std::string name = "\xc3\xa9t\xc3\xa9 [x] $y.png";
    write_file(folder + "/" + name, "img");
    drop({folder + "/" + name}, key_available);
    EXPECT_EQ(w().get_var(folder_var), folder);
    EXPECT_EQ(shown(key_selected), Names{name});
    EXPECT_TRUE(popups().empty()) << message();
  }
}

TEST_F(ShellDrop, ThreeHundredFilesFillTheShaderAndNameTheRest) {
  std::vector<std::string> names, paths;
  for (int i = 0; i < 300; ++i) names.push_back("img" + std::to_string(1000 + i) + ".png");
  const std::string folder = folder_with(names);
  for (const std::string& n : names) paths.push_back(folder + "/" + n);
  drop(paths, key_available);
  EXPECT_EQ(shown(key_selected), Names(names.begin(), names.begin() + 11));
  // The first ten left out by name, the rest counted.
  std::string left_out;
  for (int i = 11; i < 21; ++i) left_out += (i == 11 ? "" : ", ") + ("\"" + names[i] + "\"");
  std::string text = message();  // wrapped at spaces
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_NE(text.find("11 images at most: " + left_out + " and 279 more."), std::string::npos)
      << text;
  EXPECT_EQ(message().find(names[21]), std::string::npos);
}

TEST_F(ShellDrop, ADropWhileTheFolderIsListedWaitsForTheListing) {
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("img" + std::to_string(10000 + i) + ".png");
  const std::string folder = folder_with(names);
  // The folder event is queued, not yet handled: the drop comes in before
  // the listing it starts can end, however fast the disk.
  w().set_var(folder_var, folder);
  drop({folder + "/img10005.png", folder + "/img10001.png"}, key_selected);
  EXPECT_EQ(shown(key_selected), (Names{"img10005.png", "img10001.png"}));
  EXPECT_TRUE(popups().empty()) << message();
}

TEST_F(ShellDrop, AShortcutCountsAsWhatItPointsTo) {
  const std::string folder = folder_with({"a.png"});
  TempDir links;
  const std::string lnk = links / "Textures.lnk";
  IShellLinkW* link = nullptr;
  ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
            S_OK);
  link->SetPath(wide_of(folder).c_str());
  IPersistFile* file = nullptr;
  link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  ASSERT_EQ(file->Save(wide_of(lnk).c_str(), TRUE), S_OK);
  file->Release();
  link->Release();
  drop({lnk}, key_folder);
  EXPECT_TRUE(platform::same_folder(w().get_var(folder_var), folder)) << w().get_var(folder_var);
  EXPECT_EQ(shown(key_available), Names{"a.png"});
}

TEST_F(ShellDrop, AnItemWithNoPathIsRefusedByName) {
  PIDLIST_ABSOLUTE panel = nullptr;
  ASSERT_EQ(::SHGetKnownFolderIDList(FOLDERID_ControlPanelFolder, 0, nullptr, &panel), S_OK);
  PWSTR name = nullptr;
  ASSERT_EQ(::SHGetNameFromIDList(panel, SIGDN_NORMALDISPLAY, &name), S_OK);
  const std::string shown_name = platform::utf8_of_utf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(name), std::wcslen(name)));
  ::CoTaskMemFree(name);
  set_folder(folder_with({"a.png"}));
  DataObject data(static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Shell IDList Array")),
                  id_list_block(panel));
  ::ILFree(panel);
  drag(data, key_available);
  EXPECT_NE(message().find(shown_name), std::string::npos) << message();
  EXPECT_NE(message().find("no place on the disk"), std::string::npos) << message();
  EXPECT_EQ(shown(key_available), Names{"a.png"});  // nothing changed
}

// Real key presses, through Windows' own input queue.
void send_keys(const std::vector<std::pair<WORD, bool>>& keys) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    if (key == VK_UP || key == VK_DOWN) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    inputs.push_back(in);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class WindowsKeys : public Gui {
 protected:
  void focus(const std::string& path) {
    w().call({"wm", "deiconify", "."});
    w().call({"raise", "."});
    w().call({"focus", "-force", path});
    w().call({"update"});
  }
  void settle() {
    for (int i = 0; i < 30; ++i) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

TEST_F(WindowsKeys, EnterPressesResetInTheDoneState) {
  set_folder(folder_with({"a.png", "b.jpg"}));
  pump_until([&] { return !listing_busy(state_); });
  select(key_available, {0});
  invoke(key_add);
  set_shader("Oak");
  invoke(key_generate);
  ASSERT_FALSE(state_.written.empty()) << popup_text("Velmora");
  focus(w().path(key_reset));
  send_keys({{VK_RETURN, true}, {VK_RETURN, false}});
  settle();
  EXPECT_TRUE(state_.written.empty());
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(WindowsKeys, AQuotedPastedFolderIsListed) {
  const std::string folder = folder_with({"a.png"});
  std::string copied = "\"" + folder + "\"";
  for (char& c : copied) {
    if (c == '/') c = '\\';
  }
  w().call({"clipboard", "clear"});
  w().call({"clipboard", "append", copied});
  focus(w().path(key_folder));
  send_keys({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});
  settle();
  pump_until([&] { return !listing_busy(state_); });
  EXPECT_EQ(w().get_var(folder_var), copied);
  EXPECT_EQ(shown(key_available), Names{"a.png"});
}

// Once Alt+Up has moved an entry, Tab goes on to the next element: the
// system's menu mode did not take the Alt release. Should it, the loop's
// thread sits in the system's menu loop, keys held back, until Escape is
// pressed twice: a second thread looks whether it is there after a while,
// then presses Escape twice, so that the test fails instead of hanging.
TEST_F(WindowsKeys, TabWorksAfterAltUp) {
  set_folder(folder_with({"a.png", "b.jpg"}));
  pump_until([&] { return !listing_busy(state_); });
  select(key_available, {0, 1});
  invoke(key_add);
  const std::string list = w().path(key_selected);
  w().call({list, "selection", "clear", "0", "end"});
  w().call({list, "selection", "set", "1"});
  w().call({list, "activate", "1"});
  focus(list);
  const DWORD loop_thread = ::GetCurrentThreadId();
  DWORD menu_mode = 0;
  std::thread rescue([loop_thread, &menu_mode] {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (::GetGUIThreadInfo(loop_thread, &info)) {
      menu_mode = info.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE | GUI_POPUPMENUMODE);
    }
    send_keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}, {VK_ESCAPE, true}, {VK_ESCAPE, false}});
  });
  // Alt let go first, as hands often do: the system then sees a lone Alt.
  send_keys({{VK_MENU, true}, {VK_UP, true}, {VK_MENU, false}, {VK_UP, false}});
  settle();
  send_keys({{VK_TAB, true}, {VK_TAB, false}});
  settle();
  const std::string after_tab = w().call({"focus"}).str();
  rescue.join();
  settle();
  EXPECT_EQ(menu_mode, 0u) << "the window was left in the system's menu mode";
  EXPECT_EQ(shown(key_selected), (Names{"b.jpg", "a.png"}));
  EXPECT_NE(after_tab, list);
  EXPECT_NE(after_tab, "");
}

TEST_F(WindowsKeys, TheWindowShowsTheProgramsIcon) {
  w().call({"update"});
  const auto frame = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(
      std::stoull(w().call({"wm", "frame", "."}).str(), nullptr, 0)));
  // Tk's feather is its window class's icon, from tk86.dll.
  const HICON feather = ::LoadIconW(::GetModuleHandleW(L"tk86.dll"), L"tk");
  for (const auto& [kind, class_slot] : {std::pair{ICON_SMALL, GCLP_HICONSM}, std::pair{ICON_BIG, GCLP_HICON}}) {
    auto icon = reinterpret_cast<HICON>(::SendMessageW(frame, WM_GETICON, kind, 0));
    if (icon == nullptr) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(frame, class_slot));
    EXPECT_NE(icon, nullptr) << kind;
    EXPECT_NE(icon, feather) << kind;
  }
}

}  // namespace
}  // namespace velmora::gui
