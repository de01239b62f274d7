// SPDX-License-Identifier: Apache-2.0
#include "dirs/install_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scoped_env.h"

namespace tavn {
namespace {

using testdata::ScopedEnv;

// TAVN_PACK_DIR is used as it stands, while the install folder has `packs` added. An empty
// variable counts the same as an unset one, for which ScopedEnv is given nullptr.
TEST(InstallDirs, PackDirectoryComesFromTheEnvironmentThenTheInstallFolder) {
  {
    ScopedEnv pack("TAVN_PACK_DIR", "/opt/packs");
    // Set although it should lose, to show that the pack variable comes first.
    ScopedEnv install("TAVN_INSTALL_DIR", "/opt/tavn");
    EXPECT_EQ(pack_source_dir(), "/opt/packs");
  }
  {
    ScopedEnv pack("TAVN_PACK_DIR", "");
    ScopedEnv install("TAVN_INSTALL_DIR", "/opt/tavn");
    EXPECT_EQ(pack_source_dir(), "/opt/tavn/packs");
  }
  {
    ScopedEnv pack("TAVN_PACK_DIR", nullptr);
    ScopedEnv install("TAVN_INSTALL_DIR", "");
    // Without either variable the install folder is the test program's own folder.
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(install_dir(), exe.parent_path());
    EXPECT_EQ(pack_source_dir(), exe.parent_path() / "packs");
  }
}

// What is added depends on the source: TAVN_DATA_DIR is taken whole, XDG_DATA_HOME gets
// `TavnType`, and HOME gets `.local/share/TavnType`. The packs folder then lies under whichever
// was chosen.
TEST(InstallDirs, DataFolderComesFromTheEnvironmentThenXdgThenHome) {
  {
    ScopedEnv data("TAVN_DATA_DIR", "/srv/tavn");
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(resolve_data_dir(), "/srv/tavn");
    EXPECT_EQ(packs_dir(), "/srv/tavn/packs");
  }
  {
    ScopedEnv data("TAVN_DATA_DIR", "");
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(resolve_data_dir(), "/xdg/TavnType");
  }
  {
    ScopedEnv data("TAVN_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(resolve_data_dir(), "/home/u/.local/share/TavnType");
  }
}

// A value that isn't valid UTF-8 is passed over like an empty one, and if all three fail the
// result is relative to the current folder. Spaces are kept, and a relative path isn't made
// absolute.
TEST(InstallDirs, DataRootTakesTheFirstVariableThatIsNonEmptyText) {
  struct Case {
    const char* name;
    // Null means unset, and an empty string means set but empty; both must lead to the next
    // source.
    const char* data_dir;
    const char* xdg;
    const char* home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"value kept as it is", " rel/data ", "/xdg", "/home/u", " rel/data "},
      {"relative value stays relative", "data", nullptr, nullptr, "data"},
      {"empty data dir passes to xdg", "", "/xdg", "/home/u", "/xdg/TavnType"},
      {"data dir not UTF-8 passes to xdg", "/srv/\xff\xfe", "/xdg", "/home/u", "/xdg/TavnType"},
      {"xdg not UTF-8 passes to home", nullptr, "/x\xc3(", "/home/u", "/home/u/.local/share/TavnType"},
      {"a lone surrogate's bytes are not text", nullptr, nullptr, "/home/\xed\xa0\x80", "./TavnType"},
      {"nothing set", nullptr, nullptr, nullptr, "./TavnType"},
      {"all empty", "", "", "", "./TavnType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set or cleared for each case, so values from the environment running the tests
    // can't decide the result.
    ScopedEnv data("TAVN_DATA_DIR", c.data_dir);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(resolve_data_root(), c.expected);
    EXPECT_EQ(resolve_data_dir(), c.expected);
  }
}

}  // namespace
}  // namespace tavn
