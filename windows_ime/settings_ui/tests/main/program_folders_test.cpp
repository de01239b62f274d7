// SPDX-License-Identifier: Apache-2.0
#include "program_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace tavn::testdata {
namespace {

// Makes one temporary folder tree for the whole test process on first use and names it in the
// environment, which child processes inherit. A global test environment, registered during static
// initialisation, forces that first use before the tests run and deletes the tree after them. The
// two accessors share the same object and would create it themselves if called earlier.
struct Folders {
  std::filesystem::path root;
  std::filesystem::path runtime;
  std::filesystem::path data;
};

Folders& folders() {
  // The object is deliberately never deleted, so references handed out stay valid until the
  // process ends, static destructors included.
  static Folders* const made = [] {
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavn-settings-tests-XXXXXX").string();
    auto* f = new Folders;
    f->root = ::mkdtemp(pattern.data());
    f->runtime = f->root / "run";
    f->data = f->root / "data";
    std::filesystem::create_directories(f->runtime);
    ::chmod(f->runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", f->runtime.c_str(), 1);
    ::setenv("TAVN_DATA_DIR", f->data.c_str(), 1);
    // No registry of the machine's: an empty one of the tests.
    ::setenv("TAVN_REGISTRY_DIR", (f->root / "registry").c_str(), 1);
    return f;
  }();
  return *made;
}

class FoldersEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { (void)folders(); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folders().root, ignored);
  }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new FoldersEnvironment);

}  // namespace

const std::filesystem::path& test_runtime_folder() { return folders().runtime; }
const std::filesystem::path& test_data_root() { return folders().data; }

}  // namespace tavn::testdata
