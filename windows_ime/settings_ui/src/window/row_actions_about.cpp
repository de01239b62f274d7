// SPDX-License-Identifier: Apache-2.0
// The about and help pages' actions: the update check and installation, the reset, the logs
// folder, the legal pages, the help questions, the runtime information and the feedback mail, and
// the account page's tools.
#include "window/feedback_mail.h"
#include "window/job_starters.h"
#include "window/legal_links.h"
#include "window/navigation_targets.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/row_action_outcome.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;

bool update_held(const SettingsWindowState& state) {
  return state.settings.offline_mode || state.page_data.update_busy;
}

RowOutcome check_for_update(SettingsWindowState& state, const RowActionContext& context) {
  if (update_held(state)) return RowOutcome::silent();
  return start_marked_job(row_action_jobs().update_check, state, state.page_data.update_busy, context.api_base);
}

RowOutcome install_update(SettingsWindowState& state, const RowActionContext& context) {
  if (update_held(state) || !state.page_data.update_available) return RowOutcome::silent();
  return start_marked_job(row_action_jobs().install_update, state, state.page_data.update_busy, context.api_base);
}

RowOutcome open_legal_page(SettingsWindowState& state, std::string_view path, const RowActionContext& context) {
  state.pending_actions.emplace_back(pending::OpenLink{maker_site_link(context.api_base, path), std::nullopt, context.texts});
  return RowOutcome::silent();
}

FeedbackMail current_feedback_mail(const SettingsWindowState& state, const RowActionContext& context) {
  return build_feedback_mail(state.settings, context.texts, state.account_phone.has_value());
}

// The copied text is the very text the mail offers as its fallback.
RowOutcome copy_runtime_info(SettingsWindowState& state, const RowActionContext& context) {
  state.pending_actions.emplace_back(
      pending::CopyText{current_feedback_mail(state, context).clipboard_form, context.text("msg.diag_copied")});
  return RowOutcome::silent();
}

RowOutcome send_feedback(SettingsWindowState& state, const RowActionContext& context) {
  FeedbackMail mail = current_feedback_mail(state, context);
  state.pending_actions.emplace_back(pending::OpenLink{std::move(mail.link), std::move(mail.clipboard_form), context.texts});
  return RowOutcome::silent();
}

// The same question closes; another opens in its place.
RowOutcome toggle_faq(SettingsWindowState& state, std::uint64_t question) {
  auto& open = state.page_data.faq_expanded;
  if (open == question) {
    open.reset();
  } else {
    open = static_cast<std::size_t>(question);
  }
  refresh_page(state);
  return RowOutcome::silent();
}

RowOutcome open_tool(SettingsWindowState& state, std::string_view tool) {
  if (tool == "ai") {
    start_open_writing_tool_job();
  } else if (tool == "ocr" || tool == "voice") {
    state.pending_actions.emplace_back(pending::RunInputTool{state.previous_foreground, tool == "ocr"});
  } else if (tool == "ocr_files") {
    start_open_batch_ocr_job();
  } else if (tool == "offline_ai") {
    open_settings_target(state, "offline_ai");
  }
  return RowOutcome::silent();
}

}  // namespace

std::optional<RowOutcome> run_about_row_action(SettingsWindowState& state, const RowAction& action,
                                               const RowActionContext& context) {
  switch (action.kind()) {
    case RowActionKind::CheckForUpdate: return check_for_update(state, context);
    case RowActionKind::InstallUpdate: return install_update(state, context);
    case RowActionKind::ResetDefaults:
      state.pending_actions.emplace_back(pending::ResetDefaults{context.texts});
      return RowOutcome::silent();
    case RowActionKind::OpenLogFolder:
      state.pending_actions.emplace_back(pending::OpenDataFolder{});
      return RowOutcome::silent();
    case RowActionKind::CopyRuntimeInfo: return copy_runtime_info(state, context);
    case RowActionKind::SendFeedback: return send_feedback(state, context);
    case RowActionKind::OpenPrivacy: return open_legal_page(state, kPrivacyPath, context);
    case RowActionKind::OpenTerms: return open_legal_page(state, kTermsPath, context);
    case RowActionKind::ToggleFaq: return toggle_faq(state, *action.position());
    case RowActionKind::OpenTool: return open_tool(state, *action.tool());
    default: return std::nullopt;
  }
}

}  // namespace tavn::settings_window
