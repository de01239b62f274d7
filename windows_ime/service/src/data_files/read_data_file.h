// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading a data file whole, for the readers of the data folder's files.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tavn {

// The file's bytes; nullopt when there is no file; else the OS error text,
// "<message> (os error <n>)" when it cannot be opened.
std::expected<std::optional<std::string>, std::string> read_data_file(const std::filesystem::path& path);

// read_data_file of a file that must be UTF-8 text: bytes that are not give the fault's text
// ("invalid utf-8 sequence of …").
std::expected<std::optional<std::string>, std::string> read_utf8_data_file(const std::filesystem::path& path);

// The bytes, or nothing whatever kept them from being read.
std::optional<std::string> read_data_file_or_none(const std::filesystem::path& path);

}  // namespace tavn
