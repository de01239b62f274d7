// SPDX-License-Identifier: Apache-2.0
#include "temp_dir/temp_dir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "ime_core/platform/file_system.h"

namespace tavn::testdata {

// Makes a uniquely named folder under the system's temporary directory for each instance, removes
// it with its contents at the end, and moves whole files in and out as raw bytes. A folder that
// cannot be made or a file that cannot be opened for reading throws std::runtime_error.
TempDir::TempDir() {
  auto made = create_unique_dir(std::filesystem::temp_directory_path(), "tavn-test-");
  if (!made) throw std::runtime_error("mkdtemp failed: " + made.error());
  path_ = std::move(*made);
}

TempDir::~TempDir() {
  // Passing an error_code keeps a failed removal from throwing out of the destructor, which would
  // end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path) {
  const std::string text = read_file(path);
  // Each char converts to the unsigned byte with the same bits, so a stored 0xFF comes back as
  // 255.
  return {text.begin(), text.end()};
}

}  // namespace tavn::testdata
