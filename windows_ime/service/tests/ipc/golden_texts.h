// SPDX-License-Identifier: Apache-2.0
#pragma once
// The texts the writers must give byte for byte, with the values they are written from. The
// codec tests compare them; the mutation test damages each of them.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ipc/messages.h"
#include "message_samples.h"

namespace tavn::samples {

inline std::vector<std::pair<Request, std::string>> request_goldens() {
  using namespace request;
  KeyEvent key_a;
  key_a.vk = 65;
  key_a.scan = 30;
  KeyEvent full = key_a;
  full.key_flags = 1;
  full.mods = 3;
  full.lang_hint = "zh";
  full.test_only = true;
  full.key_up = true;
  full.host_utf16 = Utf16Text{104, 0xD83D, 0xDE00};
  full.document_start = true;
  full.candidate_space = true;
  full.manual_fvs = true;
  return std::vector<std::pair<Request, std::string>>{
      {Hello{24, "", "tavn_settings/1.1.99", Role::control, "tavn_settings.exe"},
       R"({"t":"Hello","proto_ver":24,"session_id":"","build":"tavn_settings/1.1.99","role":"control","process":"tavn_settings.exe"})"},
      {Hello{24, "", "tavn_settings/1.1.99", Role::input, std::nullopt},
       R"({"t":"Hello","proto_ver":24,"session_id":"","build":"tavn_settings/1.1.99"})"},
      {Hello{24, "abc", "TavnTip/event", Role::event, std::nullopt},
       R"({"t":"Hello","proto_ver":24,"session_id":"abc","build":"TavnTip/event","role":"event"})"},
      {Control{control_action::Shutdown{}}, R"({"t":"Control","action":{"a":"Shutdown"}})"},
      {CommitApplied{1, true, false, std::nullopt, std::nullopt, false},
       R"({"t":"CommitApplied","token":1,"success":true,"continue_input":false,"applied":null,"host_utf16":null,"document_start":false})"},
      {CommitApplied{2, false, true, AppliedCommit{{104, 105}, std::nullopt}, Utf16Text{}, true},
       R"({"t":"CommitApplied","token":2,"success":false,"continue_input":true,"applied":{"inserted_utf16":[104,105],"target":null},"host_utf16":[],"document_start":true})"},
      {CommitApplied{3, true, true, AppliedCommit{{}, CommitTarget{0, 4294967295u}}, std::nullopt, false},
       R"({"t":"CommitApplied","token":3,"success":true,"continue_input":true,"applied":{"inserted_utf16":[],"target":{"start":0,"end":4294967295}},"host_utf16":null,"document_start":false})"},
      {key_a, R"({"t":"KeyEvent","vk":65,"scan":30,"key_flags":0,"mods":0,"document_start":false})"},
      {full,
       R"({"t":"KeyEvent","vk":65,"scan":30,"key_flags":1,"mods":3,"lang_hint":"zh","test_only":true,"key_up":true,"host_utf16":[104,55357,56832],"document_start":true,"candidate_space":true,"manual_fvs":true})"},
      {CaretRect{-1200, -2147483647 - 1, 0, 20, 0, false},
       R"({"t":"CaretRect","x":-1200,"y":-2147483648,"w":0,"h":20,"dpi":0})"},
      {CandidateAction{CandidateActionKind::page, 0, -1, std::nullopt},
       R"({"t":"CandidateAction","action":"page","index":0,"delta":-1})"},
      {CandidateAction{CandidateActionKind::expand, 2, 0, samples::kU64Max},
       R"({"t":"CandidateAction","action":"expand","index":2,"delta":0,"candidate_revision":18446744073709551615})"},
      {FocusChanged{std::nullopt, true, std::nullopt, false, std::nullopt},
       R"({"t":"FocusChanged","in_password":true,"document_start":false})"},
      {InputLanguage{std::nullopt}, R"({"t":"InputLanguage"})"},
      {PollEvent{0}, R"({"t":"PollEvent","timeout_ms":0})"},
      {Selection{"tab\there \"q\" \x01 a/b \xE4\xBD\xA0"},
       "{\"t\":\"Selection\",\"text\":\"tab\\there \\\"q\\\" \\u0001 a/b \xE4\xBD\xA0\"}"},
      {VoiceSession{}, R"({"t":"VoiceSession"})"},
      {Bye{}, R"({"t":"Bye"})"},
      // The settings program's working set: Status inside its Control request.
      {Control{control_action::Status{}}, R"({"t":"Control","action":{"a":"Status"}})"},
      {Control{control_action::RemovePack{"mn_cyrl"}}, R"({"t":"Control","action":{"a":"RemovePack","lang":"mn_cyrl"}})"},
      {CaretRect{1, 2, 3, 4, 144, true}, R"({"t":"CaretRect","x":1,"y":2,"w":3,"h":4,"dpi":144,"fallback":true})"},
      {InputLanguage{"mvf"}, R"({"t":"InputLanguage","lang":"mvf"})"},
      {ProfileChanged{"zh", true}, R"({"t":"ProfileChanged","lang":"zh","native_mode":true})"},
      {ProfileChanged{"mvf", false}, R"({"t":"ProfileChanged","lang":"mvf","native_mode":false})"},
      {RefreshEngine{"mn_cyrl", samples::kU64Max},
       R"({"t":"RefreshEngine","lang":"mn_cyrl","generation":18446744073709551615})"},
      {RefreshCandidates{3, 0}, R"({"t":"RefreshCandidates","generation":3,"revision":0})"},
      {ResumeInput{9}, R"({"t":"ResumeInput","generation":9})"},
      {ValidateHostKey{0}, R"({"t":"ValidateHostKey","token":0})"},
      {FocusChanged{0xABCDEF, false, Utf16Text{97, 0}, true, true},
       R"({"t":"FocusChanged","host_window":11259375,"in_password":false,"host_utf16":[97,0],"document_start":true,"focused":true})"},
      {FocusChanged{std::nullopt, false, std::nullopt, false, false},
       R"({"t":"FocusChanged","in_password":false,"document_start":false,"focused":false})"},
      {CandidateAction{CandidateActionKind::unlearn, 8, 3, 0},
       R"({"t":"CandidateAction","action":"unlearn","index":8,"delta":3,"candidate_revision":0})"},
      {CandidateAction{CandidateActionKind::select, 0, 0, std::nullopt},
       R"({"t":"CandidateAction","action":"select","index":0,"delta":0})"},
      {CandidateAction{CandidateActionKind::close, 0, 0, std::nullopt},
       R"({"t":"CandidateAction","action":"close","index":0,"delta":0})"},
      {PollEvent{5000}, R"({"t":"PollEvent","timeout_ms":5000})"},
      {request::PreservedKey{"toggle_width"}, R"({"t":"PreservedKey","id":"toggle_width"})"},
      {OpenEmojiPanel{5, 6}, R"({"t":"OpenEmojiPanel","capture":5,"host_window":6})"},
      {CancelEmojiPanel{5}, R"({"t":"CancelEmojiPanel","capture":5})"},
      {OpenOcrCapture{7, 8}, R"({"t":"OpenOcrCapture","capture":7,"host_window":8})"},
      {OpenTranslationPanel{9, 10, "", false},
       R"({"t":"OpenTranslationPanel","capture":9,"host_window":10,"selected_text":"","replace_selection":false})"},
      {OpenTranslationPanel{9, 10, "a\"b", true},
       R"({"t":"OpenTranslationPanel","capture":9,"host_window":10,"selected_text":"a\"b","replace_selection":true})"},
      {CancelTranslationPanel{9}, R"({"t":"CancelTranslationPanel","capture":9})"},
      {VoiceCommitApplied{11, false}, R"({"t":"VoiceCommitApplied","capture":11,"accepted":false})"},
      {SetUiMode{true}, R"({"t":"SetUiMode","host_rendered":true})"},
      {SetUiMode{false}, R"({"t":"SetUiMode","host_rendered":false})"},
  };
}

inline std::vector<std::pair<ControlAction, std::string>> control_action_goldens() {
  using namespace control_action;
  return std::vector<std::pair<ControlAction, std::string>>{
      {Shutdown{}, R"({"a":"Shutdown"})"},
      {ActivateLang{"zh"}, R"({"a":"ActivateLang","lang":"zh"})"},
      {ClearUserModel{""}, R"({"a":"ClearUserModel"})"},
      {ClearUserModel{"zh"}, R"({"a":"ClearUserModel","lang":"zh"})"},
      {OcrFile{"/a.png", "zh", std::nullopt}, R"({"a":"OcrFile","path":"/a.png","lang":"zh"})"},
      {OcrFile{"/a.png", "zh", "k"}, R"({"a":"OcrFile","path":"/a.png","lang":"zh","file_key":"k"})"},
      {WordPackList{"zh", false}, R"({"a":"WordPackList","lang":"zh","refresh":false})"},
      {OfflineDownload{{}}, R"({"a":"OfflineDownload"})"},
      {OfflineDownload{{"zh", "mvf"}}, R"({"a":"OfflineDownload","langs":["zh","mvf"]})"},
      {OfflineSetEnabled{false}, R"({"a":"OfflineSetEnabled","enabled":false})"},
      {CloudRestore{"zh", false, false, false, false},
       R"({"a":"CloudRestore","lang":"zh","merge":false,"lexicon":false,"settings":false,"phrases":false})"},
      {InvokeInputTool{InputTool::voice, samples::kU64Max},
       R"({"a":"InvokeInputTool","tool":"voice","host_window":18446744073709551615})"},
      {ImportBatchOcrFiles{5, {}}, R"({"a":"ImportBatchOcrFiles","account_id":5,"paths":[]})"},
      {ImportBatchOcrFiles{5, {"C:\\a \"b\".png"}},
       R"({"a":"ImportBatchOcrFiles","account_id":5,"paths":["C:\\a \"b\".png"]})"},
      {OfflineScreenshot{"f", "zh", "https://x", 0},
       R"({"a":"OfflineScreenshot","file_name":"f","lang":"zh","api_base":"https://x","account_id":0})"},
      {Status{}, R"({"a":"Status"})"},
      {FlushUserModels{}, R"({"a":"FlushUserModels"})"},
      {RemovePack{"mn_cyrl"}, R"({"a":"RemovePack","lang":"mn_cyrl"})"},
      {RemovePack{""}, R"({"a":"RemovePack","lang":""})"},
      {Reload{}, R"({"a":"Reload"})"},
      {CloudBackup{"mvf"}, R"({"a":"CloudBackup","lang":"mvf"})"},
      {OpenWritingTool{}, R"({"a":"OpenWritingTool"})"},
      {OpenBatchOcr{}, R"({"a":"OpenBatchOcr"})"},
      {InvokeInputTool{InputTool::ocr, 0}, R"({"a":"InvokeInputTool","tool":"ocr","host_window":0})"},
      {CloudRestore{"mn_cyrl", true, true, true, true},
       R"({"a":"CloudRestore","lang":"mn_cyrl","merge":true,"lexicon":true,"settings":true,"phrases":true})"},
      {OfflineStatus{false}, R"({"a":"OfflineStatus"})"},
      {OfflineStatus{true}, R"({"a":"OfflineStatus","refresh":true})"},
      {OfflinePauseDownload{}, R"({"a":"OfflinePauseDownload"})"},
      {OfflineCancelDownload{}, R"({"a":"OfflineCancelDownload"})"},
      {OfflineDeletePackages{}, R"({"a":"OfflineDeletePackages"})"},
      {OfflineReverify{}, R"({"a":"OfflineReverify"})"},
      {OfflineSetEnabled{true}, R"({"a":"OfflineSetEnabled","enabled":true})"},
      {OfflinePacks{}, R"({"a":"OfflinePacks"})"},
      {Translate{"\xE4\xBD\xA0\n", "zh", "en"}, "{\"a\":\"Translate\",\"text\":\"\xE4\xBD\xA0\\n\",\"source\":\"zh\",\"target\":\"en\"}"},
      {AsrFile{"/tmp/a.wav", "mvf"}, R"({"a":"AsrFile","path":"/tmp/a.wav","lang":"mvf"})"},
      {CommitText{""}, R"({"a":"CommitText","text":""})"},
      {WordPackList{"zh", true}, R"({"a":"WordPackList","lang":"zh","refresh":true})"},
      {WordPackDownload{"zh", "idioms"}, R"({"a":"WordPackDownload","lang":"zh","id":"idioms"})"},
      {WordPackSetEnabled{"zh", "idioms", false},
       R"({"a":"WordPackSetEnabled","lang":"zh","id":"idioms","enabled":false})"},
      {WordPackRemove{"zh", "idioms"}, R"({"a":"WordPackRemove","lang":"zh","id":"idioms"})"},
      {HotwordsRefresh{"ug"}, R"({"a":"HotwordsRefresh","lang":"ug"})"},
  };
}

inline std::vector<std::pair<Response, std::string>> response_goldens() {
  using namespace response;
  auto cand = [](std::string text, double score, std::string label = "", std::optional<std::string> display = {}) {
    return Cand{std::move(text), score, std::move(label), std::move(display)};
  };
  KeyResponse not_eaten;
  KeyResponse empty_page;
  empty_page.eaten = true;
  empty_page.candidates = std::vector<Cand>{};
  KeyResponse scores;
  scores.eaten = true;
  scores.candidates = std::vector<Cand>{cand("a", 1.0, "1"),      cand("b", 0.5, "2"),   cand("c", -12.25, "3"),
                                        cand("d", 0.00001, "4"),  cand("e", 1e-6, "5"),  cand("f", 1e16, "6"),
                                        cand("g", -0.0, "7"),     cand("i", 0.75, "", "I")};
  KeyResponse deletes;
  deletes.eaten = true;
  deletes.delete_before = 1;
  deletes.commit_token = 4;
  KeyResponse hands_back;
  hands_back.eaten = true;
  hands_back.host_key = HostKey{13, 0, 0, false};
  hands_back.commit_token = 5;
  return std::vector<std::pair<Response, std::string>>{
      {Ack{}, R"({"t":"Ack"})"},
      {not_eaten, R"({"t":"KeyResponse","eaten":false})"},
      {empty_page, R"({"t":"KeyResponse","eaten":true,"candidates":[]})"},
      {scores,
       R"({"t":"KeyResponse","eaten":true,"candidates":[{"text":"a","score":1.0,"label":"1"},{"text":"b","score":0.5,"label":"2"},{"text":"c","score":-12.25,"label":"3"},{"text":"d","score":0.00001,"label":"4"},{"text":"e","score":1e-6,"label":"5"},{"text":"f","score":1e+16,"label":"6"},{"text":"g","score":-0.0,"label":"7"},{"text":"i","score":0.75,"display":"I"}]})"},
      {full_key_response(),
       R"({"t":"KeyResponse","requested_native_mode":false,"eaten":true,"delete_before":2,"commit_text":"你","caret_back":1,"host_key":{"vk":13,"key_flags":1,"mods":2,"key_up":true},"candidate_space":true,"composing":"ni'hao","candidates":[{"text":"你好","score":-12.25,"label":"1"},{"text":"拟","score":0.5,"display":"ni"}],"selected":1,"candidates_visible":true,"candidate_revision":8,"commit_token":18446744073709551615,"commit_target":{"start":0,"end":4},"candidates_pending":true,"has_more":true,"page":2,"page_count":3})"},
      {KeyBatch{true, {Response{deletes}, Response{hands_back}}},
       R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"KeyResponse","eaten":true,"delete_before":1,"commit_token":4},{"t":"KeyResponse","eaten":true,"host_key":{"vk":13,"key_flags":0,"mods":0,"key_up":false},"commit_token":5}]})"},
      {HelloAck{24, "tavn_service/1.1.99", true, {}},
       R"({"t":"HelloAck","proto_ver":24,"build":"tavn_service/1.1.99","accepted":true})"},
      {HelloAck{24, "tavn_service/1.1.99", false, {PreservedKey{"emoji", 190, 2}}},
       R"({"t":"HelloAck","proto_ver":24,"build":"tavn_service/1.1.99","accepted":false,"preserved":[{"id":"emoji","vk":190,"mods":2}]})"},
      {VoiceSession{std::nullopt, false}, R"({"t":"VoiceSession","capture":null,"recording":false})"},
      {VoiceSession{std::uint64_t{9}, true}, R"({"t":"VoiceSession","capture":9,"recording":true})"},
      {InputLanguage{"mn_cyrl"}, R"({"t":"InputLanguage","lang":"mn_cyrl"})"},
      {HostKeyPending{false}, R"({"t":"HostKeyPending","pending":false})"},
      {ControlAck{true, "", std::nullopt}, R"({"t":"ControlAck","ok":true})"},
      {ControlAck{false, "no \"lang\"", ServiceStatus{"tavn_service/1.1.99", 7, 0, {}, {"zh"}, false, 1}},
       R"({"t":"ControlAck","ok":false,"message":"no \"lang\"","status":{"build":"tavn_service/1.1.99","version_code":7,"config_version":0,"installed_langs":[],"available_langs":["zh"],"logged_in":false,"connections":1}})"},
      {ControlResult{true, "", std::nullopt, "result", "", ""}, R"({"t":"ControlResult","ok":true,"text":"result"})"},
      {ControlResult{false, "m", std::nullopt, std::nullopt, "cloud", "https://x"},
       R"({"t":"ControlResult","ok":false,"message":"m","source":"cloud","url":"https://x"})"},
      {ControlAck{true, "", std::nullopt, DownloadProgress{"downloading", "a.tar.gz", 1, 2, 3, 4, false}},
       R"({"t":"ControlAck","ok":true,"download":{"phase":"downloading","done":1,"total":2,"bytes_per_sec":3,"eta_secs":4,"paused":false,"file_name":"a.tar.gz"}})"},
      {ControlResult{false, "需要 64 位 Windows 10 或更高版本",
                     OfflineSnapshot{OfflineState::unsupported, "需要 64 位 Windows 10 或更高版本"}, std::nullopt, "", ""},
       R"({"t":"ControlResult","ok":false,"message":"需要 64 位 Windows 10 或更高版本","offline":{"state":"unsupported","message":"需要 64 位 Windows 10 或更高版本","error_code":"","visible":false,"enabled":false,"langs":[],"download":null,"dialect":"","last_source":"","busy":false,"version":""}})"},
      {ControlResult{true, "", OfflineSnapshot{OfflineState::not_downloaded, "", "", true, false,
                                               {LangStatus{"mvf", OcrAvailability::installed, 7, true}}},
                     std::nullopt, "", ""},
       R"({"t":"ControlResult","ok":true,"offline":{"state":"not_downloaded","message":"","error_code":"","visible":true,"enabled":false,"langs":[{"code":"mvf","ocr":"installed","estimated_bytes":7,"selected":true}],"download":null,"dialect":"","last_source":"","busy":false,"version":""}})"},
      {Error{0, ""}, R"({"t":"Error","code":0,"message":""})"},
      // Server events inside their Event.
      {Event{server_event::InputReady{7}}, R"({"t":"Event","event":{"e":"InputReady","generation":7}})"},
      {Event{server_event::RequestSelection{}}, R"({"t":"Event","event":{"e":"RequestSelection"}})"},
      {Event{server_event::CandidatePage{-1, 3}},
       R"({"t":"Event","event":{"e":"CandidatePage","delta":-1,"candidate_revision":3}})"},
      {Event{server_event::Commit{0, "a"}}, R"({"t":"Event","event":{"e":"Commit","text":"a"}})"},
      {Event{server_event::Commit{2, "a"}}, R"({"t":"Event","event":{"e":"Commit","delete_before":2,"text":"a"}})"},
      {Event{server_event::EmojiPanelCommit{1, "x", 0}},
       R"({"t":"Event","event":{"e":"EmojiPanelCommit","capture":1,"text":"x"}})"},
      {Event{server_event::PreservedKeys{{}}}, R"({"t":"Event","event":{"e":"PreservedKeys","keys":[]}})"},
      {Event{server_event::VoiceRevision{1, 2, "", false}},
       R"({"t":"Event","event":{"e":"VoiceRevision","capture":1,"revision":2,"text":"","finished":false}})"},
      {Event{server_event::EngineReady{"zh", 3}},
       R"({"t":"Event","event":{"e":"EngineReady","lang":"zh","generation":3}})"},
      {Event{server_event::Notice{"tab\t\"\\\x1f"}},
       R"({"t":"Event","event":{"e":"Notice","message":"tab\t\"\\\u001f"}})"},
  };
}

}  // namespace tavn::samples
