// Where the settings file is on Linux, by the XDG base directory rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/system.h"

namespace velmora::platform {
namespace {

// Saves the environment variable when constructed and restores it when destroyed, unsetting it if
// it was unset before, so the test leaves the environment as it found it.
class Variable {
 public:
  explicit Variable(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~Variable() { set(old_); }
  // std::nullopt unsets the variable; any value, even an empty string, sets it.
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// An unset, empty, relative or "~"-prefixed XDG_CONFIG_HOME falls back to HOME/.config. An
// absolute XDG_CONFIG_HOME is used with its trailing slashes dropped. A trailing slash on HOME is
// dropped too, and a non-UTF-8 byte passes through unchanged.
TEST(SettingsFile, FollowsXdgConfigHomeElseTheHomesConfig) {
  Variable home("HOME"), config("XDG_CONFIG_HOME");
  const struct {
    std::optional<std::string> home, config;
    const char* want;
  } cases[] = {
      {"/home/ann", std::nullopt, "/home/ann/.config/velmora/settings.json"},
      {"/home/ann/", std::nullopt, "/home/ann/.config/velmora/settings.json"},
      {"/home/ann", "", "/home/ann/.config/velmora/settings.json"},
      {"/home/ann", "relative/conf", "/home/ann/.config/velmora/settings.json"},
      {"/home/ann", "~/conf", "/home/ann/.config/velmora/settings.json"},
      {"/home/ann", "/srv/conf", "/srv/conf/velmora/settings.json"},
      {"/home/ann", "/srv/conf//", "/srv/conf/velmora/settings.json"},
      {"/home/ann", "/srv/Old Oak \xe9", "/srv/Old Oak \xe9/velmora/settings.json"},
      {"/", std::nullopt, "/.config/velmora/settings.json"},
  };
  for (const auto& c : cases) {
    home.set(c.home);
    config.set(c.config);
    // Prints both inputs, with "(unset)" for a missing variable, so a failing case can be
    // identified.
    EXPECT_EQ(settings_file(), c.want) << c.home.value_or("(unset)") << " "
                                       << c.config.value_or("(unset)");
  }
}

}  // namespace
}  // namespace velmora::platform
