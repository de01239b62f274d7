// SPDX-License-Identifier: Apache-2.0
// Keeping the application's view of the language and native mode the same as the service's,
// across reconnections of the channel.
#include "language_profiles.h"
#include "text_service.h"

#include "event_window_messages.h"
#include "platform/host_window.h"

namespace tavn::tip {

void CTextService::PostResync() {
  // The event window runs it once the current call is over.
  if (event_window_ != 0 && profile_active_ && !secure_mode_ && !resync_running_) {
    (void)post_window_message(event_window_, kWmResync);
  }
}

void CTextService::OnConnectionChanged() {
  // A new service, or none, knows nothing of this application yet.
  resync_needed_ = true;
  focus_report_pending_ = true;
  PostResync();
  transitory_commit_.reset();
  last_key_.armed = false;
  // Their panels belonged to the old connection: no cancel reaches them.
  DropEmojiTarget(false);
  DropTranslationTarget(false);
  voice_active_ = false;
  // A new input connection brings its event channel at once; a lost one ends the poll.
  event_channel_.Wake();
  // A service started again may want other keys than those registered.
  if (pipe_.connection_epoch().load() != 0 && thread_mgr_ && key_sink_advised_ &&
      !preserved_keys_.Matches(pipe_.preserved_keys())) {
    (void)preserved_keys_.Register(thread_mgr_.get(), client_id_, pipe_.preserved_keys());
  }
}

bool CTextService::Resync(bool activate) {
  if (activate) ++native_mode_generation_;
  activate_on_resync_ = activate_on_resync_ || activate;
  resync_needed_ = true;
  if (!profile_active_ || secure_mode_ || resync_running_) return false;
  resync_running_ = true;
  const bool done = [&] {
    std::string language;
    if (!pipe_.QueryInputLanguage("", language)) return false;
    const std::uint64_t epoch = pipe_.connection_epoch().load();
    if (!SetLanguage(language)) return false;
    if (!profile_active_) return false;
    const HRESULT mode = activate_on_resync_ ? WriteNativeMode(true) : ReadNativeMode();
    if (com::failed(mode)) return false;
    // A connection replaced meanwhile is a service that has not heard all of this.
    if (!PushProfile() || epoch == 0 || pipe_.connection_epoch().load() != epoch) return false;
    resync_needed_ = false;
    activate_on_resync_ = false;
    return true;
  }();
  resync_running_ = false;
  return done;
}

bool CTextService::PushProfile() {
  const bool pushed = pipe_.SetProfile(language_, native_mode_);
  ShowLanguageOnButton();
  return pushed;
}

void CTextService::ShowLanguageOnButton() {
  if (lang_bar_button_) lang_bar_button_->SetLanguage(native_mode_ ? std::string_view(language_) : kLatinLanguage);
}

}  // namespace tavn::tip
