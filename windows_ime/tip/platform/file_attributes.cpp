// SPDX-License-Identifier: Apache-2.0
#include "platform/file_attributes.h"

#include <sys/stat.h>

namespace tavn::tip {

PathKind path_kind(const std::string& path) {
  struct stat status {};
  if (path.empty() || ::stat(path.c_str(), &status) != 0) return PathKind::Missing;
  return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
}

}  // namespace tavn::tip
