// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/os_random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/os_text.h"

namespace tavn {

Result<void> os_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  // Large requests come back short (at most 32 MiB - 1 per call) and signals may interrupt.
  while (filled < out.size()) {
    ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(os_text(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

std::expected<void, int> fill_random_bytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got >= 0) {
      filled += static_cast<std::size_t>(got);
      continue;
    }
    if (errno == EINTR) continue;
    break;
  }
  if (filled == out.size()) return {};
  int fd;
  do {
    fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno);
  while (filled < out.size()) {
    ssize_t got = ::read(fd, out.data() + filled, out.size() - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    int error = got < 0 ? errno : EIO;
    ::close(fd);
    return std::unexpected(error);
  }
  ::close(fd);
  return {};
}

Result<std::string> random_hex_name(std::size_t n_bytes) {
  std::string name(2 * n_bytes, '\0');
  // The random bytes go into the upper half and are spread out in place from the front: digit pair
  // i lands at [2i, 2i + 1], which never passes byte n + i, the one being read.
  auto* raw = reinterpret_cast<std::uint8_t*>(name.data());
  if (auto ok = os_random_bytes({raw + n_bytes, n_bytes}); !ok) return std::unexpected(std::move(ok.error()));
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < n_bytes; ++i) {
    std::uint8_t b = raw[n_bytes + i];
    name[2 * i] = kDigits[b >> 4];
    name[2 * i + 1] = kDigits[b & 0x0f];
  }
  return name;
}

}  // namespace tavn
