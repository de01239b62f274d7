#include "ime_core/engine/engine_handle.h"

namespace tavn {

namespace {

const ChoiceModel& rejecting_choice_model(const EngineHandle& view) {
  if (view.user_model) return view.user_model->choice;
  static const ChoiceModel kNoChoices;
  return view.layer ? view.layer->choice : kNoChoices;
}

}  // namespace

EngineHandle make_engine_handle(std::shared_ptr<const Engine> engine) {
  EngineHandle handle;
  handle.engine = std::move(engine);
  handle.layer = std::make_shared<UserLayer>();  // made non-const: the writer changes an unshared layer in place
  handle.options.fill(true);
  return handle;
}

const std::set<std::string, std::less<>>& rejected_candidates(const EngineHandle& view) {
  return rejecting_choice_model(view).rejected_candidates;
}

bool is_rejected_text(const EngineHandle& view, std::string_view text) { return rejected_candidates(view).contains(text); }

}  // namespace tavn
