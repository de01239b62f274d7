// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keys that tie a recognised page to its batch: the binding text of an inspect, its digest,
// and each page's key from that digest and the page's place.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decode/page_list_state.h"
#include "ime_core/sha256/sha256.h"

namespace tavn::decode {

// ["tavn.batch-ocr.input.v1",<language>,[[<content_key>,<byte_length>,<page_count>,<is_pdf>],...]]
std::string binding_text(std::string_view language, std::span<const SourceFile> sources);

// SHA-256 of the binding text.
Sha256Digest input_digest(std::string_view language, std::span<const SourceFile> sources);

// Lower-case hex SHA-256 of the 52 bytes: the input digest, then global_index and source_index as
// 8 and page_index as 4 little-endian bytes.
std::string page_binding_key(const Sha256Digest& input, std::uint64_t global_index, std::uint64_t source_index,
                             std::uint32_t page_index);

}  // namespace tavn::decode
