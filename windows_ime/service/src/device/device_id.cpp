// SPDX-License-Identifier: Apache-2.0
#include "device/device_id.h"

#include <array>
#include <chrono>

#include <fmt/format.h>

#include "data_files/file_transaction.h"
#include "data_files/read_data_file.h"
#include "dirs/install_dirs.h"
#include "hashing/siphash.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/platform/process.h"
#include "log/service_log.h"
#include "platform/node_name.h"

namespace tavn {
namespace {

constexpr std::size_t kIdentifierDigits = 32;

bool is_identifier(std::string_view text) {
  if (text.size() != kIdentifierDigits) return false;
  for (const char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// The thread's key: drawn once from the OS, its first half raised by one after every use.
struct ThreadKey {
  DeviceKey halves{};
  bool drawn = false;
};

DeviceKey take_thread_key() {
  thread_local ThreadKey key;
  if (!key.drawn) {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_random_bytes(bytes)) {
      // No random source at all: the clock still keeps identifiers of two moments apart.
      const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(now >> (8 * (i % 8)));
    }
    for (std::size_t i = 0; i < 8; ++i) {
      key.halves[0] |= std::uint64_t{bytes[i]} << (8 * i);
      key.halves[1] |= std::uint64_t{bytes[8 + i]} << (8 * i);
    }
    key.drawn = true;
  }
  const DeviceKey current = key.halves;
  key.halves[0] += 1;
  return current;
}

// SipHash-1-3 of the eight little-endian bytes of value.
std::uint64_t value_hash(const DeviceKey& key, std::uint64_t value) {
  std::array<std::uint8_t, 8> message{};
  for (std::size_t i = 0; i < 8; ++i) message[i] = static_cast<std::uint8_t>(value >> (8 * i));
  // The library lacks the hash: the key and the value still give distinct digits.
  return siphash13(key, message).value_or(key[0] ^ (key[1] * 0x9E3779B97F4A7C15ULL) ^ value);
}

std::uint64_t identifier_seed() {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::uint64_t nanos = since < 0 ? 0 : static_cast<std::uint64_t>(since);
  return nanos ^ (static_cast<std::uint64_t>(current_process_id()) << 32);
}

}  // namespace

std::string device_name(const EnvironmentLookup& environment, const NodeNameLookup& node_name) {
  // Asked in order and only as far as needed: a set but blank name ends the search.
  const std::function<std::optional<std::string>()> sources[] = {
      [&] { return environment("COMPUTERNAME"); },
      [&] { return environment("HOSTNAME"); },
      node_name,
  };
  for (const auto& source : sources) {
    std::optional<std::string> value = source();
    if (!value || !is_valid_utf8(*value)) continue;
    if (trim_unicode_white_space(*value).empty()) break;
    return std::move(*value);
  }
  return std::string(kDefaultDeviceName);
}

std::string make_device_identifier(std::uint64_t seed) { return device_identifier_under(take_thread_key(), seed); }

std::string device_identifier_under(const DeviceKey& key, std::uint64_t seed) {
  std::string identifier;
  identifier.reserve(kIdentifierDigits);
  for (std::uint64_t block = 0; block < 4; ++block) {
    identifier += fmt::format("{:016x}", value_hash(key, seed ^ block)).substr(0, 8);
  }
  return identifier;
}

DeviceIdentity device_id_in(const std::filesystem::path& data_dir, LogSink& log, const EnvironmentLookup& environment) {
  return device_id_in(data_dir, log, environment, os_node_name);
}

DeviceIdentity device_id_in(const std::filesystem::path& data_dir, LogSink& log, const EnvironmentLookup& environment,
                            const NodeNameLookup& node_name) {
  const std::filesystem::path path = data_dir / "device.id";
  std::string identifier;
  if (std::optional<std::string> stored = read_data_file_or_none(path); stored && is_valid_utf8(*stored)) {
    const std::string_view trimmed = trim_unicode_white_space(*stored);
    if (is_identifier(trimmed)) identifier = std::string(trimmed);
  }
  if (identifier.empty()) {
    identifier = make_device_identifier(identifier_seed());
    if (auto written = write_file_atomic(path, as_bytes(identifier)); !written) {
      log.write(LogLevel::Warn, std::string(kDeviceIdNotStored) + written.error());
    }
  }
  return DeviceIdentity{std::move(identifier), device_name(environment, node_name)};
}

DeviceIdentity device_id() {
  ServiceLogSink log;
  return device_id_in(resolve_data_root(), log, environment_value);
}

}  // namespace tavn
