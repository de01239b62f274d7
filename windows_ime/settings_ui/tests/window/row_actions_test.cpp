// SPDX-License-Identifier: Apache-2.0
// Row actions of the other pages: the English-apps list saved or left alone byte for byte, help
// questions, sheets and tools, the pending actions list rows queue, the legal links, the offline
// screen capture and its login, and activation by pointer and keys running a row's action.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "account/account_file.h"
#include "layout/hit_testing.h"
#include "row_actions_fixture.h"
#include "settings_file/settings_transaction.h"
#include "window/activation.h"
#include "window/legal_links.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::SheetKind;
using testing::kUntouched;
using testing::RowActionsTest;
using testing::SlotCall;
namespace kinds = settings_model::row_kind;

// Both passes go through the whole action: the typed " Notes.EXE " is trimmed and lower-cased to
// "notes.exe" before it meets the list. The second pass therefore finds its entry already there,
// keeps the list at one, and still ends in the saved message instead of an error.
TEST_F(RowActionsTest, AddingAProgramTwiceKeepsOneLowerCaseEntryAndSavesBothTimes) {
  SettingsWindowState state = make_state();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    type(state, "ux.txt.app_name", " Notes.EXE ");
    // Emptied before the action so the saved message of the second pass cannot be the one left
    // over from the first.
    state.toast_text.clear();
    run_row_action(state, RowAction(RowActionKind::AddEnglishApp));
    EXPECT_EQ(state.toast_text, text(state, "msg.saved"));
    EXPECT_EQ(state.settings.win_english_apps, (std::vector<std::string>{"notes.exe"}));
    // Reads the list back from settings.json, since the check above sees just the copy in memory
    // and would pass even if nothing had been written.
    EXPECT_EQ(settings_file::read_settings_locked(settings_path()).win_english_apps,
              (std::vector<std::string>{"notes.exe"}));
  }
  // Three spaces trim to nothing. The toast still says saved from the loop, so the check below
  // also proves that this run replaced it.
  type(state, "ux.txt.app_name", "   ");
  run_row_action(state, RowAction(RowActionKind::AddEnglishApp));
  EXPECT_EQ(state.toast_text, text(state, "msg.app_name_empty"));
}

// Covers both ways to remove a program, by the typed name and by its position in the list. A miss
// must give the not-found message without rewriting the file, as even an equal list written again
// could change its bytes.
TEST_F(RowActionsTest, RemovingAProgramThatIsNotListedWritesNothing) {
  write_settings(R"({"win_english_apps": ["a.exe", "b.exe"]})");
  SettingsWindowState state = make_state();
  // Taken after the state is made, so the comparison covers what the actions do and nothing from
  // building the state.
  const std::string before = file_bytes();
  struct Case {
    RowAction action;
    const char* typed;
  };
  // The list holds positions 0 and 1, so 2 is the first one past its end. The removal by position
  // gets an empty text field because the position alone names the entry.
  const Case missing[] = {{RowAction(RowActionKind::RemoveEnglishAppByName), "x.exe"},
                          {RowAction::at(RowActionKind::RemoveEnglishApp, 2), ""}};
  for (const Case& c : missing) {
    type(state, "ux.txt.app_name", c.typed);
    run_row_action(state, c.action);
    EXPECT_EQ(state.toast_text, text(state, "msg.app_not_found"));
    EXPECT_EQ(file_bytes(), before) << "settings.json as it was, byte for byte";
  }
  // "A.EXE" finds the stored "a.exe", so a typed name is matched without regard to case when
  // removing, just as it is lower-cased when adding.
  type(state, "ux.txt.app_name", "A.EXE");
  run_row_action(state, RowAction(RowActionKind::RemoveEnglishAppByName));
  EXPECT_EQ(state.toast_text, text(state, "msg.cleared"));
  EXPECT_EQ(settings_file::read_settings_locked(settings_path()).win_english_apps, (std::vector<std::string>{"b.exe"}));
  // After the removal above "b.exe" has moved from position 1 to 0, so this takes the last entry
  // out and the saved list ends up empty.
  run_row_action(state, RowAction::at(RowActionKind::RemoveEnglishApp, 0));
  EXPECT_TRUE(settings_file::read_settings_locked(settings_path()).win_english_apps.empty());
}

TEST_F(RowActionsTest, AHelpQuestionTogglesAndAnotherTakesItsPlace) {
  SettingsWindowState state = make_state();
  // Works on the one state by reference, so each call builds on the question the call before left
  // open. The result is a copy of faq_expanded, which a later toggle does not change.
  const auto toggle = [&](std::uint64_t question) {
    run_row_action(state, RowAction::at(RowActionKind::ToggleFaq, question));
    return state.page_data.faq_expanded;
  };
  EXPECT_EQ(toggle(1), std::optional<std::size_t>(1));
  EXPECT_EQ(toggle(1), std::nullopt) << "the open question closes";
  EXPECT_EQ(toggle(1), std::optional<std::size_t>(1));
  // Question 1 is still open here. The page keeps a single optional index, so opening 3 closes 1
  // without a separate step.
  EXPECT_EQ(toggle(3), std::optional<std::size_t>(3)) << "another opens instead";
}

TEST_F(RowActionsTest, OpeningSignInSaysDoneAndAnUnknownToolDoesNothing) {
  SettingsWindowState state = make_state();
  // A known text instead of an empty toast, so that an action which clears the toast is told apart
  // from one that leaves it alone.
  state.toast_text = kUntouched;
  run_row_action(state, RowAction::open_tool("nope"));
  EXPECT_EQ(state.toast_text, kUntouched);
  EXPECT_TRUE(state.pending_actions.empty());
  // With the toast and the queue checked above, this closes the third way an action could show an
  // effect: starting a job.
  EXPECT_EQ(starter_.starts(), 0U);

  // Run on the same state, whose toast still holds the marker, so the done message must come from
  // this action.
  run_row_action(state, RowAction(RowActionKind::OpenSignIn));
  EXPECT_EQ(state.toast_text, text(state, "msg.done"));
  ASSERT_TRUE(state.active_sheet.has_value());
  EXPECT_EQ(state.active_sheet->kind, SheetKind::Login);
}

TEST_F(RowActionsTest, ToolsStartTheirRequestOrQueueTheInputTool) {
  // The route is set up before the first action, because a job may send its request as soon as it
  // is started. It answers both requests with a successful acknowledgement.
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt}});
  SettingsWindowState state = make_state();
  run_row_action(state, RowAction::open_tool("ai"));
  run_row_action(state, RowAction::open_tool("ocr_files"));
  run_row_action(state, RowAction::open_tool("voice"));
  // The requests are sent from jobs, so the list of what was sent is complete only once they have
  // been joined.
  starter_.join_all();
  const std::vector<ControlAction> sent = route.actions();
  // The two jobs run side by side: either may be heard first.
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(std::ranges::count(sent, ControlAction(control_action::OpenWritingTool{})), 1);
  EXPECT_EQ(std::ranges::count(sent, ControlAction(control_action::OpenBatchOcr{})), 1);
  // The voice tool takes another way than the other two: it sends no request and leaves one
  // pending action in the state.
  ASSERT_EQ(state.pending_actions.size(), 1U);
  const auto* tool = std::get_if<pending::RunInputTool>(&state.pending_actions[0]);
  ASSERT_NE(tool, nullptr);
  // RunInputTool carries a flag for OCR, so the type alone would not show that the voice tool was
  // the one queued.
  EXPECT_FALSE(tool->ocr);
}

// Each list gets one entry, so position 0 names something and position 1 is the first past the
// end. The misses run first, while an empty queue can still show that they queued nothing.
TEST_F(RowActionsTest, ListActionsQueueWhatTheirPositionNamesAndNothingPastTheList) {
  SettingsWindowState state = make_state();
  // The device's name is left empty and its model is "ThinkPad", which is what makes the fallback
  // in shown_name visible further down.
  state.page_data.devices = {{"d1", "windows", "", "ThinkPad", "", false, false}};
  state.page_data.phrases = {{"Thanks", "ty", false, "p_one"}};
  state.page_data.clipboard_entries = {{"copied text", false}};
  // Set here so the queued clipboard removal can be seen to carry the limit from the settings, 30,
  // and not one of its own.
  state.settings.clipboard_limit = 30;
  for (const RowActionKind kind : {RowActionKind::RemoveDevice, RowActionKind::DeletePhrase,
                                   RowActionKind::CopyClipboardEntry, RowActionKind::DeleteClipboardEntry}) {
    run_row_action(state, RowAction::at(kind, 1));
  }
  EXPECT_TRUE(state.pending_actions.empty()) << "positions past their lists";

  run_row_action(state, RowAction::at(RowActionKind::RemoveDevice, 0));
  run_row_action(state, RowAction::at(RowActionKind::DeletePhrase, 0));
  run_row_action(state, RowAction::at(RowActionKind::CopyClipboardEntry, 0));
  run_row_action(state, RowAction::at(RowActionKind::DeleteClipboardEntry, 0));
  // Stops the test before the indexing below if an action queued nothing, as reading past the
  // vector's end would be undefined.
  ASSERT_EQ(state.pending_actions.size(), 4U);
  // std::get throws when the entry holds another type, so these reads also check that the queue
  // keeps the order in which the actions ran.
  const auto& device = std::get<pending::RemoveDevice>(state.pending_actions[0]);
  EXPECT_EQ(device.device_id, "d1");
  EXPECT_EQ(device.shown_name, "ThinkPad") << "the model stands in for an empty name";
  EXPECT_EQ(device.api_base, state.settings.api_base_url);
  const auto& phrase = std::get<pending::DeletePhrase>(state.pending_actions[1]);
  EXPECT_EQ(phrase.id, "p_one");
  EXPECT_EQ(phrase.text, "Thanks");
  // The queued copy brings its own done message, so the text to show afterwards travels with the
  // action.
  const auto& copy = std::get<pending::CopyText>(state.pending_actions[2]);
  EXPECT_EQ(copy.text, "copied text");
  EXPECT_EQ(copy.done_message, text(state, "msg.copied"));
  const auto& removal = std::get<pending::DeleteClipboardEntry>(state.pending_actions[3]);
  EXPECT_EQ(removal.limit, 30U);
}

TEST_F(RowActionsTest, TheLegalPagesOpenAtTheApiBasesOriginWithoutFallback) {
  SettingsWindowState state = make_state();
  // A port, a path and a closing slash, so the test shows which parts survive: scheme, host and
  // port 8443 are kept, while "/v1/" is dropped in favour of "/ime/legal/".
  state.settings.api_base_url = "https://api.example.test:8443/v1/";
  run_row_action(state, RowAction(RowActionKind::OpenPrivacy));
  run_row_action(state, RowAction(RowActionKind::OpenTerms));
  ASSERT_EQ(state.pending_actions.size(), 2U);
  const auto& privacy = std::get<pending::OpenLink>(state.pending_actions[0]);
  const auto& terms = std::get<pending::OpenLink>(state.pending_actions[1]);
  EXPECT_EQ(privacy.url, "https://api.example.test:8443/ime/legal/privacy.html");
  EXPECT_EQ(terms.url, "https://api.example.test:8443/ime/legal/terms.html");
  // The link carries no text to fall back on, unlike the feedback mail in the next test.
  EXPECT_FALSE(privacy.fallback.has_value());
}

// The copy button and the mail's fallback carry one text, built from the window's own settings.
TEST_F(RowActionsTest, TheRuntimeInfoCopiedIsTheMailsFallback) {
  // The two values set below are the ones looked up in the text at the end. Both must be in place
  // before either action runs, since the copied text is queued ready-made.
  SettingsWindowState state = make_state();
  state.settings.offline_mode = true;
  state.account_phone = "138****0000";
  run_row_action(state, RowAction(RowActionKind::CopyRuntimeInfo));
  run_row_action(state, RowAction(RowActionKind::SendFeedback));
  ASSERT_EQ(state.pending_actions.size(), 2U);
  const auto& copy = std::get<pending::CopyText>(state.pending_actions[0]);
  const auto& mail = std::get<pending::OpenLink>(state.pending_actions[1]);
  EXPECT_EQ(copy.done_message, text(state, "msg.diag_copied"));
  // Must hold before the next line reads through the optional, where an empty one would be
  // undefined behaviour.
  ASSERT_TRUE(mail.fallback.has_value());
  EXPECT_EQ(copy.text, *mail.fallback);
  EXPECT_TRUE(mail.url.starts_with("mailto:feedback@tavntype.invalid?subject="));
  EXPECT_NE(copy.text.find("单机模式：开"), std::string::npos);
  // This test sets nothing of an account but account_phone, and that is enough for the text to say
  // logged in.
  EXPECT_NE(copy.text.find("登录态：" + text(state, "account.logged_in")), std::string::npos);
}

// A token whose payload is {"user_id":7}.
constexpr std::string_view kUserSevenToken = "eyJhbGciOiJub25lIn0.eyJ1c2VyX2lkIjo3fQ.sig";

// Runs the same action in three situations: signed out, signed in with recognition on, and signed
// in with recognition off. Each has a state of its own, while the account file written after the
// first stays in the test folder for the other two.
TEST_F(RowActionsTest, TheOfflineCaptureNeedsALoginAndGoesStraightOnWhenRecognitionIsOn) {
  // Both statuses offer the same two scripts, Cyrillic first, and differ just in the enabled flag,
  // so the different outcomes below come from that flag.
  const auto offering = [](bool enabled) {
    OfflineSnapshot status;
    status.state = OfflineState::ready;
    status.enabled = enabled;
    status.langs = {LangStatus{"mn_cyrl", OcrAvailability::installed}, LangStatus{"mvf", OcrAvailability::ready}};
    return status;
  };
  {
    SettingsWindowState state = make_state();
    state.page_data.offline_status = offering(true);
    run_row_action(state, RowAction(RowActionKind::CaptureScreenOffline));
    ASSERT_TRUE(state.active_sheet.has_value()) << "signed out: the sign-in sheet";
    EXPECT_EQ(state.active_sheet->kind, SheetKind::Login);
    // A press that ends at the sign-in sheet uses up no request number: the counter is still at
    // its start.
    EXPECT_EQ(state.jobs.capture_request, 0U);
  }
  // The token's payload names user 7, which is where the account id expected in the last part
  // comes from.
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{std::string(kUserSevenToken), "138****0000", false}));
  {
    SettingsWindowState state = make_state();
    state.page_data.offline_status = offering(true);
    // Traditional Mongolian is the second script offered, so a capture that simply took the first
    // would be caught below.
    state.page_data.capture_language = Language::Mvf;
    run_row_action(state, RowAction(RowActionKind::CaptureScreenOffline));
    ASSERT_EQ(state.pending_actions.size(), 1U);
    const auto& capture = std::get<pending::OfflineCaptureTest>(state.pending_actions[0]);
    // The counter goes from 0 to 1 with the first capture of this state, and the queued action
    // carries that number.
    EXPECT_EQ(capture.request, 1U);
    EXPECT_EQ(capture.script, Language::Mvf) << "the script last chosen";
    EXPECT_TRUE(state.page_data.capture_busy);
    // capture_busy was set by the press before, so this one must leave the queue at a single
    // entry.
    run_row_action(state, RowAction(RowActionKind::CaptureScreenOffline));
    EXPECT_EQ(state.pending_actions.size(), 1U) << "ignored while a capture runs";
  }
  // Recognition switched off: a job switches it on first, for user 7 and the first offered script.
  testing::ScriptedJobRoute route(Response{response::ControlResult{true, "", offering(true), std::nullopt, "", ""}});
  // A fresh state, so the script chosen above is forgotten and the first one offered, Cyrillic, is
  // used.
  SettingsWindowState state = make_state();
  state.page_data.offline_status = offering(false);
  run_row_action(state, RowAction(RowActionKind::CaptureScreenOffline));
  // The press itself queues no capture while recognition is off. What comes back is the event
  // checked below, with the user, script and request number needed to go on.
  EXPECT_TRUE(state.pending_actions.empty());
  starter_.join_all();
  ASSERT_EQ(route.actions().size(), 1U);
  EXPECT_EQ(route.actions()[0], ControlAction(control_action::OfflineSetEnabled{true}));
  // Taken only after the join, when the job has delivered its result. The fixture expects an empty
  // queue at the end, so the event may not be left there.
  std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  const auto* enabled = std::get_if<settings_control::job_event::OfflineEnabled>(&events[0].payload);
  ASSERT_NE(enabled, nullptr);
  EXPECT_EQ(enabled->account_id, 7U);
  EXPECT_EQ(enabled->language, Language::MnCyrl);
  // The event repeats the state's current request number, so an answer can be matched to the press
  // it belongs to.
  EXPECT_EQ(enabled->request, state.jobs.capture_request);
}

// What the window's pointer and keys activate runs the row's action: an inline button, a button
// row, a row's own action and a text field's button; disabled ones do nothing.
TEST_F(RowActionsTest, ActivatingRowsAndButtonsRunsTheirActions) {
  using settings_layout::HitKind;
  // Every target gets its own question number, so the question open afterwards tells which action
  // ran, or that none did.
  const auto faq = [](std::uint64_t question) { return RowAction::at(RowActionKind::ToggleFaq, question); };
  // The third value of a button says whether it is enabled: "Open" can be pressed and "Off"
  // cannot.
  settings_model::PageRow listed = testing::row_of_kind(
      "row.list", kinds::ListItem{{settings_model::RowButton{"Open", faq(3), true},
                                   settings_model::RowButton{"Off", faq(4), false}}});
  settings_model::PageRow button = testing::row_of_kind("row.button", kinds::Button{faq(5)});
  settings_model::PageRow whole = testing::plain_row("row.whole");
  // A note has no button, so the action sits on the row and the whole row is what the pointer
  // hits.
  whole.kind = kinds::Note{};
  whole.action = faq(7);
  // The button's action is complete but it is switched off by the false, so pressing it must leave
  // question 9 closed.
  settings_model::PageRow field = testing::row_of_kind(
      "ux.txt.app_name", kinds::TextFieldButton{"Add", faq(9), false, "apps.add"});
  // sub counts the buttons inside a row from 0, and open is the question expected afterwards,
  // empty for a disabled button.
  struct Case {
    HitKind kind;
    std::string_view row;
    std::uint64_t sub;
    std::optional<std::size_t> open;
  };
  const Case cases[] = {
      {HitKind::SideButtonHit, "row.list", 0, 3}, {HitKind::SideButtonHit, "row.list", 1, std::nullopt},
      {HitKind::ButtonHit, "row.button", 0, 5},   {HitKind::RowHit, "row.whole", 0, 7},
      {HitKind::SideButtonHit, "ux.txt.app_name", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // A new state for each case, because an open question would otherwise carry over and toggling
    // could hide a wrong result.
    SettingsWindowState state = make_state();
    use_page(state, testing::page_of("about", {listed, button, whole, field}));
    // Disabled buttons must be found too. Their cases then show that activation turned the press
    // down, not that the pointer met nothing.
    const std::optional<settings_layout::HitItem> item = find_item(state, c.kind, c.row, c.sub);
    ASSERT_TRUE(item.has_value());
    (void)on_setting_changed(state, testing::centre_x(item->rect), testing::centre_y(item->rect));
    EXPECT_EQ(state.page_data.faq_expanded, c.open);
  }
}

// The row gives the id and phrases.tsv gives the entry. The two misses run first, since after a
// success the open sheet would hide whether a miss had opened one.
TEST_F(RowActionsTest, EditingAPhraseOpensTheEditorWithTheEntryOfItsRowsId) {
  // Holds p_one alone, so the row "p_gone" added below stands for a phrase deleted from the file
  // while the page still lists it.
  testdata::write_file(dir_ / "phrases.tsv", "# tavn-phrases v2\tid\ttext\tshortcut\tsort_order\tpinned\tlast_used\n"
                                             "p_one\tThanks a lot\tty\t1\t0\t0\n");
  SettingsWindowState state = make_state();
  state.page_data.phrases = {{"Thanks a lot", "ty", false, "p_one"}, {"Gone", "", false, "p_gone"}};
  run_row_action(state, RowAction::at(RowActionKind::EditPhrase, 1));
  EXPECT_FALSE(state.active_sheet.has_value()) << "an id no longer in phrases.tsv";
  run_row_action(state, RowAction::at(RowActionKind::EditPhrase, 2));
  EXPECT_FALSE(state.active_sheet.has_value()) << "a position past the rows";

  run_row_action(state, RowAction::at(RowActionKind::EditPhrase, 0));
  ASSERT_TRUE(state.active_sheet.has_value());
  EXPECT_EQ(state.active_sheet->kind, SheetKind::PhraseEdit);
  EXPECT_EQ(state.edited_phrase_id, std::optional<std::string>("p_one"));
  // The editor's text field is filled along with the sheet, so the user starts from the phrase as
  // it stands.
  EXPECT_EQ(state.text_values["ux.txt.phrase_edit_text"], "Thanks a lot");
}

TEST_F(RowActionsTest, FinishingTheWelcomeSavesItAndShowsTheInputPage) {
  SettingsWindowState state = make_state();
  // The fixture writes empty settings, under which a new state starts on the welcome page. Without
  // this check the test could pass without ever leaving it.
  ASSERT_EQ(current_page_id(state), "welcome");
  // Any offset other than 0 will do; it makes the reset on changing the page visible.
  state.scroll_offset = 30.0F;
  run_row_action(state, RowAction(RowActionKind::FinishWelcome));
  // Read from the file, because a flag kept just in memory would bring the welcome page back at
  // the next start.
  EXPECT_TRUE(settings_file::read_settings_locked(settings_path()).onboarding_done);
  EXPECT_EQ(current_page_id(state), "input");
  EXPECT_EQ(state.scroll_offset, 0.0F);
  EXPECT_EQ(state.toast_text, text(state, "msg.done"));
}

TEST_F(RowActionsTest, UnloadingALanguagePackAsksTheServiceInAJob) {
  testing::ScriptedJobRoute route(Response{response::ControlAck{true, "", std::nullopt}});
  SettingsWindowState state = make_state();
  run_row_action(state, RowAction::for_language(RowActionKind::UnloadLanguagePack, Language::MnCyrl));
  // Shown as soon as the action returns, before the service has answered. The final message comes
  // later with the job's event, not in this toast.
  EXPECT_EQ(state.toast_text, text(state, "msg.task_running"));
  starter_.join_all();
  // The language value is sent as its code, so Language::MnCyrl reaches the service as "mn_cyrl".
  EXPECT_EQ(route.actions(), (std::vector<ControlAction>{control_action::RemovePack{"mn_cyrl"}}));
  const std::vector<JobEvent> events = take_job_results();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].message, text(state, "msg.ctl.pack_unloaded"));
}

TEST_F(RowActionsTest, BatchFilesAreChosenForTheStoredLoginElseSignInOpens) {
  {
    SettingsWindowState state = make_state();
    // No account file exists yet, so the action opens the sign-in sheet and queues no file choice
    // that would lack a user.
    run_row_action(state, RowAction(RowActionKind::ChooseBatchOcrFiles));
    EXPECT_TRUE(state.pending_actions.empty());
    ASSERT_TRUE(state.active_sheet.has_value());
    EXPECT_EQ(state.active_sheet->kind, SheetKind::Login);
  }
  // The phone is left empty on purpose for the check below: the user id 7 can then come from
  // nothing but the token's payload.
  ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{std::string(kUserSevenToken), "", false}));
  SettingsWindowState state = make_state();
  run_row_action(state, RowAction(RowActionKind::ChooseBatchOcrFiles));
  ASSERT_EQ(state.pending_actions.size(), 1U);
  EXPECT_EQ(std::get<pending::ChooseBatchOcrFiles>(state.pending_actions[0]).user_id, 7U);
  EXPECT_FALSE(state.active_sheet.has_value());
}

}  // namespace
}  // namespace tavn::settings_window
