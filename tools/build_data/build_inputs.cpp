// SPDX-License-Identifier: Apache-2.0
#include "build_data/build_data.h"

#include <fstream>
#include <stdexcept>

namespace tavn::builddata {

std::filesystem::path BuildInputs::system_file(const std::filesystem::path& absolute) const {
  // The leading "/" has to go first, since joining an absolute path would discard root: with root
  // "/tmp/tree", "/usr/share/hunspell/bo.aff" becomes "/tmp/tree/usr/share/hunspell/bo.aff".
  return root / absolute.relative_path();
}

const std::string& BuildInputs::version_of(const std::string& package) const {
  auto found = versions.find(package);
  if (found == versions.end()) throw std::runtime_error("no installed version recorded for package " + package);
  return found->second;
}

std::map<std::string, std::string> read_versions(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::map<std::string, std::string> versions;
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    // A line without a tab, or with nothing on one side of it, is passed over, so version_of later
    // throws for that package.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
    // A package listed twice keeps its last version.
    versions[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return versions;
}

}  // namespace tavn::builddata
