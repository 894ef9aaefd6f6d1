// Path texts as plain strings: no file system, no OS calls, one answer on
// every platform. Paths are carried with "/" between parts everywhere; the
// platform layer turns Windows' backslashes into "/" where paths come in
// (windows_folder_text, utf8_path), so "\" is an ordinary byte here.
//
// A root is the part of a path that no trimming or parent goes above, and
// it keeps its separator: "/" stays "/", "C:/" stays "C:/" (a drive letter
// and a slash; "C:" alone is a drive's working folder and has no
// separator to keep), "//server/share" is the root of a Windows share and
// of its subfolders. "//" and "///x" are POSIX's "/": a share needs a
// server name.
//
// "." and ".." are parts like any other here, but for plain_folder; "~"
// is a name like any other (the platform layer expands it).
#ifndef VELMORA_TEXT_PATHTEXT_H_
#define VELMORA_TEXT_PATHTEXT_H_

#include <string>
#include <string_view>

namespace velmora::text {

// The root that `path` starts with: "/", "C:/", "C:", "//server/share"
// ("//server" without a share), or "" for a relative path.
std::string_view root_of(std::string_view path);

// `path` without the separators at its end, down to its root:
// "/a/b//" is "/a/b", "///" is "/", "C:/" stays "C:/", "//s/share/" is
// "//s/share", "a/" is "a", "" stays "".
std::string without_trailing_separator(std::string_view path);

// What comes after the last separator once the trailing ones go: "/a/b/"
// gives "b", "/a/." gives ".", "//s/share" gives "share", "a" gives "a";
// "/" and "C:/" give "".
std::string last_part(std::string_view path);

// The folder that holds `path`, without trailing separators: "/a/b" gives
// "/a", "/a" gives "/", "C:/a" gives "C:/", "//s/share/a" gives "//s/share",
// "/a//b/" gives "/a", "/a/." gives "/a". A root, a relative name without a
// separator ("a", "~") and "" have none: "".
std::string parent_folder(std::string_view path);

// `name` inside `folder`, with one separator between: ("/a", "b") gives
// "/a/b", ("/", "b") gives "/b", ("C:/", "b") gives "C:/b"; ("", "b")
// gives "b".
std::string joined(std::string_view folder, std::string_view name);

// `folder` without its "." parts, a ".." taking the part before it (and
// none above a root), repeated and final separators gone: "/p/a/." is
// "/p/a", "/p/a/../b" is "/p/b", "/.." is "/", "a/../.." is "..". A text
// that comes to nothing ("." or "a/..") is given back as it is.
std::string plain_folder(std::string_view folder);

}  // namespace velmora::text

#endif  // VELMORA_TEXT_PATHTEXT_H_
