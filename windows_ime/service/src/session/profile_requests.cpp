// SPDX-License-Identifier: Apache-2.0
#include "session/profile_requests.h"

#include <memory>
#include <string>
#include <utility>

#include "keymap/embedded_layouts.h"
#include "session/candidate_config.h"
#include "session/control_settings.h"
#include "session/engine_binding.h"
#include "session/key_feedback.h"
#include "session/panel_feeds.h"
#include "session/session_life.h"
#include "session/session_requests.h"
#include "session/session_reset.h"
#include "shared_state/announce.h"
#include "shared_state/ui_post.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// The profile switch a status-bar activation asked for has happened: the activation is done with,
// and its ActivateLang events still queued are void.
void settle_activation(InputSession& session, Language language) {
  bool settled = false;
  {
    auto state = session.context->ui->state.lock();
    if (!state) return;
    UiPendingState& host = **state;
    if (host.activation_target == std::pair(session.connection_id, language)) {
      host.activation_target.reset();
      settled = true;
    }
  }
  if (settled && owns_session_events(session)) session.context->hub->drop_queued_activations(session.connection_id);
}

// Whether the profile is native is the status bar's to show; a Latin profile leaves the bar.
void record_profile_kind(InputSession& session, Language language) {
  UiHandle& ui = *session.context->ui;
  const bool native = language != Language::Latin;
  bool was_native = false;
  {
    auto state = ui.state.lock();
    if (!state) return;
    UiPendingState& host = **state;
    const auto known = host.connection_native.find(session.connection_id);
    was_native = known != host.connection_native.end() && known->second;
    host.connection_native[session.connection_id] = native;
    if (!native) {
      if (host.focused_connection == session.connection_id) host.focused_connection.reset();
      host.connection_host_windows.erase(session.connection_id);
    } else if (host.focused_connection == session.connection_id) {
      host.last_native_connection = session.connection_id;
    }
  }
  request_redraw(ui);
  if (native && !was_native && session.context->hub) deliver_pending_activation(ui, *session.context->hub);
}

// The status bar learns the session's new language; it repaints when it shows this session.
void record_session_language(InputSession& session) {
  UiHandle& ui = *session.context->ui;
  bool shown = false;
  {
    auto state = ui.state.lock();
    if (!state) return;
    UiPendingState& host = **state;
    host.connection_languages[session.connection_id] = session.language;
    const auto native = host.connection_native.find(session.connection_id);
    const std::optional<std::uint64_t> shown_session =
        host.focused_connection ? host.focused_connection : host.last_native_connection;
    shown = native != host.connection_native.end() && native->second && shown_session == session.connection_id;
  }
  if (shown) request_redraw(ui);
}

// The session starts over in its new language: settings, key layout, rules and engine.
void switch_session_language(InputSession& session) {
  ServiceContext& context = *session.context;
  if (EngineManager* manager = engine_manager_of(context); manager != nullptr && context.settings) {
    apply_candidate_config(*manager, *context.settings);
  }
  if (context.settings) apply_settings_to_session(session, snapshot_settings(*context.settings));
  session.pending_input.reset();
  std::shared_ptr<const KeyLayout> layout;
  if (context.settings) {
    if (auto loaded = layout_json_for(session.language, context.settings->log)) {
      layout = std::make_shared<const KeyLayout>(std::move(*loaded));
    }
  }
  session.rule_tables = std::move(layout);
  session.language_rules = &language_rules_for(session.language);
  // The engine of the old language goes; bind takes the new one's when it is loaded.
  session.engine.reset();
  session.chinese_input.reset();
  reset_composition(session);
  rebind_session_engine(session);
  if (context.ui) clear_candidate_window(*context.ui, session.connection_id);
}

}  // namespace

Language profile_language_of(std::string_view code) {
  if (code == "zh") return Language::Zh;
  if (code == "mvf") return Language::Mvf;
  if (code == "mn_cyrl") return Language::MnCyrl;
  return Language::Latin;
}

Response handle_profile_changed(InputSession& session, const request::ProfileChanged& profile) {
  const Language language = profile_language_of(profile.lang);
  const bool with_ui = session.context && session.context->ui;
  if (with_ui && profile.native_mode) settle_activation(session, language);
  if (with_ui) record_profile_kind(session, language);
  if (language == session.profile_language && profile.native_mode == session.profile_native_mode) {
    return Response{response::Ack{}};
  }
  const Language old_profile = session.profile_language;
  session.profile_language = language;
  session.profile_native_mode = profile.native_mode;
  session.shift_press_at.reset();
  session.shift_other_key = false;
  session.language = profile.native_mode ? language : Language::Latin;
  if (with_ui) record_session_language(session);
  if (session.context) switch_session_language(session);
  if (language != Language::Latin && old_profile != Language::Latin) show_language_hud(session, session.language);
  return Response{response::Ack{}};
}

Response handle_input_language(InputSession& session, const request::InputLanguage& request) {
  if (request.lang) {
    if (auto applied = apply_setting_from_control(*session.context, *request.lang); !applied) {
      return Response{response::ControlAck{false, std::move(applied.error()), std::nullopt, std::nullopt}};
    }
  }
  const Language current = current_input_language(*current_settings(*session.context->settings));
  return Response{response::InputLanguage{std::string(language_code(current))}};
}

}  // namespace tavn
