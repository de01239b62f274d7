// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the application sees of the text service in a document at one moment, for the wait after
// a typed key.
#include "sim/host.h"
#include "sim/typing_settle.h"

namespace tavn::sim {

TypingMarks typing_marks(const SimHost& host, const SimContext& focused);

// The host's own pump, the marks of the focused document and the steady clock; pause is how long
// to wait between looks.
SettleSystem host_settle_system(SimHost& host, const SimContext& focused,
                                std::function<void(std::chrono::milliseconds)> pause);

}  // namespace tavn::sim
