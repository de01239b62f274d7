// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decoder's line loop over two descriptors: one reply line per request line, in order, each
// written whole before the next line is read.
#include <filesystem>
#include <string>

namespace tavn::decode {

// Serves requests until the input ends (0) or a reply cannot be written (1, after one attempt to
// write the fatal error line).
int run_decode_loop(int input_fd, int output_fd, const std::filesystem::path& fonts_dir);

// Writes the error reply carrying text, then a line feed, as the last line of a failed run.
void write_fatal_line(int output_fd, const std::string& text);

}  // namespace tavn::decode
