#pragma once
// A fresh folder of its own per instance, so tests running in parallel never meet; removed with
// everything in it on destruction.
#include <filesystem>
#include <string>

namespace tavn::testdata {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tavn::testdata
