// Settings as JSON: what each field becomes, what a damaged or strange file
// gives, and the recent folders' rules. No files here.
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace velmora::settings {
namespace {

Settings sample() {
  Settings s;
  s.last_folder = "/home/ann/Textures/Oak";
  s.recent_folders = {"/home/ann/Textures/Oak", "/home/ann/Old \"Bark\"\\x"};
  s.sort_by_name = true;
  s.geometry = Geometry{900, 640, -1200, 35};
  s.output_folder = "/home/ann/Shaders \xc3\xa9";
  return s;
}

TEST(SettingsJson, EncodesEveryFieldAsWritten) {
  EXPECT_EQ(encode(sample()), R"({
  "last_folder": "/home/ann/Textures/Oak",
  "output_folder": "/home/ann/Shaders )" "\xc3\xa9" R"(",
  "recent_folders": [
    "/home/ann/Textures/Oak",
    "/home/ann/Old \"Bark\"\\x"
  ],
  "sort_by_name": true,
  "version": 1,
  "window": {
    "height": 640,
    "width": 900,
    "x": -1200,
    "y": 35
  }
}
)");
  EXPECT_EQ(encode(Settings{}), R"({
  "last_folder": "",
  "output_folder": "",
  "recent_folders": [],
  "sort_by_name": false,
  "version": 1
}
)");
}

TEST(SettingsJson, AnyCaseIsWrittenOnlyWhenOn) {
  Settings on;
  on.any_case = true;
  EXPECT_EQ(encode(on), R"({
  "any_case": true,
  "last_folder": "",
  "output_folder": "",
  "recent_folders": [],
  "sort_by_name": false,
  "version": 1
}
)");
  EXPECT_TRUE(decode(R"({"version": 1, "any_case": true})", "f").settings.any_case);
  EXPECT_FALSE(decode(R"({"version": 1, "any_case": false})", "f").settings.any_case);
  EXPECT_FALSE(decode(R"({"version": 1})", "f").settings.any_case);
}

TEST(SettingsJson, RoundTripsEveryField) {
  Settings any_case = sample();
  any_case.any_case = true;
  for (const Settings& s : {sample(), Settings{}, any_case}) {
    const Loaded back = decode(encode(s), "settings.json");
    EXPECT_EQ(back.problem, "");
    EXPECT_EQ(back.settings, s);
  }
}

TEST(SettingsJson, NamesThatAreNoUtf8AreKeptAsTheirBytes) {
  Settings s;
  s.last_folder = "/t/\xe9t\xe9";                  // Latin-1, as old Linux folders are
  s.recent_folders = {"/t/\xed\xa0\x80", "/t/ok"};  // a lone surrogate, as Windows allows
  s.output_folder = "/t/\xff";
  const std::string bytes = encode(s);
  EXPECT_NE(bytes.find(R"("last_folder": {
    "bytes": "2f742fe974e9"
  })"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(R"("bytes": "2f742feda080")"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(R"("output_folder": {
    "bytes": "2f742fff"
  })"), std::string::npos) << bytes;
  const Loaded back = decode(bytes, "settings.json");
  EXPECT_EQ(back.problem, "");
  EXPECT_EQ(back.settings, s);
  // Upper-case digits are read too; a plain string is always its own bytes.
  EXPECT_EQ(decode(R"({"version": 1, "last_folder": {"bytes": "2F742FE9"}})", "f")
                .settings.last_folder,
            "/t/\xe9");
  EXPECT_EQ(decode(R"({"version": 1, "last_folder": "/2f742fe9"})", "f").settings.last_folder,
            "/2f742fe9");
}

TEST(SettingsJson, OnlyPlainAbsoluteFoldersAreTaken) {
  const struct {
    const char* folder;
    bool taken;
  } cases[] = {
      {"/home/ann/Textures", true},   {"C:/Users/Ann/Textures", true},
      {"//server/share/Tex", true},   {"/a/..b/c.", true},
      {"Textures", false},            {"rel/out", false},
      {"/t/a/../b", false},           {"/t/./b", false},
      {"/t/..", false},               {"C:Textures", false},
      {"~/Textures", false},
  };
  for (const auto& c : cases) {
    const std::string text =
        std::string(R"({"version": 1, "output_folder": ")") + c.folder + "\"}";
    EXPECT_EQ(decode(text, "f").settings.output_folder, c.taken ? c.folder : "") << c.folder;
  }
}

TEST(SettingsJson, DamagedFilesGiveTheDefaultsAndSayWhy) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    std::string bytes;
    const char* why;
  } cases[] = {
      {"", "the file is empty"},
      {R"({"version": 1, "last_folder": "/home/an)", "not valid JSON"},
      {R"({"version": 1, "sort_by_name": tr)", "not valid JSON"},
      {"version = 1\nlast_folder = /home\n", "not valid JSON"},
      {"\xef\xbb\xbf{\"version\": 1", "not valid JSON"},
      {"{\"version\": 1, \"last_folder\": \"/t/\xe9\"}", "not valid JSON"},  // raw Latin-1
      {"{\"version\": 1}{\"version\": 1}", "not valid JSON"},
      {"   \n", "not valid JSON"},
      {R"([{"version": 1}])", "holds no JSON object"},
      {R"("version 1")", "holds no JSON object"},
      {"1", "holds no JSON object"},
      {"null", "holds no JSON object"},
      {deep, "holds no JSON object"},
      {R"({"last_folder": "/home/ann"})", "has no version"},
      {R"({"version": 2, "last_folder": "/home/ann"})", "has version 2, not 1"},
      {R"({"version": 0})", "has version 0, not 1"},
      {R"({"version": -1})", "has version -1, not 1"},
      {R"({"version": 1.0})", "its version is no number"},
      {R"({"version": "1"})", "its version is no number"},
      {R"({"version": null})", "its version is no number"},
  };
  for (const auto& c : cases) {
    const Loaded loaded = decode(c.bytes, "/cfg/settings.json");
    EXPECT_EQ(loaded.settings, Settings{}) << c.bytes.substr(0, 60);
    EXPECT_TRUE(loaded.problem.starts_with("/cfg/settings.json: ")) << loaded.problem;
    EXPECT_NE(loaded.problem.find(c.why), std::string::npos)
        << c.bytes.substr(0, 60) << " -> " << loaded.problem;
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << loaded.problem;
  }
}

TEST(SettingsJson, AFieldOfTheWrongTypeIsPassedOverAlone) {
  Settings good;
  good.last_folder = "/a";
  good.recent_folders = {"/r1", "/r2"};
  good.sort_by_name = true;
  good.geometry = Geometry{800, 600, 10, 20};
  good.output_folder = "/out";
  const std::string valid_rest = R"("version": 1, "last_folder": "/a", "recent_folders": ["/r1", "/r2"],
      "sort_by_name": true, "window": {"width": 800, "height": 600, "x": 10, "y": 20},
      "output_folder": "/out")";
  EXPECT_EQ(decode("{" + valid_rest + "}", "f").settings, good);

  // Each case replaces one field of `good` (the later key of a pair wins in
  // nlohmann-json, as in most readers) and says what that field becomes.
  const struct {
    const char* field;
    void (*want)(Settings&);
  } cases[] = {
      {R"("last_folder": 7)", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": ["/a"])", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": {"bytes": "2f6"})", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": {"bytes": "2fzz"})", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": {"bytes": 47})", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": {"bytes": "2f", "more": 1})", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": "/t/a\u0000b")", [](Settings& s) { s.last_folder = ""; }},
      {R"("last_folder": {"bytes": "2f00"})", [](Settings& s) { s.last_folder = ""; }},
      {R"("recent_folders": "/r1")", [](Settings& s) { s.recent_folders = {}; }},
      {R"("recent_folders": {"0": "/r1"})", [](Settings& s) { s.recent_folders = {}; }},
      {R"("recent_folders": [1, "/r1", null, "", ["/x"], "/r2", true])",
       [](Settings& s) { s.recent_folders = {"/r1", "/r2"}; }},
      {R"("sort_by_name": "yes")", [](Settings& s) { s.sort_by_name = false; }},
      {R"("sort_by_name": 1)", [](Settings& s) { s.sort_by_name = false; }},
      {R"("any_case": "yes")", [](Settings&) {}},
      {R"("window": [800, 600, 10, 20])", [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800, "height": 600, "x": 10})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": "800", "height": 600, "x": 10, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800.5, "height": 600, "x": 10, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 0, "height": 600, "x": 10, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800, "height": -600, "x": 10, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800, "height": 600, "x": 3000000000, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800, "height": 600, "x": -3000000000, "y": 20})",
       [](Settings& s) { s.geometry.reset(); }},
      {R"("window": {"width": 800, "height": 600, "x": -2147483648, "y": 2147483647})",
       [](Settings& s) { s.geometry = Geometry{800, 600, -2147483648, 2147483647}; }},
      {R"("output_folder": false)", [](Settings& s) { s.output_folder = ""; }},
      {R"("unknown": {"deep": [1, 2, 3]})", [](Settings&) {}},
  };
  for (const auto& c : cases) {
    Settings want = good;
    c.want(want);
    const Loaded loaded = decode("{" + valid_rest + ", " + c.field + "}", "f");
    EXPECT_EQ(loaded.problem, "") << c.field;
    EXPECT_EQ(loaded.settings, want) << c.field;
  }
}

TEST(SettingsJson, RecentFoldersFromAFileFollowTheRules) {
  std::string list;
  for (int i = 0; i < 14; ++i) list += (i ? ", \"/f" : "\"/f") + std::to_string(i) + "\"";
  const Loaded long_list = decode(R"({"version": 1, "recent_folders": [)" + list + "]}", "f");
  EXPECT_EQ(long_list.settings.recent_folders,
            (std::vector<std::string>{"/f0", "/f1", "/f2", "/f3", "/f4", "/f5", "/f6", "/f7",
                                      "/f8", "/f9"}));
  const Loaded repeats =
      decode(R"({"version": 1, "recent_folders": ["/a", "/b", "/a", "/c", "/b"]})", "f");
  EXPECT_EQ(repeats.settings.recent_folders, (std::vector<std::string>{"/a", "/b", "/c"}));
  // The last folder is a field of its own, not the first recent one.
  EXPECT_EQ(repeats.settings.last_folder, "");
}

TEST(RememberFolder, MovesTheFolderToTheFrontAndKeepsTen) {
  using List = std::vector<std::string>;
  const struct {
    List before;
    const char* folder;
    List after;
  } cases[] = {
      {{}, "/a", {"/a"}},
      {{"/a"}, "/b", {"/b", "/a"}},
      {{"/b", "/a"}, "/a", {"/a", "/b"}},
      {{"/c", "/b", "/a"}, "/b", {"/b", "/c", "/a"}},
      {{"/a", "/b"}, "/a", {"/a", "/b"}},
      {{"/a"}, "/a/", {"/a/", "/a"}},  // bytes, not meanings
      {{"/a"}, "", {"/a"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"},
       "/new",
       {"/new", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"},
       "/10",
       {"/10", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}},
  };
  for (const auto& c : cases) {
    Settings s;
    s.last_folder = "/before";
    s.recent_folders = c.before;
    remember_folder(s, c.folder);
    EXPECT_EQ(s.recent_folders, c.after) << c.folder;
    EXPECT_EQ(s.last_folder, *c.folder ? c.folder : "/before");
  }
}

TEST(DropMissingFolders, KeepsTheOrderOfThoseThatExist) {
  Settings s;
  s.last_folder = "/gone";
  s.recent_folders = {"/a", "/gone", "/b", "/gone too", "/c"};
  drop_missing_folders(s, [](const std::string& f) { return !f.starts_with("/gone"); });
  EXPECT_EQ(s.recent_folders, (std::vector<std::string>{"/a", "/b", "/c"}));
  // The chooser finds the nearest parent of a last folder that is gone.
  EXPECT_EQ(s.last_folder, "/gone");
}

}  // namespace
}  // namespace velmora::settings
