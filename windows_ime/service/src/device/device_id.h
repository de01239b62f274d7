#pragma once
// The device identifier: 32 hexadecimal digits in device.id of the data folder, made on first need
// and reused after, with the device name from the environment beside it.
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

// device_id in data_dir, its warning to log and its names from environment.
DeviceIdentity device_id_in(const std::filesystem::path& data_dir, LogSink& log, const EnvironmentLookup& environment);

// A new identifier from a seed: four SipHash-1-3 blocks under the calling thread's key.
std::string make_device_identifier(std::uint64_t seed);

}  // namespace tavn
