// SPDX-License-Identifier: Apache-2.0
#pragma once
// Socket files as the listeners' tests need them: one a killed listener left behind, and one
// datagram sent with the credentials the test names (the kernel takes another user's id only from
// root, so tests of a stranger's datagram skip without it).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>

namespace tavn::testdata {

inline sockaddr_un socket_file_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

// Bound and closed without removal: what a killed listener leaves.
inline bool leave_stale_socket(const std::filesystem::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_un address = socket_file_address(path);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return bound;
}

inline bool send_as(const std::filesystem::path& path, std::string_view bytes, uid_t uid) {
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = socket_file_address(path);
  iovec part{const_cast<char*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
  msghdr message{};
  message.msg_name = &address;
  message.msg_namelen = sizeof(address);
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_CREDENTIALS;
  header->cmsg_len = CMSG_LEN(sizeof(ucred));
  const ucred credentials{::getpid(), uid, ::getgid()};
  std::memcpy(CMSG_DATA(header), &credentials, sizeof(credentials));
  const bool sent = ::sendmsg(fd, &message, 0) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return sent;
}

inline bool may_send_as_another_user() { return ::geteuid() == 0; }

}  // namespace tavn::testdata
