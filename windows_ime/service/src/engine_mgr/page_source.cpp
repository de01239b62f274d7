// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/page_source.h"

#include "ime_core/engine_owner_ffi/page_calls.h"

namespace tavn {

// Builds the shared table of native page calls once, on first use and thread-safely, then hands
// each caller a reference to that same read-only table.
const PageSourceRef& native_page_source() {
  static const PageSourceRef source = [] {
    auto made = std::make_shared<PageSource>();
    made->query_page = query_page_call;
    made->page_info = page_info_call;
    made->free_page = free_candidate_page;
    made->predict_json = predict_json_call;
    return made;
  }();
  return source;
}

}  // namespace tavn
