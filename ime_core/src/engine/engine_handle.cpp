// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/engine_handle.h"

namespace tavn {

EngineHandle make_engine_handle(std::shared_ptr<const Engine> engine) {
  EngineHandle handle;
  handle.engine = std::move(engine);
  handle.layer = std::make_shared<UserLayer>();  // made non-const: the writer changes an unshared layer in place
  handle.options.fill(true);
  return handle;
}

const ChoiceModel& view_choice_table(const EngineHandle& view) {
  if (view.user_model) return view.user_model->choice;
  static const ChoiceModel kNoChoices;
  return view.layer ? view.layer->choice : kNoChoices;
}

const std::set<std::string, std::less<>>& rejected_candidates(const EngineHandle& view) {
  return view_choice_table(view).rejected_candidates;
}

bool is_rejected_text(const EngineHandle& view, std::string_view text) { return rejected_candidates(view).contains(text); }

}  // namespace tavn
