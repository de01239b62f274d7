// SPDX-License-Identifier: Apache-2.0
#pragma once
// Writing the short pieces of a message straight into the text that holds it. Building a piece
// in a buffer of its own and appending that costs a copy, and reading back bytes just stored one
// by one makes the processor wait for the stores.
#include <cstddef>
#include <string>

namespace tavn::message_io {

// Appends what `write` puts at the pointer it is given, at most `most` bytes; `write` returns
// the end of what it wrote.
template <class Write>
void append_in_place(std::string& out, std::size_t most, Write write) {
  const std::size_t size = out.size();
  out.resize_and_overwrite(size + most, [&](char* data, std::size_t) {
    return static_cast<std::size_t>(write(data + size) - data);
  });
}

}  // namespace tavn::message_io
