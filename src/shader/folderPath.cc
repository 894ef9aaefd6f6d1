#include "shader/folderPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace velmora {
namespace {

std::string working_directory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return buf.data();
    if (errno != ERANGE || buf.size() > (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string home_directory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

std::string resolve_folder_text(std::string_view text) {
  if (text.empty() || text.front() == '/') return std::string(text);
  if (text == "~" || text.substr(0, 2) == "~/") {
    std::string home = home_directory();
    if (home.empty()) return std::string(text);
    if (text == "~") return home;
    if (home.back() == '/') home.pop_back();
    return home + std::string(text.substr(1));
  }
  std::string cwd = working_directory();
  if (cwd.empty()) return std::string(text);
  if (cwd.back() != '/') cwd += '/';
  return cwd + std::string(text);
}

}  // namespace velmora
