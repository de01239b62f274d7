// SPDX-License-Identifier: Apache-2.0
#pragma once
// The class procedures of the page list and the preview and result pane. Neither keeps state:
// both work on the record of their parent.
#include <cstdint>

#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr char kBatchOcrPagesClass[] = "TavnTypeBatchOcrPages";
inline constexpr char kBatchOcrResultClass[] = "TavnTypeBatchOcrResult";

std::intptr_t batch_ocr_pages_proc(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                   std::intptr_t lparam);
std::intptr_t batch_ocr_result_proc(WindowHandle pane, std::uint32_t message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

}  // namespace tavn
