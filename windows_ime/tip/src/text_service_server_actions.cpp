// SPDX-License-Identifier: Apache-2.0
// What the service decided by itself, applied on the application's thread: late candidates and
// engines, commits, clicks in the service's candidate window, selections asked for, notices and
// web addresses.
#include <algorithm>

#include "platform/program_spawn.h"
#include "text_service.h"
#include "tip_log.h"
#include "utf16_text.h"
#include "web_address.h"

namespace tavn::tip {

namespace {

// The candidate actions name the page they were made on.
std::optional<std::uint64_t> revision_of(const ServerAction& action) { return action.candidate_revision; }

}  // namespace

void CTextService::OpenWebAddress(std::u16string_view address) const {
  if (address.empty()) return;
  const std::string utf8 = toUtf8(address);
  // The address comes over the pipe: only a web page is opened, by argument vector, never a
  // command line, a local file or a script.
  if (!IsOpenableWebAddress(utf8)) {
    tip_log("OpenUrl 已拒绝：只打开 http/https 地址");
    return;
  }
  (void)spawn_program({"xdg-open", utf8});
}

void CTextService::ApplyServerAction(const ServerAction& action) {
  if (!pipe_.is_connected() || action.epoch != pipe_.connection_epoch().load()) return;
  const com::ComPtr<tsf::ITfContext> focused = GetFocusedContext();
  tsf::ITfContext* const context = focused.get();
  const auto candidate_request = [&](std::string_view name, std::uint32_t index, std::int32_t delta) {
    if (context == nullptr) return;
    (void)RequestAndApplyResponseAsync(
        context, [this, name = std::string(name), index, delta, revision = revision_of(action)](KeyResponse& reply) {
          return pipe_.SendCandidateAction(name, index, delta, reply, revision);
        });
  };
  using Kind = ServerActionKind;
  switch (action.kind) {
    case Kind::Commit: {
      if (context == nullptr) return;
      KeyResponse commit;
      commit.eaten = true;
      commit.delete_before = static_cast<std::uint32_t>(std::max(0, action.delete_before));
      commit.has_commit_text = true;
      commit.commit_text = action.text;
      (void)RequestAndApplyResponseAsync(context, [commit](KeyResponse& reply) {
        reply = commit;
        return true;
      });
      return;
    }
    case Kind::VoiceRevision:
      ApplyVoiceRevision(action, context);
      return;
    case Kind::RequestSelection: {
      std::u16string text;
      if (context != nullptr) CollectSelection(context, &text);
      (void)pipe_.SendSelection(text);
      return;
    }
    case Kind::OpenUrl:
      OpenWebAddress(action.text);
      return;
    case Kind::Notice:
      tip_log("服务端提示：{}", toUtf8(action.text));
      return;
    case Kind::CandidateClick:
      candidate_request("select", static_cast<std::uint32_t>(action.index), 0);
      return;
    case Kind::CandidatePage:
      candidate_request("page", 0, action.delta);
      return;
    case Kind::CandidateExpand:
      candidate_request("expand", 0, 0);
      return;
    case Kind::CandidateUnlearn:
      candidate_request("unlearn", static_cast<std::uint32_t>(action.index), 0);
      return;
    case Kind::ActivateLang:
      (void)Resync(true);
      return;
    case Kind::EngineReady: {
      if (!IsCurrentContext(context, focus_epoch_) || toWide(language_) != action.text) return;
      (void)RequestAndApplyResponseAsync(
          context, [this, held = language_, generation = action.generation](KeyResponse& reply) {
            return language_ == held && pipe_.SendRefreshEngine(held, generation, reply);
          });
      return;
    }
    case Kind::CandidatesReady:
      if (!IsCurrentContext(context, focus_epoch_)) return;
      (void)RequestAndApplyResponseAsync(context,
                                         [this, generation = action.generation, revision = action.revision](
                                             KeyResponse& reply) {
                                           return pipe_.SendRefreshCandidates(generation, revision, reply);
                                         });
      return;
    case Kind::InputReady:
      if (!IsCurrentContext(context, focus_epoch_)) return;
      (void)RequestAndApplyResponseAsync(context, [this, generation = action.generation](KeyResponse& reply) {
        return pipe_.SendResumeInput(generation, reply);
      });
      return;
    case Kind::InvokeAction:
      InvokeToolAction(action, context);
      return;
    case Kind::PreservedKeys:
      (void)preserved_keys_.Register(thread_mgr_.get(), client_id_, action.keys);
      return;
    case Kind::EmojiPanelCommit:
      OnEmojiPanelCommit(action);
      return;
    case Kind::EmojiPanelCancel:
      if (emoji_target_ && emoji_target_->capture == action.capture) DropEmojiTarget(false);
      return;
    case Kind::TranslationPanelCommit:
      OnTranslationPanelCommit(action);
      return;
    case Kind::TranslationPanelCancel:
      if (translation_target_ && translation_target_->capture == action.capture) DropTranslationTarget(false);
      return;
  }
}

}  // namespace tavn::tip
