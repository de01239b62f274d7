// SPDX-License-Identifier: Apache-2.0
// The AI mode's run button: one writing request on its own worker, answered like a translation.
#include <string>
#include <utility>

#include "net/ai_prompts.h"
#include "net/ai_writing.h"
#include "platform/window_system/window_objects.h"
#include "store/settings_store.h"
#include "ui/current_session.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn {
namespace {

std::optional<Language> session_language(const TranslationWindowState& state) {
  if (!state.ui) return std::nullopt;
  const std::optional<CurrentSessionInfo> session = current_session_info(*state.ui);
  if (!session) return std::nullopt;
  return session->language;
}

}  // namespace

void run_ai_action(TranslationWindowState& state, std::uint64_t index) {
  if (index >= kAiActionCount) return;
  const std::string text = window_text(state.input);
  if (is_blank(text)) {
    set_translation_status(state, translation_ui_text(state, "msg.ai_input_empty"), true);
    return;
  }
  const std::shared_ptr<const Settings> settings = current_settings(*state.app);
  AiWritingJob job;
  job.result_language = ai_result_language(session_language(state), settings->input_language);

  begin_window_request(state, "msg.task_running");
  job.api_base = settings->api_base_url;
  job.text = text;
  job.source_text = text;
  job.account = window_account_token(state);
  job.owner = request_owner(state);
  job.generation = state.request_generation;
  job.window = state.hwnd;
  job.action = static_cast<AiAction>(index);
  job.agent = state.env.agent ? state.env.agent() : nullptr;
  if (start_window_worker(state, kAiWritingThread,
                          [job = std::move(job)]() mutable { ai_writing_job(std::move(job)); })) {
    return;
  }
  enable_by_input(state, false, true);
  set_translation_status(state, translation_ui_text(state, "msg.network"), true);
}

}  // namespace tavn
