// SPDX-License-Identifier: Apache-2.0
// A release record comes from the update server, an installer's result line from a downloaded
// program: both are outside input. A record's package name is either one that stands in the update
// folder as it is (TavnType-<version name>-<64 lower-case hex>.<msi|exe>, never "..") or one of the
// three refusals; a result line gives a 32-bit code only when it is one decimal number.
//
// Input: "\x1F" separates the version name, the download address, the SHA-256 text, a part whose
// length is the version code, and the installer's result line.
#include <cstdint>
#include <optional>
#include <string>

#include "install/release_checks.h"
#include "platform/installer_result_line.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;
using namespace tavn::updater;

bool name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
         c == '-';
}

bool lower_hex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// TavnType-[A-Za-z0-9._-]+-[0-9a-f]{64}\.(msi|exe) with no ".." in it.
bool package_name_shape(std::string_view name) {
  constexpr std::string_view prefix = "TavnType-";
  constexpr std::size_t tail = 1 + 64 + 4;  // "-", the digest, ".msi"
  if (!name.starts_with(prefix) || name.size() < prefix.size() + 1 + tail) return false;
  if (name.find("..") != std::string_view::npos) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  if (extension != ".msi" && extension != ".exe") return false;
  const std::string_view digest = name.substr(name.size() - 4 - 64, 64);
  if (!lower_hex(digest) || name[name.size() - tail] != '-') return false;
  for (const char c : name.substr(prefix.size(), name.size() - prefix.size() - tail)) {
    if (!name_char(c)) return false;
  }
  return true;
}

void check_release(const ReleaseInfo& release) {
  const Result<std::string> name = package_file_name(release);
  if (!name) {
    const std::string& error = name.error();
    CHECK(error == kIncompleteReleaseText || error == kNotAnInstallerUrlText || error == kBadVersionNameText);
    return;
  }
  CHECK(package_name_shape(*name));
  CHECK(*name == "TavnType-" + release.version_name + "-" + ascii_lower(release.sha256) + "." +
                     std::string(*installer_extension(release.download_url)));
  CHECK(release.version_code != 0 && release.download_url.starts_with("https://"));
}

void check_result_line(std::string_view line) {
  const std::optional<std::uint32_t> code = parse_installer_result_line(line);
  if (!code) return;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::string_view digits = line;
  CHECK(!digits.empty());
  for (const char c : digits) CHECK(c >= '0' && c <= '9');
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  CHECK(digits.size() <= 10);
  // The code read back is the number written.
  const std::uint64_t value = std::stoull(std::string(digits));
  CHECK(value <= UINT32_MAX);
  CHECK(static_cast<std::uint32_t>(value) == *code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = tavn::fuzz::split_input(tavn::fuzz::as_text(data, size), "\x1F", 5);
  const auto part = [&](std::size_t i) { return i < parts.size() ? std::string(parts[i]) : std::string(); };
  ReleaseInfo release;
  release.version_name = part(0);
  release.download_url = part(1);
  release.sha256 = part(2);
  release.version_code = static_cast<std::uint32_t>(part(3).size());
  check_release(release);
  // Every part is also a result line, the address and the digest text being the likeliest numbers.
  for (const auto& each : parts) check_result_line(each);
  return 0;
}
