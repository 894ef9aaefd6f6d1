// What the install checks ask Windows itself, under Wine: where a shortcut
// points, and the version resource of a program. Prints UTF-8, one
// "name=value" line each.
//
//   probe.exe lnk <file.lnk>        target, arguments, workdir, icon
//   probe.exe version <file.exe>    ProductName, ..., CompanyName
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <stdio.h>
#include <wchar.h>

// Writes one name=value line in UTF-8; the -1 length makes WideCharToMultiByte convert the
// terminator too, so writing n - 1 bytes leaves it off.
static void put(const wchar_t *name, const wchar_t *value) {
  char buf[4 * MAX_PATH * 4];
  int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, buf, sizeof buf, NULL, NULL);
  fwrite(buf, 1, n - 1, stdout);
  fputc('=', stdout);
  n = WideCharToMultiByte(CP_UTF8, 0, value, -1, buf, sizeof buf, NULL, NULL);
  // A value too long for buf makes the conversion return 0, and then nothing is written for it
  // instead of a negative count.
  fwrite(buf, 1, n > 0 ? n - 1 : 0, stdout);
  fputc('\n', stdout);
}

static int lnk(const wchar_t *file) {
  IShellLinkW *link = NULL;
  IPersistFile *persist = NULL;
  wchar_t value[MAX_PATH * 4];
  int icon = 0;
  // COM must be initialized before CoCreateInstance can make the shell link object.
  if (FAILED(CoInitialize(NULL))) return 2;
  // The three steps short-circuit: the link is created, asked for its IPersistFile side, and that
  // side loads the .lnk file read-only.
  if (FAILED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW,
                              (void **)&link)) ||
      FAILED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&persist)) ||
      FAILED(IPersistFile_Load(persist, file, STGM_READ))) {
    fwprintf(stderr, L"probe: cannot read the shortcut %ls\n", file);
    return 1;
  }
  // Each field is read into the same buffer and printed before the next call overwrites it, and a
  // failed read prints an empty value; SLGP_RAWPATH asks for the target without expanding
  // environment strings.
  if (FAILED(IShellLinkW_GetPath(link, value, MAX_PATH * 4, NULL, SLGP_RAWPATH))) value[0] = 0;
  put(L"target", value);
  if (FAILED(IShellLinkW_GetArguments(link, value, MAX_PATH * 4))) value[0] = 0;
  put(L"arguments", value);
  if (FAILED(IShellLinkW_GetWorkingDirectory(link, value, MAX_PATH * 4))) value[0] = 0;
  put(L"workdir", value);
  if (FAILED(IShellLinkW_GetIconLocation(link, value, MAX_PATH * 4, &icon))) value[0] = 0;
  put(L"icon", value);
  IPersistFile_Release(persist);
  IShellLinkW_Release(link);
  return 0;
}

static int version(const wchar_t *file) {
  DWORD ignored;
  DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) {
    fwprintf(stderr, L"probe: %ls has no version resource\n", file);
    return 1;
  }
  void *info = malloc(size);
  if (!info || !GetFileVersionInfoW(file, 0, size, info)) return 1;
  struct { WORD language, codepage; } *tr;
  UINT len = 0;
  // The Translation block lists language and code page pairs, and only the first pair is used to
  // build each StringFileInfo path.
  if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void **)&tr, &len) || len < sizeof *tr)
    return 1;
  static const wchar_t *keys[] = {L"ProductName", L"ProductVersion", L"FileDescription",
                                  L"FileVersion", L"CompanyName"};
  for (size_t i = 0; i < sizeof keys / sizeof *keys; i++) {
    wchar_t path[128];
    wchar_t *value = NULL;
    // Each half is four hex digits, so language 0x409 and code page 0x4b0 give
    // "\StringFileInfo\040904b0\ProductName".
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", tr->language, tr->codepage, keys[i]);
    if (!VerQueryValueW(info, path, (void **)&value, &len) || len == 0) value = L"";
    put(keys[i], value);
  }
  VS_FIXEDFILEINFO *fixed = NULL;
  // The root block "\" is the fixed file info, whose version is two DWORDs split into four 16-bit
  // parts and printed as "fixed".
  if (VerQueryValueW(info, L"\\", (void **)&fixed, &len) && len >= sizeof *fixed) {
    wchar_t v[64];
    swprintf(v, 64, L"%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
             HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    put(L"fixed", v);
  }
  free(info);
  return 0;
}

int wmain(int argc, wchar_t **argv) {
  // Anything but exactly one known subcommand and one path prints the usage and exits with 2.
  if (argc == 3 && wcscmp(argv[1], L"lnk") == 0) return lnk(argv[2]);
  if (argc == 3 && wcscmp(argv[1], L"version") == 0) return version(argv[2]);
  fwprintf(stderr, L"usage: probe lnk <file.lnk> | probe version <file.exe>\n");
  return 2;
}
