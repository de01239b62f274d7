#include "temp_dir/temp_dir.h"

#include <stdexcept>
#include <system_error>

#include "ime_core/platform/file_system.h"

namespace tavn::testdata {

TempDir::TempDir() {
  auto made = create_unique_dir(std::filesystem::temp_directory_path(), "tavn-test-");
  if (!made) throw std::runtime_error("mkdtemp failed: " + made.error());
  path_ = std::move(*made);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavn::testdata
