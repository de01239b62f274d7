// SPDX-License-Identifier: Apache-2.0
#pragma once
// Making the batch OCR window on its own thread: classes, the top-level window, its children,
// the first refresh and the waiting open requests; then its message loop and its teardown.
#include <cstdint>
#include <memory>
#include <string_view>

#include "threads/message_channel.h"
#include "ui/batch_ocr/batch_ocr_open_request.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn {

class SettingsStore;

inline constexpr char kBatchOcrWindowClass[] = "TavnTypeBatchOcrWindow";
inline constexpr std::string_view kBatchCreateFailedText = "创建文件识字窗口失败";

// The body of the window's thread: returns when the window's loop ends.
void create_batch_ocr_window(MessageReceiver<BatchOcrOpenRequest> requests, std::shared_ptr<SettingsStore> context);

// Everything up to the loop, the published handle and the first requests handled included; null
// (the failure reported, the queue dropped) when the top-level window cannot be made.
std::unique_ptr<BatchOcrWindow> build_batch_ocr_window(MessageReceiver<BatchOcrOpenRequest> requests,
                                                       std::shared_ptr<SettingsStore> context);

// Runs the window's messages until the quit, the dialog manager first.
void run_batch_ocr_loop(const BatchOcrWindow& window);

// After the loop: the window, its published handle, brushes, tooltip and channels go.
void tear_down_batch_ocr_window(std::unique_ptr<BatchOcrWindow> window);

// One child at 0,0 and 10 × 10, id = menu; appended to children even when refused. style gets
// WS_CHILD, WS_VISIBLE and, when tab_stop, WS_TABSTOP.
void add_child_control(BatchOcrWindow& window, std::uint64_t id, std::string_view class_name, std::string_view caption,
                       std::uint32_t style, bool tab_stop = true);

}  // namespace tavn
