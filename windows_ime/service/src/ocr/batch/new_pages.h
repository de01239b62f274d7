// SPDX-License-Identifier: Apache-2.0
#pragma once
// Job entries for pages the decoder listed, each with a request id that names it for the
// preview and the window's selection.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/batch/batch_job.h"

namespace tavn {

// A version-4 UUID layout over the SHA-256 of the user id (8 bytes little-endian), the time (16
// bytes little-endian) and the binding hash's bytes.
std::string page_request_id(std::uint64_t user_id, unsigned __int128 time, std::string_view binding_hash);

// One Queued, included page per decoder page, in order, all with ids of the one time; the
// caller fills in source_paths.
std::vector<Page> new_pages_from_input(const std::vector<InputPage>& pages, std::uint64_t user_id,
                                       unsigned __int128 time);

}  // namespace tavn
