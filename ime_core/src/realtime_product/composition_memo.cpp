// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/composition_memo.h"

namespace tavn {
namespace {

// Keeps a composition memo only as long as the settings stored in it match the new call.
// continue_composition compares them with the view, the query and the strict flag, and on a
// difference empties the memo and stores the new ones. A further setting has to go into both the
// comparison and the stored value, or a change in it would go unnoticed.
bool same_view(const EngineHandle& a, const EngineHandle& b) {
  return a.cache_weight == b.cache_weight && a.user_model == b.user_model && a.engine == b.engine &&
         a.layer == b.layer && a.overlays == b.overlays && a.options == b.options &&
         a.phrase_in_complete == b.phrase_in_complete;
}

bool same_settings(const CompositionSettings& s, const EngineHandle& view, const RealtimeQuery& query, bool strict) {
  return same_view(s.view, view) && s.context == query.context && s.lm_limit == query.lm_limit &&
         s.desired_count == query.desired_count && s.layout == query.layout && s.fuzzy_mask == query.fuzzy_mask &&
         s.traditional == query.traditional && s.character_mode == query.character_mode && s.strict == strict;
}

}  // namespace

void continue_composition(CompositionMemo& memo, const EngineHandle& view, const RealtimeQuery& query, bool strict) {
  if (memo.settings && same_settings(*memo.settings, view, query, strict)) return;
  // The reset comes first, as it clears settings too.
  memo = CompositionMemo();
  memo.settings = CompositionSettings{view,          query.context,        query.lm_limit, query.desired_count,
                                      query.layout,  query.fuzzy_mask,     query.traditional,
                                      query.character_mode, strict};
}

}  // namespace tavn
