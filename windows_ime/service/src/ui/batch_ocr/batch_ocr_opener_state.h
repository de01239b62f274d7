// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the opener keeps for the whole process besides its queue: the live window's handle, which
// its thread publishes once the window is built and withdraws when its loop ends, and the way the
// window's thread is started (replaceable, so tests can refuse or count starts).
#include <functional>
#include <optional>

#include "ime_core/base/result.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr char kBatchOcrThreadName[] = "tavn-file-ocr-ui";

// Starts body on a thread of its own; the system's reason when the thread is refused.
using BatchOcrThreadStarter = std::function<Result<void>(std::function<void()> body)>;

// The named-thread starter the service uses.
Result<void> start_batch_ocr_thread(std::function<void()> body);

// Replaces the starter and answers the one it replaces.
BatchOcrThreadStarter set_batch_ocr_thread_starter(BatchOcrThreadStarter starter);

void publish_batch_ocr_window(std::optional<WindowHandle> window);
std::optional<WindowHandle> published_batch_ocr_window();

}  // namespace tavn
