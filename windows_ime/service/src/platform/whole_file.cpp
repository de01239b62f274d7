#include "platform/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"

namespace tavn {

Result<std::vector<std::uint8_t>> read_whole_file(const std::filesystem::path& path) {
  auto file = open_file(path);
  if (!file) return fail(os_error_text(file.error()));
  struct stat st {};
  if (::fstat(file->get(), &st) != 0) return fail(os_error_text(errno));
  // A folder under the file's name reads as the OS refuses reading a folder.
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  std::vector<std::uint8_t> bytes(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t have = 0;
  // The size is only what the file held when asked: a file that grew meanwhile is read to its end.
  std::uint8_t more[4096];
  for (;;) {
    const bool into_bytes = have < bytes.size();
    const ssize_t got = into_bytes ? ::read(file->get(), bytes.data() + have, bytes.size() - have)
                                   : ::read(file->get(), more, sizeof more);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(os_error_text(errno));
    if (got == 0) break;
    if (!into_bytes) bytes.insert(bytes.end(), more, more + got);
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace tavn
