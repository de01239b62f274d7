// SPDX-License-Identifier: Apache-2.0
#pragma once
// The package archive's download into the downloads folder, resumed where an earlier attempt
// stopped: the bytes so far lie in <file>.part, and <file>.part.meta says which archive they are
// of. Missing tails are asked for with range requests, every reply is checked against the
// request, progress goes to the runtime, the pause and cancel flags are obeyed, and the whole file
// is checked by length and SHA-256 at the end.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "offline/download_error.h"
#include "offline/download_files.h"
#include "offline/download_meter.h"
#include "offline/runtime.h"
#include "platform/http_client.h"

namespace tavn {

// Body pieces are appended to the .part at most this large.
inline constexpr std::size_t kDownloadPieceBytes = 65'536;

struct DownloadRequest {
  std::string url;
  std::string sha256;  // expected digest in hex; empty: not checked
  std::string file_name;
  std::uint64_t size_bytes = 0;  // 0: unknown
};

// Shared with the package task: the flags it is stopped by, the runtime it reports to and when
// progress was last published (kept across calls so that a retry does not publish at once).
struct DownloadContext {
  DownloadControl& control;
  OfflineRuntime& runtime;
  DownloadClock::time_point& last_publication;
};

// The transfer's client configuration: the download agent with no limit on the whole call, 8 s to
// connect and an hour for a body that brings nothing.
HttpClientOptions package_transfer_options();

// The verified <downloads>/<file_name>.part, or why there is none. Failures that say the bytes are
// of another archive (a range that is not the one asked for, more bytes than expected, a wrong
// digest) or a cancel remove both partial files; every other failure keeps them for a resume.
std::expected<std::filesystem::path, DownloadError> resumable_download(HttpClient& agent,
                                                                      const std::filesystem::path& downloads,
                                                                      const DownloadRequest& request,
                                                                      DownloadContext context);

// The same, the verified .part handed back opened: its length and digest were read on that
// descriptor, so a caller that checks or runs it needs neither to open it by name nor to read it
// again. No link at the .part's name is read or written through.
std::expected<DownloadedFile, DownloadError> resumable_download_file(HttpClient& agent,
                                                                      const std::filesystem::path& downloads,
                                                                      const DownloadRequest& request,
                                                                      DownloadContext context);

}  // namespace tavn
