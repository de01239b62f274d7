// SPDX-License-Identifier: Apache-2.0
#pragma once
// One value of every alternative of the message set, its fields away from their defaults where
// they have any, so that a writer that drops or a reader that misplaces a field shows.
#include <cstdint>
#include <limits>
#include <vector>

#include "ipc/messages.h"

namespace tavn::samples {

// Builds sample messages for tests of the message codecs, one function for each direction or kind,
// each returning a new vector by value. Control actions and server events come bare, and the
// caller wraps them in a Control request or an Event response before writing. The full key
// response is a value of its own because the response list uses it twice, alone and inside a
// batch. Braced values fill fields by position, so a change to field order in ipc/messages.h must
// be carried over here. The largest 64-bit number recurs because a trip through a double would
// turn 18446744073709551615 into 18446744073709551616.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// The mutation test puts each action into request::Control before serializing it. The request list
// holds just one Control, so coverage of the actions rests on this list.
inline std::vector<ControlAction> all_control_actions() {
  using namespace control_action;
  // Several texts need care on the wire: the Windows path holds single backslashes that must be
  // doubled, CommitText holds a real newline and tab, and one path mixes ASCII with the three
  // UTF-8 bytes of U+6587. CloudRestore alternates its four flags so that swapping two neighbours
  // changes the value.
  return {
      Status{},
      FlushUserModels{},
      ClearUserModel{"mvf"},
      RemovePack{"zh"},
      Reload{},
      ActivateLang{"mn_cyrl"},
      CloudBackup{"zh"},
      OpenWritingTool{},
      OpenBatchOcr{},
      ImportBatchOcrFiles{kU64Max, {"/home/u/scan 1.png", "/tmp/\xE6\x96\x87.jpg"}},
      InvokeInputTool{InputTool::ocr, 0x10203},
      CloudRestore{"zh", true, false, true, false},
      Shutdown{},
      OfflineStatus{true},
      OfflineDownload{{"zh", "mvf"}},
      OfflinePauseDownload{},
      OfflineCancelDownload{},
      OfflineDeletePackages{},
      OfflineReverify{},
      OfflineSetEnabled{true},
      OfflinePacks{},
      Translate{"\xE4\xBD\xA0\xE5\xA5\xBD \"x\"", "zh", "en"},
      OfflineScreenshot{"shot.png", "zh", "https://api.example.test", 42},
      OcrFile{"C:\\scans\\a.png", "zh", "key-7"},
      AsrFile{"/tmp/a.wav", "zh"},
      CommitText{"line\nbreak\ttab"},
      WordPackList{"zh", true},
      WordPackDownload{"zh", "idioms"},
      WordPackSetEnabled{"zh", "idioms", true},
      WordPackRemove{"zh", "idioms"},
      HotwordsRefresh{"zh"},
  };
}

// The mutation test serializes each entry and needs that to succeed, so an entry must be a value
// the request writer accepts.
inline std::vector<Request> all_requests() {
  using namespace request;
  // The KeyEvent text holds a plain unit, the surrogate pair of U+1F600 and the highest unit,
  // 65535. CaretRect reaches both ends of a 32-bit int; the lowest is written as a subtraction
  // because 2147483648 does not fit an int. PreservedKey is qualified to keep it apart from the
  // three-field type of that name in the event and response lists.
  return {
      Hello{24, "s-1", "TavnTip/event", Role::event, "notepad.exe"},
      KeyEvent{65, 30, 0x100, 1 | 8, "zh", true, true, Utf16Text{0x4F60, 0xD83D, 0xDE00, 65535}, true, true, true},
      CaretRect{-1200, 2147483647, 2, -2147483647 - 1, 144, true},
      InputLanguage{"mvf"},
      ProfileChanged{"zh", true},
      RefreshEngine{"zh", kU64Max},
      RefreshCandidates{3, kU64Max - 1},
      ResumeInput{9},
      ValidateHostKey{kU64Max},
      CommitApplied{77, true, true, AppliedCommit{{104, 105}, CommitTarget{3, 5}}, Utf16Text{}, true},
      FocusChanged{0xABCDEF, true, Utf16Text{97}, true, false},
      CandidateAction{CandidateActionKind::unlearn, 8, -3, 12},
      Selection{"sel\x01"},
      PollEvent{5000},
      Control{control_action::ActivateLang{"zh"}},
      request::PreservedKey{"toggle_width"},
      OpenEmojiPanel{5, 6},
      CancelEmojiPanel{5},
      OpenOcrCapture{7, 8},
      OpenTranslationPanel{9, 10, "hello", true},
      CancelTranslationPanel{9},
      VoiceCommitApplied{11, true},
      VoiceSession{},
      SetUiMode{true},
      Bye{},
  };
}

// The caller wraps each event in response::Event for encode_response; the response list itself
// carries only one event, InputReady.
inline std::vector<ServerEvent> all_server_events() {
  using namespace server_event;
  // Here U+1F600 travels as four UTF-8 bytes, unlike the surrogate units in the KeyEvent sample.
  // CandidatePage carries -1, so its first number must keep a sign.
  return {
      EngineReady{"zh", 4},
      CandidatesReady{4, kU64Max},
      InputReady{7},
      VoiceRevision{1, 2, "\xE8\xAF\xAD\xE9\x9F\xB3", true},
      EmojiPanelCommit{3, "\xF0\x9F\x98\x80", 1},
      EmojiPanelCancel{3},
      TranslationPanelCommit{4, "hello"},
      TranslationPanelCancel{4},
      Commit{2, "text"},
      RequestSelection{},
      OpenUrl{"https://example.test/a?b=c"},
      Notice{"voice.cancelled"},
      CandidateClick{3, 19},
      CandidatePage{-1, 19},
      CandidateExpand{19},
      CandidateUnlearn{2, 19},
      InvokeAction{"translate"},
      InvokeInputTool{"voice_click_start", 0x1234},
      PreservedKeys{{PreservedKey{"emoji", 190, 2}, PreservedKey{"ocr", 79, 3}}},
      ActivateLang{"mvf"},
  };
}

// Assigns fields by name, so reordering KeyResponse cannot shift a value into the wrong field.
inline response::KeyResponse full_key_response() {
  response::KeyResponse r;
  r.requested_native_mode = false;
  r.eaten = true;
  r.delete_before = 2;
  r.commit_text = "\xE4\xBD\xA0";
  r.caret_back = 1;
  r.host_key = HostKey{13, 1, 2, true};
  r.candidate_space = true;
  r.composing = "ni'hao";
  // The two candidates differ in whether the last field is absent or filled, so both forms are
  // written. The scores -12.25 and 0.5 are exact in binary.
  r.candidates = std::vector<Cand>{{"\xE4\xBD\xA0\xE5\xA5\xBD", -12.25, "1", std::nullopt},
                                   {"\xE6\x8B\x9F", 0.5, "", "ni"}};
  r.selected = 1;
  r.candidates_visible = true;
  r.candidate_revision = 8;
  r.commit_token = kU64Max;
  r.commit_target = CommitTarget{0, 4};
  r.candidates_pending = true;
  r.has_more = true;
  r.page = 2;
  r.page_count = 3;
  return r;
}

inline std::vector<Response> all_responses() {
  using namespace response;
  // Leaves the other fields at their defaults, so the batch below holds a sparse key response
  // beside a full one.
  response::KeyResponse plain;
  plain.eaten = true;
  plain.commit_text = "a";
  // KeyBatch nests responses inside a response, which makes both writer and reader recurse.
  // ControlAck and ControlResult appear more than once to cover an absent, a default and a filled
  // payload.
  return {
      InputLanguage{"zh"},
      VoiceSession{std::uint64_t{3}, true},
      HostKeyPending{true},
      KeyBatch{true, {Response{plain}, Response{full_key_response()}}},
      HelloAck{24, "tavn_service/1.1.99", true, {PreservedKey{"emoji", 190, 2}}},
      full_key_response(),
      Event{ServerEvent{server_event::InputReady{7}}},
      ControlAck{true, "done",
                 ServiceStatus{"tavn_service/1.1.99", 101, kU64Max, {"zh", "mvf"}, {}, true, 3}},
      ControlResult{false, "refused", std::nullopt, "result", "cloud", "https://example.test"},
      ControlAck{true, "", ServiceStatus{}, DownloadProgress{"paused", "pkg.tar.gz", 5, kU64Max, 0, 0, true}},
      ControlResult{true, "", OfflineSnapshot{OfflineState::downloading, "m", "", true, true,
                                              {LangStatus{"mn_cyrl", OcrAvailability::ready, kU64Max, true},
                                               LangStatus{"mvf", OcrAvailability::available, 0, false}},
                                              DownloadProgress{}, "wz", "cloud", true, "3"},
                    std::nullopt, "", ""},
      ControlResult{true, "", OfflineSnapshot{}, std::nullopt, "", ""},
      Ack{},
      Error{400, "bad \"request\""},
  };
}

}  // namespace tavn::samples
