// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Supplies one JSON text or more for many message kinds, plus framed input. The "t" member names
// the message, while control actions carry their own tag in "a" and events in "e"; a few seeds
// give an action bare, without the Control message around it. Host text is a list of UTF-16 units,
// so 104, 55357, 56832 is "h" and a surrogate pair. A frame starts with a four-byte little-endian
// length: framed_ack says 11, the size of its JSON, and framed_short stops after two of those
// bytes. Both pass an explicit length because the prefix contains zero bytes.
TAVN_FUZZ_SEEDS(message_codecs) {
  return {
      {"hello", R"({"t":"Hello","proto_ver":24,"session_id":"","build":"tavn_settings/1.1.99","role":"control","process":"tavn_settings.exe"})"},
      {"key_event", R"({"t":"KeyEvent","vk":65,"scan":30,"key_flags":1,"mods":3,"lang_hint":"zh","test_only":true,"key_up":true,"host_utf16":[104,55357,56832],"document_start":true,"candidate_space":true,"manual_fvs":true})"},
      {"caret_rect", R"({"t":"CaretRect","x":-1200,"y":-2147483648,"w":0,"h":20,"dpi":0,"fallback":true})"},
      {"commit_applied", R"({"t":"CommitApplied","token":18446744073709551615,"success":true,"continue_input":true,"applied":{"inserted_utf16":[],"target":{"start":0,"end":4}},"host_utf16":null,"document_start":false})"},
      {"focus", R"({"t":"FocusChanged","host_window":7,"in_password":false,"host_utf16":[97],"document_start":true,"focused":true})"},
      {"candidate_action", R"({"t":"CandidateAction","action":"page","index":0,"delta":-1,"candidate_revision":3})"},
      {"selection", "{\"t\":\"Selection\",\"text\":\"tab\\t \\\"q\\\" \\u0001 \\ud83d\\ude00 \xE4\xBD\xA0\",\"x\":{\"deep\":[1,{\"y\":2}]}}"},
      {"control_shutdown", R"({"t":"Control","action":{"a":"Shutdown"}})"},
      {"control_import", R"({"t":"Control","action":{"a":"ImportBatchOcrFiles","account_id":5,"paths":["/a.png","/b"]}})"},
      {"control_restore", R"({"t":"Control","action":{"a":"CloudRestore","lang":"zh","merge":true,"lexicon":false,"settings":true,"phrases":false}})"},
      {"control_ocr", R"({"a":"OcrFile","path":"/a.png","lang":"zh","file_key":null})"},
      {"control_tool", R"({"a":"InvokeInputTool","tool":"voice","host_window":18446744073709551615})"},
      {"translation", R"({"t":"OpenTranslationPanel","capture":9,"host_window":10,"selected_text":"hi","replace_selection":true})"},
      {"bye", R"({"x":1,"t":"Bye","y":[null]})"},
      {"key_response", R"({"t":"KeyResponse","requested_native_mode":false,"eaten":true,"delete_before":2,"commit_text":"a","caret_back":1,"host_key":{"vk":13,"key_flags":1,"mods":2,"key_up":true},"candidate_space":true,"composing":"ni","candidates":[{"text":"a","score":-12.25,"label":"1"},{"text":"b","score":null,"display":"B"},{"text":"c","score":1e-6}],"selected":1,"candidates_visible":true,"candidate_revision":8,"commit_token":9,"commit_target":{"start":0,"end":4},"candidates_pending":true,"has_more":true,"page":2,"page_count":3})"},
      {"key_batch", R"({"t":"KeyBatch","eaten":true,"responses":[{"t":"KeyResponse","eaten":true,"delete_before":1,"commit_token":4},{"t":"KeyResponse","eaten":true,"host_key":{"vk":13,"key_flags":0,"mods":0,"key_up":false},"commit_token":5}]})"},
      {"hello_ack", R"({"t":"HelloAck","proto_ver":24,"build":"tavn_service/1.1.99","accepted":true,"preserved":[{"id":"emoji","vk":190,"mods":2}]})"},
      {"control_ack", R"({"t":"ControlAck","ok":true,"status":{"build":"b","version_code":7,"config_version":0,"installed_langs":["zh"],"available_langs":[],"logged_in":false,"connections":1}})"},
      {"control_result", R"({"t":"ControlResult","ok":false,"message":"m","text":"t","source":"cloud","url":"https://x"})"},
      {"control_result_offline", R"({"t":"ControlResult","ok":true,"offline":{"state":"downloading","message":"正在下载","error_code":"","visible":true,"enabled":false,"langs":[{"code":"mvf","ocr":"installed","estimated_bytes":18446744073709551615,"selected":true},{"code":"mn_cyrl","ocr":"available","estimated_bytes":0,"selected":false}],"download":{"phase":"downloading","done":5,"total":10,"bytes_per_sec":1,"eta_secs":5,"paused":false,"file_name":"mvf.pack"},"dialect":"khalkha","last_source":"local","busy":true,"version":"3"}})"},
      {"control_result_offline_sparse", R"({"t":"ControlResult","ok":false,"message":"x","offline":{"state":"not_downloaded","download":null,"langs":[]},"text":null})"},
      {"event_input_ready", R"({"t":"Event","event":{"e":"InputReady","generation":7}})"},
      {"event_page", R"({"t":"Event","event":{"e":"CandidatePage","delta":-1,"candidate_revision":3}})"},
      {"event_keys", R"({"t":"Event","event":{"e":"PreservedKeys","keys":[{"id":"ocr","vk":79,"mods":3}]}})"},
      {"voice", R"({"t":"VoiceSession","capture":null,"recording":false})"},
      {"control_offline_status", R"({"t":"Control","action":{"a":"OfflineStatus","refresh":true}})"},
      {"control_offline_packs", R"({"a":"OfflinePacks"})"},
      {"framed_ack", std::string("\x0b\x00\x00\x00", 4) + R"({"t":"Ack"})"},
      {"framed_short", std::string("\x0b\x00", 2)},
      {"nested", R"({"t":"Bye","x":[[[[[[[[[[[[[[[[{"a":[]}]]]]]]]]]]]]]]]]})"},
  };
}
