// Failing disks: whatever goes wrong while a preset is written, every file
// that was there stays as it was, no temporary file is left, and the caller
// gets a message that says what happened.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include "shader/folderSnapshot.h"
#include "shader/shaderWriter.h"
#include "testsupport/childProcess.h"
#include "testsupport/testSupport.h"

namespace velmora {
namespace {

using testing::eleven;
using testing::in_child;
using testing::list_dir;
using testing::read_file;
using testing::ScratchHome;
using testing::snapshot;
using testing::Snapshot;
using testing::write_file;

// Fails the Nth fragment written from now on with `fault_errno`.
int fault_at = 0;
int fault_errno = 0;
int count_and_fail(std::string_view) { return --fault_at == 0 ? fault_errno : 0; }

class WriterFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // What a user's shader folder might already hold, all of it to be kept.
    write_file(home_.output() + "Oak-20240101-120000.cbr", "an older preset\n");
    write_file(home_.output() + "Oak-20240101-120000-2.cbr", "another one\n");
    write_file(home_.output() + "notes.txt", "mine\n");
    ASSERT_EQ(::symlink("Oak-20240101-120000.cbr", (home_.output() + "link.cbr").c_str()), 0);
    before_ = snapshot(home_.output());
  }
  void TearDown() override { set_write_fault_for_testing(nullptr); }
  void expect_nothing_changed() { EXPECT_EQ(snapshot(home_.output()), before_); }

  ScratchHome home_;
  std::map<std::string, Snapshot> before_;
};

TEST_F(WriterFaults, InjectedWriteErrorsLeaveEverythingAsItWas) {
  const struct {
    int at;  // which fragment fails, counting from 1
    int err;
    const char* says;
  } cases[] = {
      {1, ENOSPC, "The disk is full"},
      {40, ENOSPC, "The disk is full"},
      {90, EDQUOT, "The disk is full"},
      {7, EIO, "Input/output error"},
      {3, EFBIG, "larger than this system allows"},
  };
  for (const auto& c : cases) {
    fault_at = c.at;
    fault_errno = c.err;
    set_write_fault_for_testing(count_and_fail);
    ShaderResult r = create_shader("Oak", eleven, "/Tex");
    set_write_fault_for_testing(nullptr);
    EXPECT_FALSE(r.ok()) << c.at;
    EXPECT_TRUE(r.path.empty());
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(home_.output()), std::string::npos) << r.error;
    expect_nothing_changed();
  }
}

// The program ignores SIGXFSZ at start (a test of the real binary checks
// that); with it ignored, the writer must turn EFBIG into a message.
TEST_F(WriterFaults, AFileSizeLimitIsReportedAndLeavesNothing) {
  std::string error = in_child([] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{3000, 3000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return create_shader("Big", eleven, "/Tex").error;
  });
  EXPECT_NE(error.find("larger than this system allows"), std::string::npos) << error;
  expect_nothing_changed();
}

// Runs `fn` as an ordinary user: itself when not root, else "nobody" with
// every group dropped. Returns "cannot drop privileges" when that fails.
std::string as_ordinary_user(const std::function<std::string()>& fn) {
  return in_child([&fn] {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
          ::setuid(nobody->pw_uid) != 0 || ::setuid(0) == 0) {
        return std::string("cannot drop privileges");
      }
    }
    return fn();
  });
}

TEST_F(WriterFaults, AFolderTheUserMayNotWriteIsReported) {
  if (::geteuid() == 0) {
    // "nobody" must reach the folder, or the refusal below would come from
    // the scratch home's own mode and prove nothing.
    for (std::string dir = home_.output(); dir.size() > 1; dir = dir.substr(0, dir.rfind('/'))) {
      if (dir.back() == '/') dir.pop_back();
      ::chmod(dir.c_str(), 0777);
      if (dir == home_.home()) break;
    }
  }
  // The same user may write there once the folder allows it.
  std::string allowed = as_ordinary_user([] { return create_shader("Oak", eleven, "/Tex").error; });
  ASSERT_EQ(allowed, "");
  std::vector<std::string> made = list_dir(home_.output());
  for (const std::string& name : made) {
    if (before_.count(name) == 0) ::unlink((home_.output() + name).c_str());
  }

  ASSERT_EQ(::chmod(home_.output().c_str(), 0555), 0);
  std::string error = as_ordinary_user([] { return create_shader("Oak", eleven, "/Tex").error; });
  ::chmod(home_.output().c_str(), 0755);
  EXPECT_NE(error.find("No permission to write in the output folder"), std::string::npos) << error;
  expect_nothing_changed();
}

// The hidden temporary file being written, or "".
std::string temp_file_in(const std::string& folder) {
  for (const std::string& name : list_dir(folder)) {
    if (name.rfind(".velmora-", 0) == 0) return folder + name;
  }
  return "";
}

std::string fault_folder;
int (*tamper)(const std::string& temp) = nullptr;

TEST_F(WriterFaults, ATemporaryFileChangedUnderneathIsNeverPublished) {
  const struct {
    const char* what;
    int (*tamper)(const std::string& temp);
  } cases[] = {
      {"removed", [](const std::string& temp) { return ::unlink(temp.c_str()); }},
      {"cut short", [](const std::string& temp) { return ::truncate(temp.c_str(), 10); }},
      {"replaced", [](const std::string& temp) {
         write_file(temp + ".other", "someone else's\n");
         return ::rename((temp + ".other").c_str(), temp.c_str());
       }},
  };
  fault_folder = home_.output();
  for (const auto& c : cases) {
    tamper = c.tamper;
    fault_at = 30;
    set_write_fault_for_testing([](std::string_view) {
      if (--fault_at == 0 && tamper(temp_file_in(fault_folder)) != 0) return EINVAL;
      return 0;
    });
    ShaderResult r = create_shader("Oak", eleven, "/Tex");
    set_write_fault_for_testing(nullptr);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_TRUE(r.path.empty()) << c.what;
    EXPECT_NE(r.error.find("temporary file"), std::string::npos) << c.what << ": " << r.error;
    expect_nothing_changed();
  }
}

TEST_F(WriterFaults, FailedFlushesAreReported) {
  // The file itself: nothing is published.
  fault_folder = home_.output();
  set_sync_fault_for_testing([](const std::string& path) {
    return path.find(".velmora-") != std::string::npos ? EIO : 0;
  });
  ShaderResult file = create_shader("Oak", eleven, "/Tex");
  EXPECT_FALSE(file.ok());
  EXPECT_TRUE(file.path.empty());
  EXPECT_NE(file.error.find("Input/output error"), std::string::npos) << file.error;
  expect_nothing_changed();

  // The folder, after publishing: the complete preset stays and counts as
  // written, and a warning that names the folder says it may not be on the
  // disk yet.
  set_sync_fault_for_testing([](const std::string& path) { return path == fault_folder ? EIO : 0; });
  ShaderResult folder = create_shader("Oak", eleven, "/Tex", 1614834367);
  set_sync_fault_for_testing(nullptr);
  EXPECT_TRUE(folder.ok()) << folder.error;
  ASSERT_FALSE(folder.path.empty());
  EXPECT_NE(folder.warning.find(folder.path), std::string::npos) << folder.warning;
  EXPECT_NE(folder.warning.find(fault_folder.substr(0, fault_folder.size() - 1)),
            std::string::npos)
      << folder.warning;
  EXPECT_NE(folder.warning.find("Input/output error"), std::string::npos) << folder.warning;
  ShaderResult control = create_shader("Oak", eleven, "/Tex", 1614834367);
  ASSERT_TRUE(control.ok()) << control.error;
  EXPECT_EQ(control.warning, "");
  EXPECT_EQ(read_file(folder.path), read_file(control.path));
  EXPECT_EQ(list_dir(home_.output()).size(), before_.size() + 2);
}

TEST_F(WriterFaults, KilledWhileWritingLeavesNoPartialPreset) {
  for (int at : {1, 25, 60, 90}) {
    int status = 0;
    in_child(
        [at] {
          fault_at = at;
          set_write_fault_for_testing([](std::string_view) {
            if (--fault_at == 0) ::raise(SIGKILL);
            return 0;
          });
          create_shader("Oak", eleven, "/Tex");
          return std::string("not killed");
        },
        &status);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << at;
    // A hidden temporary file may remain; Carrara lists only names ending in
    // ".cbr", and no such name may be new or changed.
    auto after = snapshot(home_.output());
    for (const auto& [name, snap] : after) {
      if (before_.count(name) != 0) {
        EXPECT_TRUE(snap == before_.at(name)) << name;
      } else {
        EXPECT_EQ(name[0], '.') << name;
        EXPECT_NE(name.substr(name.size() - 4), ".cbr") << name;
        ::unlink((home_.output() + name).c_str());
      }
    }
  }
}

}  // namespace
}  // namespace velmora
