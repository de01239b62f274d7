#include "net/api_url.h"

namespace tavn {

std::string join_api_url(std::string_view base, std::string_view path) {
  while (base.ends_with('/')) base.remove_suffix(1);
  std::string url(base);
  if (!path.starts_with('/')) url += '/';
  url += path;
  return url;
}

}  // namespace tavn
