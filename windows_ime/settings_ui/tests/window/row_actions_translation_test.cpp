// SPDX-License-Identifier: Apache-2.0
// The translation page's row actions: document pages turned only inside the document, the
// languages swapped with the result turned into the input, a recent translation opened again, and
// the microphone's recording started by its press and stopped by its stop button.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "layout/hit_testing.h"
#include "row_actions_fixture.h"
#include "window/pointer.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::SheetKind;
using testing::kUntouched;
using testing::RowActionsTest;
using testing::SlotCall;
namespace kinds = settings_model::row_kind;

// The input's Clear button is there exactly when the input holds text, whoever changed it.
bool shows_clear_button(const SettingsWindowState& state) {
  // Searches the built page models and not the text value, so it also tells whether an action that
  // changed the input had the page rebuilt. The end check keeps a state without a translation page
  // from being dereferenced.
  const auto page = std::ranges::find(state.page_models, "translate", &settings_model::SettingsPage::id);
  return page != state.page_models.end() &&
         std::ranges::any_of(page->rows, [](const auto& row) { return row.id == "tr.clear_input"; });
}

// Pages count from 0, so a document of three has 0 to 2. A step is taken only if it lands in that
// range: from 1 a step of 1 gives 2, while from 2 it would give 3 and the page stays.
TEST_F(RowActionsTest, DocumentPagesTurnOnlyInsideTheDocument) {
  struct Case {
    const char* name;
    std::uint32_t page;
    std::int8_t step;
    bool open;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"back from the first page", 0, -1, true, 0}, {"on from the last page", 2, 1, true, 2},
      {"the page button", 1, 0, true, 1},           {"no document", 0, 1, false, 0},
      {"on", 1, 1, true, 2},                        {"back", 1, -1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The spy's list belongs to the fixture and outlives the state of a single case, so calls from
    // the case before have to go.
    calls_.clear();
    SettingsWindowState state = make_state();
    // 1 stands for an open document and 2 for none, and the page count goes with it: 3 or 0.
    state.page_data.pdf_state = c.open ? 1 : 2;
    state.page_data.pdf_page = c.page;
    state.page_data.pdf_page_count = c.open ? 3 : 0;
    state.toast_text = kUntouched;
    run_row_action(state, RowAction::move_pdf_page(c.step));
    EXPECT_EQ(state.page_data.pdf_page, c.expected);
    // A job is expected exactly when the page changes. The page button, with a step of 0,
    // therefore starts none.
    const bool moved = c.expected != c.page;
    const std::vector<SlotCall> started =
        moved ? std::vector<SlotCall>{{"document_translate", {std::to_string(c.expected)}}} : std::vector<SlotCall>{};
    // The spy notes pdf_page at the moment it is called, so this also proves the order: the page
    // is turned first and the translation started after it.
    EXPECT_EQ(calls_, started);
    // A step refused at either end is silent, just like one that is taken.
    EXPECT_EQ(state.toast_text, kUntouched);
  }
}

TEST_F(RowActionsTest, SwappingTheLanguagesTurnsTheResultIntoTheInput) {
  struct Case {
    const char* name;
    std::uint64_t source;  // 0 auto, then zh, mvf, mn_cyrl, en, ru
    std::uint64_t target;  // zh, mvf, mn_cyrl, en, ru
    std::uint64_t new_source;
    std::uint64_t new_target;
  };
  // The source list has auto in front, so a language sits one place higher there than in the
  // target list. English as target 3 becomes source 4, and Russian as source 5 becomes target 4.
  // Auto has no place among the targets, so a swap from it falls back to target 0, Chinese.
  const Case cases[] = {
      {"from auto to English", 0, 3, 4, 0},
      {"from auto to Mongolian", 0, 1, 2, 0},
      {"from Mongolian to Chinese", 2, 0, 1, 1},
      {"from Russian to Cyrillic", 5, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowState state = make_state();
    state.option_choices["ux.opt.tr_src"] = c.source;
    state.option_choices["ux.opt.tr_dst"] = c.target;
    // Two lines, to show that the result is joined with a line break when it becomes the input.
    state.page_data.translate_lines = {"first", "second"};
    run_row_action(state, RowAction(RowActionKind::SwapTranslationLanguages));
    EXPECT_EQ(state.option_choices["ux.opt.tr_src"], c.new_source);
    EXPECT_EQ(state.option_choices["ux.opt.tr_dst"], c.new_target);
    EXPECT_EQ(state.text_values["ux.txt.tr_input"], "first\nsecond");
    EXPECT_TRUE(shows_clear_button(state)) << "the input the result became can be cleared";
    EXPECT_TRUE(state.page_data.translate_lines.empty());
    EXPECT_EQ(state.toast_text, text(state, "msg.done"));
  }
  // Without a result the input stays.
  SettingsWindowState state = make_state();
  // This state has no result lines, so the swap has nothing to put in the input and must not wipe
  // what was typed.
  type(state, "ux.txt.tr_input", "typed");
  run_row_action(state, RowAction(RowActionKind::SwapTranslationLanguages));
  EXPECT_EQ(state.text_values["ux.txt.tr_input"], "typed");
}

TEST_F(RowActionsTest, ARecentTranslationComesBackWithItsLanguagesAndLines) {
  const std::string mongolian = "\xE1\xA0\xAE\xE1\xA0\xA3";  // ᠮᠣ
  struct Case {
    const char* name;
    Recent entry;
    std::uint64_t source;
    std::uint64_t target;
    bool vertical;
    std::vector<std::string> lines;
  };
  // The first case loses its empty line and the closing line break. The second names no target, so
  // the choice stays at the 3 set in the loop and the Mongolian text itself makes the result
  // vertical. In the third the unknown code "xx" becomes source 0, auto.
  const Case cases[] = {
      {"to traditional Mongolian", {"hello", mongolian + "\n\nline two\n", "cloud", "en", "mvf"}, 4, 1, true,
       {mongolian, "line two"}},
      {"no target, Mongolian text", {"hi", mongolian, "cloud", "auto", ""}, 0, 3, true, {mongolian}},
      {"to Chinese from an unknown language", {"hi", "\xE4\xBD\xA0\xE5\xA5\xBD", "cloud", "xx", "zh"}, 0, 0, false,
       {"\xE4\xBD\xA0\xE5\xA5\xBD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowState state = make_state();
    // A target other than those named in the entries, so the cases with "mvf" and "zh" must change
    // it to 1 and 0, while the entry without one keeps it.
    state.option_choices["ux.opt.tr_dst"] = 3;
    // The blank entry in front puts the wanted one at position 1, so an action that ignored its
    // position would open the wrong translation.
    state.page_data.translate_recents = {Recent{}, c.entry};
    // Acts as if a translation were still running. Opening the old one must end that, or its late
    // result would overwrite the lines just restored.
    state.page_data.translating = true;
    state.scroll_offset = 40.0F;
    const std::uint64_t generation = state.jobs.translation_generation;
    run_row_action(state, RowAction::at(RowActionKind::OpenRecentTranslation, 1));
    EXPECT_EQ(state.option_choices["ux.opt.tr_src"], c.source);
    EXPECT_EQ(state.option_choices["ux.opt.tr_dst"], c.target);
    EXPECT_EQ(state.page_data.translate_vertical, c.vertical);
    EXPECT_EQ(state.page_data.translate_lines, c.lines);
    EXPECT_EQ(state.text_values["ux.txt.tr_input"], c.entry.src);
    EXPECT_TRUE(shows_clear_button(state));
    EXPECT_EQ(state.jobs.translation_generation, generation + 1) << "late results are dropped";
    EXPECT_FALSE(state.page_data.translating);
    EXPECT_EQ(state.scroll_offset, 0.0F);
  }
  SettingsWindowState state = make_state();
  // One entry means position 1 is already past the end. The generation staying at 0 shows that not
  // even a running translation would be disturbed.
  state.page_data.translate_recents = {Recent{}};
  run_row_action(state, RowAction::at(RowActionKind::OpenRecentTranslation, 1));
  EXPECT_EQ(state.jobs.translation_generation, 0U) << "a position past the list does nothing";
}

// The microphone starts recording as the pointer goes down; pressed while recording, it stops.
TEST_F(RowActionsTest, PressingTheMicrophoneStartsRecordingAndTheStopButtonEndsIt) {
  bool recognised = false;
  // The fixture's setup puts no spy in this slot, so the test adds its own. It refers to a local
  // variable, which is fine because TearDown clears the slots right after the test body.
  row_action_jobs().voice_recognition = [&](SettingsWindowState&) { recognised = true; };
  SettingsWindowState state = make_state();
  const RowAction toggle(RowActionKind::ToggleRecording);
  use_page(state, testing::page_of("translate", {testing::row_of_kind("tr.mic", kinds::Button{toggle})}));
  // value() throws if the button is not found, so the press below cannot be aimed at an empty
  // rectangle.
  const settings_layout::HitItem mic = find_item(state, settings_layout::HitKind::ButtonHit, "tr.mic").value();
  // A press alone, with no release, is enough to queue the recording.
  ASSERT_TRUE(press_hold_to_talk(state, testing::centre_x(mic.rect), testing::centre_y(mic.rect)));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  EXPECT_TRUE(std::holds_alternative<pending::StartRecording>(state.pending_actions[0]));

  // The test now plays the window's part: it takes the queued start and marks the recording as
  // running, which turns the same toggle into a stop.
  state.pending_actions.clear();
  state.page_data.translate_recording = true;
  // Shared between the test and the state, so the flag can still be read after the action even if
  // the state lets go of its pointer.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  state.press_and_hold.capture_cancel = cancel;
  run_row_action(state, toggle);
  EXPECT_TRUE(cancel->load()) << "the recording's stop flag is set";
  EXPECT_FALSE(state.page_data.translate_recording);
  // Checked without joining anything, because the slot is called directly within the action.
  EXPECT_TRUE(recognised);
  EXPECT_EQ(state.toast_text, text(state, "msg.tr.recognizing"));
  EXPECT_TRUE(state.pending_actions.empty());
}

TEST_F(RowActionsTest, TranslatingAndCopyingNeedSomethingToWorkOn) {
  // Collects the text handed to the translate slot, so the test sees both whether it was called
  // and what it was given.
  std::vector<std::string> asked;
  row_action_jobs().translate = [&](SettingsWindowState&, std::string input) { asked.push_back(std::move(input)); };
  SettingsWindowState state = make_state();
  // Blanks and a line break count as no input. The state has no result lines either, so the copy
  // that follows has nothing to take and gives a message of its own.
  type(state, "ux.txt.tr_input", " \n ");
  run_row_action(state, RowAction(RowActionKind::Translate));
  EXPECT_EQ(state.toast_text, text(state, "msg.ai_input_empty"));
  run_row_action(state, RowAction(RowActionKind::CopyTranslation));
  EXPECT_EQ(state.toast_text, text(state, "msg.ai_no_output"));
  EXPECT_TRUE(state.pending_actions.empty());

  type(state, "ux.txt.tr_input", " hello ");
  state.toast_text = kUntouched;
  run_row_action(state, RowAction(RowActionKind::Translate));
  // One entry proves two things: the blank input never reached the slot, and the text is passed on
  // trimmed, " hello " as "hello".
  EXPECT_EQ(asked, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(state.toast_text, kUntouched);
  state.page_data.translate_lines = {"one", "two"};
  // Copying now succeeds and joins the two lines with a line break, the same form a result takes
  // when a swap turns it into the input.
  run_row_action(state, RowAction(RowActionKind::CopyTranslation));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  EXPECT_EQ(std::get<pending::CopyText>(state.pending_actions[0]).text, "one\ntwo");
}

TEST_F(RowActionsTest, ClearingTheInputMakesLateResultsStaleAndEmptiesThePage) {
  SettingsWindowState state = make_state();
  type(state, "ux.txt.tr_input", "text");
  state.page_data.translate_lines = {"result"};
  // Sets up both kinds of work at once, a running translation and an open document of four pages,
  // because clearing has to put an end to the two together.
  state.page_data.translating = true;
  state.page_data.pdf_state = 1;
  state.page_data.pdf_page_count = 4;
  // A copy of the counters, since the action changes the ones in the state.
  const JobState before = state.jobs;
  run_row_action(state, RowAction(RowActionKind::ClearTranslationInput));
  // Text and document translations have separate counters. If just one went up, a late result of
  // the other kind could still fill the page that was cleared.
  EXPECT_EQ(state.jobs.translation_generation, before.translation_generation + 1);
  EXPECT_EQ(state.jobs.document_sequence, before.document_sequence + 1);
  // Asks with contains, as reading through the index operator would insert an empty value and hide
  // whether the entry was removed.
  EXPECT_FALSE(state.text_values.contains("ux.txt.tr_input"));
  EXPECT_FALSE(shows_clear_button(state)) << "nothing left to clear";
  EXPECT_TRUE(state.page_data.translate_lines.empty());
  EXPECT_FALSE(state.page_data.translating);
  EXPECT_EQ(state.page_data.pdf_state, 2) << "no document open";
}

}  // namespace
}  // namespace tavn::settings_window

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
using testing::RowActionsTest;

// The picture buttons queue their reading in the language recognition assumes: the chosen source,
// or for "auto" Mongolian into Chinese and Chinese into anything else.
TEST_F(RowActionsTest, ThePictureButtonsQueueTheirReadingInTheEffectiveSource) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> source, target;
    const char* language;
  };
  // The first two cases leave the source on auto, so the target decides: Chinese gives "mvf",
  // English gives "zh". With nothing stored the outcome is that of auto into a language other than
  // Chinese. A chosen source wins over this rule, so Russian stays "ru" although the target is
  // Chinese.
  const Case cases[] = {
      {"auto into Chinese", 0, 0, "mvf"}, {"auto into English", 0, 3, "zh"},
      {"nothing stored", std::nullopt, std::nullopt, "zh"}, {"Russian chosen", 5, 0, "ru"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const RowActionKind kind : {RowActionKind::CaptureImage, RowActionKind::ChooseImageFile,
                                     RowActionKind::PasteImage}) {
      // New for every button, so the single queued action counted below belongs to this one.
      SettingsWindowState state = make_state();
      state.settings.api_base_url = "https://api.example";
      // Stores a choice only where the case has one, so "nothing stored" tests missing entries and
      // not entries of 0.
      if (c.source) state.option_choices["ux.opt.tr_src"] = *c.source;
      if (c.target) state.option_choices["ux.opt.tr_dst"] = *c.target;
      run_row_action(state, RowAction(kind));
      ASSERT_EQ(state.pending_actions.size(), 1u);
      // The three buttons queue three different types that share two fields, so one visitor reads
      // them all. The branch is chosen at compile time, which lets the other kinds of pending
      // action do without those fields.
      const auto fields = std::visit(
          [](const auto& queued) -> std::optional<std::pair<std::string, std::string>> {
            using Queued = std::decay_t<decltype(queued)>;
            if constexpr (std::is_same_v<Queued, pending::CaptureImageText> ||
                          std::is_same_v<Queued, pending::ChooseImageText> ||
                          std::is_same_v<Queued, pending::PasteImageText>) {
              return std::pair{queued.api_base, queued.language_code};
            } else {
              // Any other action ends up here, and the check after the visit then fails with the
              // name of the case in its trace.
              return std::nullopt;
            }
          },
          state.pending_actions.front());
      ASSERT_TRUE(fields.has_value());
      EXPECT_EQ(fields->first, "https://api.example");
      EXPECT_EQ(fields->second, c.language);
    }
  }
}

}  // namespace
}  // namespace tavn::settings_window
