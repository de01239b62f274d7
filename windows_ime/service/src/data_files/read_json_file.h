// SPDX-License-Identifier: Apache-2.0
#pragma once
// A JSON file read whole and parsed, for the files a developer mode is handed.
#include <expected>
#include <filesystem>
#include <string>

#include "ime_core/json/json.h"

namespace tavn {

// The file's one value; else the read error's text, or the parser's words with
// " at line N column M" of the fault.
std::expected<JsonValue, std::string> read_json_file(const std::filesystem::path& path);
// The same, parsed with these options (a nesting limit for files whose readers recurse).
std::expected<JsonValue, std::string> read_json_file(const std::filesystem::path& path,
                                                     const JsonParseOptions& options);

}  // namespace tavn
