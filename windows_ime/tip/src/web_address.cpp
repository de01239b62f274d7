// SPDX-License-Identifier: Apache-2.0
#include "web_address.h"

#include <algorithm>
#include <cctype>

namespace tavn::tip {

namespace {

// Judges an address by its text alone: unwanted bytes first, then the scheme, then the host cut
// out of the authority. Only the address is lowered, so the scheme passed in must be lower case.
bool starts_with_scheme(std::string_view address, std::string_view scheme) {
  if (address.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), address.begin(), [](char expected, char got) {
    return expected == std::tolower(static_cast<unsigned char>(got));
  });
}

}  // namespace

bool IsOpenableWebAddress(std::string_view address) {
  if (std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
      })) {
    return false;
  }
  std::string_view rest;
  if (starts_with_scheme(address, "https://")) {
    rest = address.substr(8);
  } else if (starts_with_scheme(address, "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  const std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (host_port.empty()) return false;
  // A bracketed IPv6 host has colons of its own and is not cut at one; "a:80" gives "a", while
  // ":80" gives an empty host and is refused.
  const std::string_view host = host_port.front() == '[' ? host_port : host_port.substr(0, host_port.find(':'));
  return !host.empty() && host != "[]";
}

}  // namespace tavn::tip
