// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host texts of the prediction benchmark, shared with the test that holds the digests of their
// rows, so that the texts timed are the texts checked.
#include <string>
#include <string_view>
#include <vector>

#include "default_packs/everyday_chinese.h"
#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/host_text.h"

namespace tavn::testdata {

inline constexpr std::size_t kPredictionHosts = 200;

// Every sentence cut after each of its characters, then sentences joined to the start of the next
// one by a comma, until there are 200.
inline std::vector<PredictionContext> prediction_host_texts() {
  std::vector<PredictionContext> hosts;
  const auto& sentences = kEverydayChinese;
  for (const auto& typed : sentences) {
    std::string_view rest = typed.text;
    while (!rest.empty() && hosts.size() < kPredictionHosts) {
      next_code_point(rest);
      hosts.push_back({std::string(typed.text.substr(0, typed.text.size() - rest.size())), true});
    }
  }
  for (std::size_t i = 0; hosts.size() < kPredictionHosts; ++i) {
    const auto& first = sentences[i % sentences.size()];
    const auto& next = sentences[(i + 1) % sentences.size()];
    std::string_view head = next.text;
    next_code_point(head);
    hosts.push_back({std::string(first.text) + "，" + std::string(next.text.substr(0, next.text.size() - head.size())),
                     true});
  }
  return hosts;
}

}  // namespace tavn::testdata
