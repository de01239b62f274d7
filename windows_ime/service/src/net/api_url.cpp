#include "net/api_url.h"

namespace tavn {

std::string trim_api_base(std::string_view base) {
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base);
}

std::string api_url(std::string_view base, std::string_view path) { return trim_api_base(base) + std::string(path); }

}  // namespace tavn
