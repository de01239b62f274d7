// SPDX-License-Identifier: Apache-2.0
#include "input_channel/answer_batch.h"

#include <utility>

namespace tavn {

void append_answer(std::vector<Response>& answers, Response answer) {
  if (auto* batch = std::get_if<response::KeyBatch>(&answer)) {
    for (Response& part : batch->responses) answers.push_back(std::move(part));
    return;
  }
  if (std::holds_alternative<response::KeyResponse>(answer)) answers.push_back(std::move(answer));
}

Response one_or_batch(std::vector<Response> answers) {
  if (answers.size() == 1) return std::move(answers.front());
  response::KeyBatch batch;
  batch.eaten = true;
  batch.responses = std::move(answers);
  return Response{std::move(batch)};
}

}  // namespace tavn
