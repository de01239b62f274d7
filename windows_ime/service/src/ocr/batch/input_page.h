// SPDX-License-Identifier: Apache-2.0
#pragma once
// A page as the document decoder describes it: carried unchanged from its page list into the job
// and back to it for a render.
#include <cstdint>
#include <string>

namespace tavn {

struct InputPage {
  std::uint64_t global_index = 0;  // in the decoder's page list for the page's documents
  std::uint64_t source_index = 0;  // of the page's document in that path list
  std::uint32_t page_index = 0;    // inside its document
  std::uint32_t page_count = 0;    // of its document
  std::string label;
  std::string binding_hash;  // compared for equality only
  std::string file_key;      // empty when the decoder gave none
  friend bool operator==(const InputPage&, const InputPage&) = default;
};

}  // namespace tavn
