#include "input_channel/end_input.h"

#include <utility>

#include "session/engine_binding.h"
#include "session/outcome_builder.h"
#include "session/session_reset.h"
#include "session_choice/composition_key.h"
#include "session_choice/pending_keys.h"

namespace tavn {
namespace {

KeyOutcome discard_composition(InputSession& session) {
  if (session.composing.empty() && session.segments.empty()) return {};
  drop_composition(session);
  KeyOutcome outcome;
  final_commit_check(session, outcome);
  return outcome;
}

}  // namespace

KeyOutcome end_input(InputSession& session, bool discard) {
  KeyOutcome outcome;
  if (discard) {
    outcome = discard_composition(session);
  } else {
    outcome = init_session_state(session);
    outcome.eaten = true;
  }
  if (!session.pending_input) return outcome;

  // The held-back copy is what the user saw: it stands for the input, not the live composition.
  std::string rendered = rendered_composition(session);
  session.pending_input.reset();
  if (discard || rendered.empty()) {
    outcome.commit_text.reset();
  } else {
    outcome.commit_text = std::move(rendered);
  }
  outcome.composing.reset();
  rebind_session_engine(session);
  return outcome;
}

}  // namespace tavn
