// SPDX-License-Identifier: Apache-2.0
#pragma once
// The device identifier: 32 hexadecimal digits in device.id of the data folder, made on first need
// and reused after, with the device name from the environment beside it. Nothing is kept between
// calls: every call reads the file again.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "log/log_sink.h"

namespace tavn {

inline constexpr std::string_view kDeviceIdNotStored = "设备标识落盘失败（本次进程内仍可用）：";
inline constexpr std::string_view kDefaultDeviceName = "Windows PC";

struct DeviceIdentity {
  std::string identifier;
  std::string name;
};

// The stored identifier, or a new one stored in its place (a WARN when that fails); never fails.
DeviceIdentity device_id();

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
// The machine's own name when the environment names none (Windows always sets COMPUTERNAME).
using NodeNameLookup = std::function<std::optional<std::string>()>;

// device_id in data_dir, its warning to log, its name from environment, else the OS node name.
DeviceIdentity device_id_in(const std::filesystem::path& data_dir, LogSink& log, const EnvironmentLookup& environment);
DeviceIdentity device_id_in(const std::filesystem::path& data_dir, LogSink& log, const EnvironmentLookup& environment,
                            const NodeNameLookup& node_name);

// COMPUTERNAME, else HOSTNAME, else the node name, the first that is there and valid UTF-8; kept with
// its surrounding white space, and kDefaultDeviceName when it is nothing but white space.
std::string device_name(const EnvironmentLookup& environment, const NodeNameLookup& node_name);

using DeviceKey = std::array<std::uint64_t, 2>;

// A new identifier from a seed: four SipHash-1-3 blocks under the calling thread's key.
std::string make_device_identifier(std::uint64_t seed);
// The identifier of seed under key: for i in 0..3 the first 8 of the 16 hex digits of SipHash-1-3
// of the little-endian bytes of seed ^ i.
std::string device_identifier_under(const DeviceKey& key, std::uint64_t seed);

}  // namespace tavn
