#include "dirs/install_dirs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace tavn {
namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(InstallDirs, PackDirectoryComesFromTheEnvironmentThenTheInstallFolder) {
  {
    ScopedEnv pack("TAVN_PACK_DIR", "/opt/packs");
    ScopedEnv install("TAVN_INSTALL_DIR", "/opt/tavn");
    EXPECT_EQ(resolve_bundle_dir(), "/opt/packs");
  }
  {
    ScopedEnv pack("TAVN_PACK_DIR", "");
    ScopedEnv install("TAVN_INSTALL_DIR", "/opt/tavn");
    EXPECT_EQ(resolve_bundle_dir(), "/opt/tavn/packs");
  }
  {
    ScopedEnv pack("TAVN_PACK_DIR", nullptr);
    ScopedEnv install("TAVN_INSTALL_DIR", "");
    // Without either variable the install folder is the test program's own folder.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(resolve_install_dir(), exe.parent_path());
    EXPECT_EQ(resolve_bundle_dir(), exe.parent_path() / "packs");
  }
}

}  // namespace
}  // namespace tavn
