// SPDX-License-Identifier: Apache-2.0
#pragma once
// Several answers to one request sent as one: a KeyBatch contributes its responses, a KeyResponse
// itself, and Ack and the like nothing; one answer alone goes as it is.
#include <vector>

#include "ipc/messages.h"

namespace tavn {

void append_answer(std::vector<Response>& answers, Response answer);

// The one answer, or a KeyBatch {eaten: true} of them all in order.
Response one_or_batch(std::vector<Response> answers);

}  // namespace tavn
