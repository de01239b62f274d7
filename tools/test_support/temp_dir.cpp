/*
 * Creates a uniquely named folder when constructed and deletes it with its contents when
 * destroyed.
 */
#include "test_support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace tavn::testdata {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavn-test-XXXXXX").string();
  // mkdtemp overwrites the trailing X's in place, so pattern then names the real folder.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error(std::string("mkdtemp failed: ") + std::strerror(errno));
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tavn::testdata
