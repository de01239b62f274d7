// SPDX-License-Identifier: Apache-2.0
#include "gfx/translation_shell/translation_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tavn {
namespace {

// Expected captions are looked up in the same Chinese tables that the tests hand to
// translation_texts, so a case pins which key is chosen and goes on passing when the wording
// behind that key changes.
std::string zh(std::string_view key) { return localized_text(ui_string_tables(UiLanguage::Zh), key); }

TEST(TranslationTexts, CaptionsFollowTheStateTheyDependOn) {
  const UiTables tables = ui_string_tables(UiLanguage::Zh);
  // Each row alters a default state through `set` and reads one caption through `field`; a row
  // whose `set` does nothing pins the default. Choices past a table fall back: source 6 gives the
  // automatic caption, target 5 gives Chinese.
  const struct {
    const char* what;
    std::function<void(TranslationTextState&)> set;
    std::function<std::string(const TranslationStrings&)> field;
    std::string expected;
  } cases[] = {
      {"translate title", [](auto&) {}, [](auto& s) { return s.title; }, zh("item.key.translate")},
      {"AI title", [](auto& t) { t.ai_mode = true; }, [](auto& s) { return s.title; }, zh("tray.ai_tools")},
      {"automatic source", [](auto&) {}, [](auto& s) { return s.source_label; }, zh("tr.auto")},
      {"source row", [](auto& t) { t.source_choice = 4; }, [](auto& s) { return s.source_label; }, zh("ai.lang.en")},
      {"source past the table", [](auto& t) { t.source_choice = 6; }, [](auto& s) { return s.source_label; },
       zh("tr.auto")},
      {"target row", [](auto& t) { t.target_choice = 1; }, [](auto& s) { return s.target_label; }, zh("ai.lang.mvf")},
      {"target past the table", [](auto& t) { t.target_choice = 5; }, [](auto& s) { return s.target_label; },
       zh("ai.lang.zh")},
      {"microphone", [](auto&) {}, [](auto& s) { return s.mic; }, zh("item.tr.mic")},
      {"recording", [](auto& t) { t.voice_recording = true; }, [](auto& s) { return s.mic; }, zh("toolbar.voice_stop")},
      {"signed out", [](auto&) {}, [](auto& s) { return s.account_badge; }, ""},
      {"signed in", [](auto& t) { t.signed_in = true; }, [](auto& s) { return s.account_badge; },
       zh("account.logged_in")},
      {"insert at the caret", [](auto&) {}, [](auto& s) { return s.insert; }, zh("tool.insert_caret")},
      {"replace", [](auto& t) { t.replace_selection = true; }, [](auto& s) { return s.insert; },
       zh("tool.replace_selection")},
      {"no recents", [](auto&) {}, [](auto& s) { return s.clear_recents; }, ""},
      {"recents", [](auto& t) { t.recents_shown = true; }, [](auto& s) { return s.clear_recents; }, zh("ui.clear")},
      {"recents behind the AI mode",
       [](auto& t) {
         // The row before sets only recents_shown and gets a caption. Adding ai_mode empties it,
         // so the AI mode wins over recents that are shown.
         t.recents_shown = true;
         t.ai_mode = true;
       },
       [](auto& s) { return s.clear_recents; }, ""},
      {"confirming", [](auto& t) { t.confirm_clear_recents = true; }, [](auto& s) { return s.cancel_clear; },
       zh("ui.cancel")},
      {"status", [](auto& t) { t.status = "x"; }, [](auto& s) { return s.status; }, "x"},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so a flag set by one row can't decide the caption of the next.
    TranslationTextState state;
    c.set(state);
    EXPECT_EQ(c.field(translation_texts(tables, state)), c.expected) << c.what;
  }
}

TEST(TranslationTexts, EveryAiActionHasItsOwnCaption) {
  // The state is the default one, outside the AI mode, and the action captions must be filled even
  // so.
  const TranslationStrings s = translation_texts(ui_string_tables(UiLanguage::Zh), {});
  for (std::size_t i = 0; i < s.ai_actions.size(); ++i) {
    EXPECT_FALSE(s.ai_actions[i].empty()) << i;
    // Comparing with the earlier captions only is enough to meet each pair once; two actions given
    // the same key by mistake fail here.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(s.ai_actions[i], s.ai_actions[j]) << i << " " << j;
  }
}

}  // namespace
}  // namespace tavn
