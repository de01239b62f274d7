// SPDX-License-Identifier: Apache-2.0
// Every request of the input channel as the service reads it, and what each sender makes of the
// service's answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "foreground_window.h"
#include "ipc/message_codecs.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "service_pipe_client.h"
#include "temp_dir/temp_dir.h"
#include "tip_log.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

using testing::FakeService;
using testing::frame;
using testing::hello_ack;

// A service that shakes hands and answers every other request with the test's answer of the
// moment, after the test's delay.
class RequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { init_log_file_over(log_folder_.path().string()); }
  void TearDown() override { init_log_file_over(std::nullopt); }

  PipeClientSystem system() {
    PipeClientSystem system = real_pipe_client_system();
    system.identity = [] { return PrimaryIdentity::Normal; };
    system.pipe_name = [this] { return toWide(socket_path_); };
    system.trace = [] { return false; };
    system.launch.spawn = [this](const std::string&, int&) -> std::int64_t {
      ++spawns_;
      return 0;
    };
    system.launch.elevated = [] { return false; };
    return system;
  }
  FakeService::Script script() {
    return [this](const std::string& request) -> std::optional<std::string> {
      if (request.find(R"("t":"Hello")") != std::string::npos) return hello_ack();
      std::string answer;
      int delay = 0;
      {
        std::lock_guard guard(mutex_);
        answer = answer_;
        delay = delay_ms_;
      }
      if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      return frame(answer);
    };
  }
  void answer(std::string body, int delay_ms = 0) {
    std::lock_guard guard(mutex_);
    answer_ = std::move(body);
    delay_ms_ = delay_ms;
  }
  // The requests after the handshake.
  std::vector<std::string> sent() const {
    std::vector<std::string> requests = service_.requests();
    if (!requests.empty() && requests.front().find(R"("t":"Hello")") != std::string::npos) {
      requests.erase(requests.begin());
    }
    return requests;
  }

  testdata::TempDir log_folder_;
  testdata::TempDir runtime_;
  std::string socket_path_ = runtime_.file("TavnType_test_v1").string();
  std::mutex mutex_;
  std::string answer_ = R"({"t":"Ack"})";
  int delay_ms_ = 0;
  int spawns_ = 0;
  FakeService service_{socket_path_, script()};
  ServicePipeClient client_{system()};
};

KeyEventFields key_of(std::uint32_t vk, std::uint32_t scan) {
  KeyEventFields key;
  key.vk = vk;
  key.scan = scan;
  return key;
}

KeyEventFields every_key_member(std::u16string_view host) {
  KeyEventFields key = key_of(65, 30);
  key.mods = 1;
  key.key_flags = 256;
  key.lang_hint = "zh";
  key.test_only = true;
  key.key_up = true;
  key.host_text = host;
  key.document_start = true;
  key.candidate_space = true;
  key.manual_fvs = true;
  return key;
}

KeyEventFields with_host(KeyEventFields key, std::u16string_view host) {
  key.host_text = host;
  return key;
}

struct Golden {
  const char* name;
  std::function<bool(ServicePipeClient&)> send;
  std::string json;
  Request decoded;
};

std::vector<Golden> goldens() {
  using namespace request;
  const auto key = [](KeyEventFields fields) {
    return [fields](ServicePipeClient& c) {
      KeyResponse r;
      return c.SendKeyEvent(fields, r);
    };
  };
  static const std::u16string host = u"a\xD800";
  return {
      {"every key member", key(every_key_member(host)),
       R"({"t":"KeyEvent","vk":65,"scan":30,"key_flags":256,"mods":1,"lang_hint":"zh","test_only":true,)"
       R"("key_up":true,"host_utf16":[97,55296],"document_start":true,"candidate_space":true,"manual_fvs":true})",
       KeyEvent{65, 30, 256, 1, "zh", true, true, Utf16Text{97, 0xD800}, true, true, true}},
      {"a bare key", key(key_of(8, 14)), R"({"t":"KeyEvent","vk":8,"scan":14,"key_flags":0,"mods":0})",
       KeyEvent{8, 14, 0, 0}},
      {"an empty host text is a host text", key(with_host(key_of(8, 14), u"")),
       R"({"t":"KeyEvent","vk":8,"scan":14,"key_flags":0,"mods":0,"host_utf16":[],"document_start":false})",
       KeyEvent{8, 14, 0, 0, std::nullopt, false, false, Utf16Text{}, false}},
      {"a selection on its revision",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendCandidateAction("select", 2, -1, r, std::numeric_limits<std::uint64_t>::max());
       },
       R"({"t":"CandidateAction","action":"select","index":2,"delta":-1,"candidate_revision":18446744073709551615})",
       CandidateAction{CandidateActionKind::select, 2, -1, std::numeric_limits<std::uint64_t>::max()}},
      {"close needs no revision",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendCandidateAction("close", 0, 0, r, std::nullopt);
       },
       R"({"t":"CandidateAction","action":"close","index":0,"delta":0})",
       CandidateAction{CandidateActionKind::close, 0, 0, std::nullopt}},
      {"the caret", [](ServicePipeClient& c) { return c.SendCaretRect({10, 20, 12, 44}, 144, true); },
       R"({"t":"CaretRect","x":10,"y":20,"w":2,"h":24,"dpi":144,"fallback":true})", CaretRect{10, 20, 2, 24, 144, true}},
      {"edges too far apart for 32 bits",
       [](ServicePipeClient& c) {
         return c.SendCaretRect({std::numeric_limits<std::int32_t>::min(), 5, std::numeric_limits<std::int32_t>::max(), 0},
                                96, false);
       },
       R"({"t":"CaretRect","x":-2147483648,"y":5,"w":2147483647,"h":-5,"dpi":96})",
       CaretRect{std::numeric_limits<std::int32_t>::min(), 5, std::numeric_limits<std::int32_t>::max(), -5, 96, false}},
      {"a password field tells nothing of itself",
       [](ServicePipeClient& c) { return c.SendFocusChanged(true, u"secret", true, true); },
       R"({"t":"FocusChanged","in_password":true,"focused":true})", FocusChanged{std::nullopt, true, std::nullopt, false, true}},
      {"a focus with its text and window",
       [](ServicePipeClient& c) { return c.SendFocusChanged(false, u"hi", true, true); },
       R"({"t":"FocusChanged","in_password":false,"host_utf16":[104,105],"document_start":true,"focused":true,"host_window":0})",
       FocusChanged{0, false, Utf16Text{104, 105}, true, true}},
      {"a focus lost", [](ServicePipeClient& c) { return c.SendFocusChanged(false, std::nullopt, false, false); },
       R"({"t":"FocusChanged","in_password":false,"focused":false})", FocusChanged{std::nullopt, false, std::nullopt, false, false}},
      {"a selection", [](ServicePipeClient& c) { return c.SendSelection(u"蒙古 ᠮᠣᠩᠭᠣᠯ"); },
       R"({"t":"Selection","text":"蒙古 ᠮᠣᠩᠭᠣᠯ"})", Selection{"蒙古 ᠮᠣᠩᠭᠣᠯ"}},
      {"the host draws", [](ServicePipeClient& c) { return c.SendSetUiMode(true); },
       R"({"t":"SetUiMode","host_rendered":true})", SetUiMode{true}},
      {"a commit applied in full",
       [](ServicePipeClient& c) {
         return c.SendCommitApplied(7, true, false, u"h", false, u"你好", tip::CommitTarget{1, 3});
       },
       R"({"t":"CommitApplied","token":7,"success":true,"continue_input":false,"host_utf16":[104],"document_start":false,)"
       R"("applied":{"inserted_utf16":[20320,22909],"target":{"start":1,"end":3}}})",
       CommitApplied{7, true, false, AppliedCommit{Utf16Text{20320, 22909}, tavn::CommitTarget{1, 3}}, Utf16Text{104}, false}},
      {"a commit that failed",
       [](ServicePipeClient& c) {
         return c.SendCommitApplied(8, false, true, std::nullopt, false, u"x", std::nullopt);
       },
       R"({"t":"CommitApplied","token":8,"success":false,"continue_input":true,"applied":{"inserted_utf16":[120]}})",
       CommitApplied{8, false, true, AppliedCommit{Utf16Text{120}, std::nullopt}, std::nullopt, false}},
      {"a host key asked after", [](ServicePipeClient& c) { return c.SendValidateHostKey(9) || true; },
       R"({"t":"ValidateHostKey","token":9})", ValidateHostKey{9}},
      {"input resumed",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendResumeInput(4, r);
       },
       R"({"t":"ResumeInput","generation":4})", ResumeInput{4}},
      {"candidates refreshed",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendRefreshCandidates(4, 5, r);
       },
       R"({"t":"RefreshCandidates","generation":4,"revision":5})", RefreshCandidates{4, 5}},
      {"an engine refreshed",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendRefreshEngine("mvf", 3, r);
       },
       R"({"t":"RefreshEngine","lang":"mvf","generation":3})", RefreshEngine{"mvf", 3}},
      {"a preserved key",
       [](ServicePipeClient& c) {
         KeyResponse r;
         return c.SendPreservedKey("voice_hold", r);
       },
       R"({"t":"PreservedKey","id":"voice_hold"})", request::PreservedKey{"voice_hold"}},
      {"the emoji panel", [](ServicePipeClient& c) { return c.SendOpenEmojiPanel(11, 12); },
       R"({"t":"OpenEmojiPanel","capture":11,"host_window":12})", OpenEmojiPanel{11, 12}},
      {"the emoji panel cancelled", [](ServicePipeClient& c) { return c.SendCancelEmojiPanel(11); },
       R"({"t":"CancelEmojiPanel","capture":11})", CancelEmojiPanel{11}},
      {"the translation panel",
       [](ServicePipeClient& c) { return c.SendOpenCapturePanel(11, 12, u"сайн", true, false); },
       R"({"t":"OpenTranslationPanel","capture":11,"host_window":12,"selected_text":"сайн","replace_selection":true})",
       OpenTranslationPanel{11, 12, "сайн", true}},
      {"the screen capture", [](ServicePipeClient& c) { return c.SendOpenCapturePanel(11, 12, u"ignored", true, true); },
       R"({"t":"OpenOcrCapture","capture":11,"host_window":12})", OpenOcrCapture{11, 12}},
      {"the translation panel cancelled", [](ServicePipeClient& c) { return c.SendCancelTranslationPanel(11); },
       R"({"t":"CancelTranslationPanel","capture":11})", CancelTranslationPanel{11}},
      {"a voice session",
       [](ServicePipeClient& c) {
         std::uint64_t capture = 0;
         return c.SendVoiceSession(capture) || true;
       },
       R"({"t":"VoiceSession"})", VoiceSession{}},
      {"a voice commit applied", [](ServicePipeClient& c) { return c.SendVoiceCommitApplied(11, false); },
       R"({"t":"VoiceCommitApplied","capture":11,"accepted":false})", VoiceCommitApplied{11, false}},
      {"a language set",
       [](ServicePipeClient& c) {
         std::string lang;
         return c.QueryInputLanguage("zh", lang) || true;
       },
       R"({"t":"InputLanguage","lang":"zh"})", InputLanguage{"zh"}},
      {"the language asked",
       [](ServicePipeClient& c) {
         std::string lang;
         return c.QueryInputLanguage("", lang) || true;
       },
       R"({"t":"InputLanguage"})", InputLanguage{std::nullopt}},
  };
}

TEST_F(RequestsTest, EveryRequestIsWrittenInItsOrderAndReadByTheServiceAsMeant) {
  ASSERT_TRUE(client_.EnsureConnected());
  for (const Golden& golden : goldens()) {
    SCOPED_TRACE(golden.name);
    const std::size_t before = sent().size();
    answer(golden.json.find("KeyEvent") != std::string::npos || golden.json.find("Refresh") != std::string::npos ||
                   golden.json.find("ResumeInput") != std::string::npos ||
                   golden.json.find("CandidateAction") != std::string::npos ||
                   golden.json.find("PreservedKey") != std::string::npos
               ? R"({"t":"KeyResponse"})"
               : R"({"t":"Ack"})");
    EXPECT_TRUE(golden.send(client_));
    const std::vector<std::string> requests = sent();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), golden.json);
    const Result<Request> decoded = decode_request(requests.back());
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(*decoded, golden.decoded);
  }
}

TEST_F(RequestsTest, ASenderMissingWhatItNeedsSendsNothing) {
  ASSERT_TRUE(client_.EnsureConnected());
  KeyResponse reply;
  const std::vector<std::pair<const char*, std::function<bool()>>> refused{
      {"no action", [&] { return client_.SendCandidateAction("", 0, 0, reply, 1); }},
      {"a selection without its revision", [&] { return client_.SendCandidateAction("select", 0, 0, reply, std::nullopt); }},
      {"a page without its revision", [&] { return client_.SendCandidateAction("page", 0, 1, reply, std::nullopt); }},
      {"an engine without a language", [&] { return client_.SendRefreshEngine("", 1, reply); }},
      {"a preserved key without an id", [&] { return client_.SendPreservedKey("", reply); }},
      {"an emoji panel without a capture", [&] { return client_.SendOpenEmojiPanel(0, 12); }},
      {"an emoji panel without a window", [&] { return client_.SendOpenEmojiPanel(11, 0); }},
      {"an emoji cancel without a capture", [&] { return client_.SendCancelEmojiPanel(0); }},
      {"a capture panel without a capture", [&] { return client_.SendOpenCapturePanel(0, 12, u"", false, true); }},
      {"a capture panel without a window", [&] { return client_.SendOpenCapturePanel(11, 0, u"", false, false); }},
      {"a translation cancel without a capture", [&] { return client_.SendCancelTranslationPanel(0); }},
      {"a voice commit without a capture", [&] { return client_.SendVoiceCommitApplied(0, true); }},
  };
  for (const auto& [name, send] : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(send());
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(RequestsTest, RequestsThatNeedAConnectionNeverMakeOne) {
  KeyResponse reply;
  const std::vector<std::pair<const char*, std::function<bool()>>> waiting{
      {"CommitApplied", [&] { return client_.SendCommitApplied(1, true, false, std::nullopt, false, std::nullopt, std::nullopt); }},
      {"ValidateHostKey", [&] { return client_.SendValidateHostKey(1); }},
      {"ResumeInput", [&] { return client_.SendResumeInput(1, reply); }},
      {"RefreshCandidates", [&] { return client_.SendRefreshCandidates(1, 1, reply); }},
      {"RefreshEngine", [&] { return client_.SendRefreshEngine("zh", 1, reply); }},
      {"CancelEmojiPanel", [&] { return client_.SendCancelEmojiPanel(1); }},
      {"CancelTranslationPanel", [&] { return client_.SendCancelTranslationPanel(1); }},
      {"VoiceCommitApplied", [&] { return client_.SendVoiceCommitApplied(1, true); }},
  };
  for (const auto& [name, send] : waiting) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(send());
  }
  EXPECT_EQ(service_.connections(), 0);
  EXPECT_EQ(spawns_, 0);
  // The others connect on demand.
  EXPECT_TRUE(client_.SendSetUiMode(false));
  EXPECT_EQ(service_.connections(), 1);
}

TEST_F(RequestsTest, EachSenderReadsItsAnswer) {
  KeyResponse reply;
  answer(R"({"t":"KeyResponse","eaten":true,"composing":"ni"})");
  ASSERT_TRUE(client_.SendKeyEvent(key_of(78, 49), reply));
  EXPECT_TRUE(reply.eaten);
  EXPECT_EQ(reply.composing, u"ni");
  answer(R"({"t":"Error","code":3,"message":"no"})");
  EXPECT_FALSE(client_.SendKeyEvent(key_of(78, 49), reply));
  EXPECT_TRUE(client_.is_connected()) << "an unexpected answer is no transport fault";

  struct Case {
    const char* answer;
    bool pending;
  };
  for (const Case& c : {Case{R"({"t":"HostKeyPending","pending":true})", true},
                        Case{R"({"t":"HostKeyPending","pending":1})", false}, Case{R"({"t":"HostKeyPending"})", false}}) {
    answer(c.answer);
    EXPECT_EQ(client_.SendValidateHostKey(5), c.pending) << c.answer;
  }

  struct Voice {
    const char* answer;
    bool ok;
    std::uint64_t capture;
  };
  for (const Voice& v : {Voice{R"({"t":"VoiceSession","capture":null,"recording":false})", true, 0},
                         Voice{R"({"t":"VoiceSession","capture":18446744073709551615})", true, UINT64_MAX},
                         Voice{R"({"t":"VoiceSession"})", false, 0}, Voice{R"({"t":"VoiceSession","capture":-1})", false, 0},
                         Voice{R"({"t":"VoiceSession","capture":"5"})", false, 0}, Voice{R"({"t":"Ack","capture":5})", false, 0}}) {
    answer(v.answer);
    std::uint64_t capture = 77;
    EXPECT_EQ(client_.SendVoiceSession(capture), v.ok) << v.answer;
    EXPECT_EQ(capture, v.capture) << v.answer;
  }

  struct Language {
    const char* answer;
    bool ok;
  };
  for (const Language& l : {Language{R"({"t":"InputLanguage","lang":"zh"})", true},
                            Language{R"({"t":"InputLanguage","lang":"mvf"})", true},
                            Language{R"({"t":"InputLanguage","lang":"mn_cyrl"})", true},
                            Language{R"({"t":"InputLanguage","lang":"bo"})", false},
                            Language{R"({"t":"InputLanguage","lang":"latin"})", false},
                            Language{R"({"t":"InputLanguage"})", false}, Language{R"({"t":"Ack","lang":"zh"})", false}}) {
    answer(l.answer);
    std::string lang = "unchanged";
    EXPECT_EQ(client_.QueryInputLanguage("", lang), l.ok) << l.answer;
    if (!l.ok) {
      EXPECT_EQ(lang, "unchanged") << l.answer;
    }
  }

  for (const auto& [body, ok] : {std::pair{R"({"t":"Ack"})", true}, std::pair{R"({"t":"Error","code":1})", false}}) {
    answer(body);
    EXPECT_EQ(client_.SendOpenEmojiPanel(1, 2), ok) << body;
    EXPECT_EQ(client_.SendOpenCapturePanel(1, 2, u"", false, true), ok) << body;
    EXPECT_TRUE(client_.SendCancelEmojiPanel(1)) << "its answer is not read";
  }
}

// The panels and a language change may take longer than a key: a service that answers after
// 100 ms is in time for them, not for the others.
TEST_F(RequestsTest, PanelsAndLanguageChangesWaitLongerThanKeys) {
  ASSERT_TRUE(client_.EnsureConnected());
  KeyResponse reply;
  answer(R"({"t":"Ack"})", 100);
  EXPECT_TRUE(client_.SendOpenEmojiPanel(1, 2));
  answer(R"({"t":"InputLanguage","lang":"zh"})", 100);
  std::string lang;
  EXPECT_TRUE(client_.QueryInputLanguage("zh", lang));
  answer(R"({"t":"KeyResponse"})", 100);
  EXPECT_TRUE(client_.SendPreservedKey("ocr", reply));
  EXPECT_FALSE(client_.SendKeyEvent(key_of(65, 30), reply));
  EXPECT_FALSE(client_.is_connected());
  answer(R"({"t":"InputLanguage","lang":"zh"})", 100);
  EXPECT_FALSE(client_.QueryInputLanguage("", lang));
}

// The stand-in's foreground: a window of this process, or another program's.
class ForegroundTest : public RequestsTest {
 protected:
  void SetUp() override {
    RequestsTest::SetUp();
    (void)allow_set_foreground_window(0);
  }
  void TearDown() override {
    set_foreign_foreground(std::nullopt);
    foreground_.destroy();
    RequestsTest::TearDown();
  }
  void make_foreground() {
    window_ = foreground_.make();
  }

  testing::ForegroundWindow foreground_{"RequestsTestWindow"};
  WindowHandle window_;
};

TEST_F(ForegroundTest, TheServiceMayTakeTheForegroundOnlyFromTheForegroundApplication) {
  KeyResponse reply;
  answer(R"({"t":"KeyResponse"})");
  set_foreign_foreground(ForeignForeground{"other.exe", 4242, 99, 99, {}, {}});
  ASSERT_TRUE(client_.SendPreservedKey("ocr", reply));
  EXPECT_EQ(allowed_foreground_process(), 0);

  set_foreign_foreground(std::nullopt);
  make_foreground();
  // The service of this test runs in this process: its socket's peer is this process.
  answer(R"({"t":"Ack"})");
  ASSERT_TRUE(client_.SendOpenEmojiPanel(1, window_.value));
  EXPECT_EQ(allowed_foreground_process(), static_cast<std::int64_t>(::getpid()));

  // Requests that open nothing of the service's leave it alone.
  (void)allow_set_foreground_window(0);
  ASSERT_TRUE(client_.SendSetUiMode(true));
  ASSERT_TRUE(client_.SendCancelEmojiPanel(1));
  EXPECT_EQ(allowed_foreground_process(), 0);
}

TEST_F(ForegroundTest, AFocusNamesTheWindowWithTheKeyboardFocus) {
  make_foreground();
  ASSERT_EQ(get_focus(), window_);
  ASSERT_TRUE(client_.SendFocusChanged(false, std::nullopt, false, true));
  const Result<Request> decoded = decode_request(sent().back());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::get<request::FocusChanged>(*decoded).host_window, window_.value);
}

}  // namespace
}  // namespace tavn::tip
