// SPDX-License-Identifier: Apache-2.0
// Traditional Mongolian in native editors: a free variation selector typed with the F, J or K
// position changes the letter before it, and whether the next selector is "manual" depends on
// whether the text before the caret is still what the last one left. The framework does not see
// those editors' text, so the text service keeps its own mirror of it.
#include <algorithm>
#include <limits>

#include "native_editor_text.h"
#include "platform/foreground_grant.h"
#include "private_field.h"
#include "text_service.h"

namespace tavn::tip {

namespace {

constexpr int kMirrorLimit = 64;

bool is_variation_selector(char16_t unit) { return (unit >= 0x180B && unit <= 0x180D) || unit == 0x180F; }

}  // namespace

void CTextService::NoteVariationSelectorCommit(KeyCall& call, tsf::TfEditCookie cookie, bool sent,
                                               const KeyResponse& reply) {
  call.variation_selector_committed = sent && call.fvs_key && reply.eaten && reply.has_commit_text &&
                                      !reply.commit_text.empty() && is_variation_selector(reply.commit_text.back());
  call.composition_seen = call.variation_selector_committed && composition_.active();
  if (!call.composition_seen || secure_mode_ || isPasswordField(call.context, cookie) ||
      isRestrictedField(call.context, cookie)) {
    return;
  }
  if (!IsCurrentContext(call.context, focus_epoch_)) return;
  std::u16string scratch;
  bool scratch_start = false;
  (void)ReadTextBeforeCaret(keyboard_focus_window(), kMirrorLimit, &scratch, &scratch_start, &call.fresh_snapshot);
  if (!IsCurrentContext(call.context, focus_epoch_)) call.fresh_snapshot = WindowCaretInsert{};
}

void CTextService::MirrorVariationSelector(KeyCall& call, const KeyResponse& reply) {
  WindowCaretInsert& fresh = call.fresh_snapshot;
  if (!call.variation_selector_committed || (fresh.document == 0 && !fresh.document_holder)) return;
  const auto step = static_cast<std::int64_t>(fresh.kind);
  if (fresh.caret > std::numeric_limits<std::int64_t>::max() - step || fresh.window != keyboard_focus_window()) return;
  const std::u16string& commit = reply.commit_text;
  const std::size_t before_selector = commit.size() - 1;
  const std::size_t compared = std::min<std::size_t>(before_selector, kMirrorLimit);
  if (before_selector != 0) {
    // The editor must already show what the commit put before the selector.
    const std::u16string& shown = fresh.text_before;
    if (!call.composition_seen || compared > shown.size() ||
        shown.compare(shown.size() - compared, compared, commit, before_selector - compared, compared) != 0) {
      return;
    }
  }
  fresh.caret += step;
  fresh.text_before.push_back(commit.back());
  if (fresh.text_before.size() > kMirrorLimit) fresh.text_before.erase(0, fresh.text_before.size() - kMirrorLimit);
  native_snapshot_ = fresh;
}

}  // namespace tavn::tip
