// SPDX-License-Identifier: Apache-2.0
#pragma once
// The start of every request object: its tag first.
#include <string_view>

#include "json_writer.h"

namespace tavn::tip {

inline json::ObjectWriter begin_request(std::string_view type) {
  json::ObjectWriter request;
  request.Begin();
  request.AddString("t", type);
  return request;
}

}  // namespace tavn::tip
