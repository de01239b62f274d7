// SPDX-License-Identifier: Apache-2.0
// Recognition of the translation page's recording: too short a recording is refused before
// anything is asked; the service is asked through an "asr-….pcm" exchange file, and its answer or
// refusal is final; with the service stopped the recording is streamed to the online recogniser
// (a loopback WebSocket server here) in 1280-byte frames 20 ms apart, then the end of audio, and
// the voice text rules shape the answer. The clock and the waits are the test's.
#include "control/speech_jobs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "answering_route.h"
#include "dirs/client_temp_files.h"
#include "fake_api_fixture.h"
#include "ime_core/menksoft/menksoft.h"
#include "link/connect_failure_text.h"
#include "loopback_server/websocket_server.h"
#include "voice/asr_messages.h"

namespace tavn::settings_control {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::LoopbackWebSocketServer;
using testdata::LoopbackWsScript;
using testdata::LoopbackWsStep;
using testing::AnsweringRoute;

// Found in the client's end-of-audio message; the scripted server waits for it before it answers.
constexpr std::string_view kEndMark = R"("status":2)";

// The doubled braces are fmt's escapes for single ones. The text goes in without JSON escaping, so
// it must not contain quotes or backslashes. The answer has is_complete false and status 2, so
// status alone has to mark it as final.
std::string final_answer(std::string_view text) {
  return fmt::format(R"({{"code":0,"data":{{"is_complete":false,"status":2,"text":"{}"}}}})", text);
}

// Answers the end of audio with text, once per connection.
LoopbackWsScript answering(std::string_view text) {
  // The server answers only after it has seen the end mark, so a client that forgot to send the
  // end would wait in vain and not pass by luck.
  return LoopbackWsScript{0, {LoopbackWsStep::await_text_containing(std::string(kEndMark)),
                              LoopbackWsStep::text(final_answer(text))}};
}
// Takes everything and never answers.
LoopbackWsScript silent() { return LoopbackWsScript{0, {}}; }

// i * 7 alone repeats every 256 bytes, and 1280 is five times 256, so all frames would look the
// same. Adding i / 1280 shifts each frame by one: byte 0 is 0 and byte 1280 is 8961 mod 256, which
// is 1. Frames that are swapped or sent twice are thus noticed.
std::vector<std::uint8_t> audio_of(std::size_t size) {
  std::vector<std::uint8_t> audio(size);
  for (std::size_t i = 0; i < size; ++i) audio[i] = static_cast<std::uint8_t>(i * 7 + i / 1280);
  return audio;
}

Response result(bool ok, std::string message, std::optional<std::string> text, std::string source) {
  return response::ControlResult{ok, std::move(message), std::nullopt, std::move(text), std::move(source), ""};
}

std::vector<std::uint8_t> bytes_of(const fs::path& path) {
  const std::string text = testdata::read_file(path);
  return {text.begin(), text.end()};
}

class SpeechJobsTest : public testing::FakeApiTest {
 protected:
  SpeechJobsTest() : FakeApiTest({.settings_naming_api = true}) {}

  // The real stream to the given base, with pauses and the clock kept by the test.
  OnlineSpeechEnv env_for(const Settings& settings) {
    // Starts from the real environment and replaces only the pauses, the clock and the wait, so
    // the connection itself is the one used in earnest.
    OnlineSpeechEnv env = system_online_speech_env(settings);
    // Records the pause and returns at once; the frames are sent without delay and the test checks
    // the list afterwards.
    env.sleep = [this](std::chrono::milliseconds pause) {
      std::lock_guard lock(mutex_);
      pauses_.push_back(pause);
    };
    // The clock stands still at 1000 s and moves only by what waited_ has gathered, so real delays
    // of the machine cannot cause a timeout.
    env.clock = [this] { return std::chrono::steady_clock::time_point(1000s + waited_.load()); };
    // Copied before env.wait is replaced, because the new function has to reach the old one.
    const auto real_wait = env.wait;
    env.wait = [this, real_wait](const std::atomic<std::uint32_t>& word, std::uint32_t seen,
                                 std::chrono::milliseconds limit) {
      // In the normal mode the wait is real, since the answer comes from another thread over a
      // socket. In the jumping mode it returns at once and books the whole limit as elapsed, which
      // lets a long timeout pass in no time.
      if (!clock_jumps_) return real_wait(word, seen, limit);
      waited_.store(waited_.load() + limit);
    };
    return env;
  }

  std::expected<Recognition, std::string> recognize(std::span<const std::uint8_t> audio, std::string_view language,
                                                    const std::string& base, const Settings& settings = {}) {
    return recognize_recording(base, audio, language, settings, env_for(settings));
  }

  static std::string base_of(const LoopbackWebSocketServer& server) {
    return fmt::format("http://127.0.0.1:{}", server.port());
  }

  std::vector<fs::path> files_left() const {
    std::vector<fs::path> left;
    std::error_code ignored;
    // The error code turns a folder that does not exist into an empty listing, which here means
    // that no exchange file was left.
    for (const auto& entry : fs::directory_iterator(client_temp_dir(), ignored)) left.push_back(entry.path());
    return left;
  }

  std::vector<std::chrono::milliseconds> pauses() {
    // Copied under the lock that the sleep function also takes, so the list cannot grow while it
    // is read.
    std::lock_guard lock(mutex_);
    return pauses_;
  }

  // The stand-in service: stopped unless a test answers with it.
  void answer_service(AnsweringRoute::Answer answer) {
    service_.reset();
    service_.emplace(std::move(answer));
  }
  std::vector<ControlAction> service_actions() { return service_->actions(); }

  std::optional<AnsweringRoute> service_{std::in_place,
                                        [](const ControlAction&) { return AnsweringRoute::not_running(); }};
  std::mutex mutex_;
  std::vector<std::chrono::milliseconds> pauses_;
  std::atomic<std::chrono::milliseconds> waited_{0ms};
  // Has to be set before recognize is called with a silent server; with a server that answers it
  // would let the time run out before the answer arrives.
  bool clock_jumps_ = false;
};

// The limit is 6400 bytes: 0.2 s of 16 kHz mono sound with two bytes a sample. The sizes tried are
// none, half of it and one byte less than enough.
TEST_F(SpeechJobsTest, ARecordingUnderPointTwoSecondsIsRefusedBeforeAnythingIsAsked) {
  // Both the service and the server would give a good answer, so the refusal can only come from
  // the length check.
  answer_service([](const ControlAction&) { return result(true, "", "x", "cloud"); });
  LoopbackWebSocketServer server({answering("x")});
  for (const std::size_t size : {std::size_t{0}, std::size_t{3200}, std::size_t{6399}}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(recognize(audio_of(size), "zh", base_of(server)),
              std::unexpected(settings_link::control_message("msg.tr.too_short")));
  }
  // The check comes before the exchange file, the service and the connection, so none of the three
  // may show a trace.
  EXPECT_TRUE(service_actions().empty());
  EXPECT_TRUE(server.handshakes().empty());
  EXPECT_TRUE(files_left().empty());
}

// Exactly 0.2 s is enough: the service reads it from an asr-….pcm file of tmp, removed afterwards.
TEST_F(SpeechJobsTest, TheServiceReadsTheRecordingFromAnAsrFileWhichIsRemovedAfterwards) {
  const std::vector<std::uint8_t> audio = audio_of(6400);
  std::vector<std::uint8_t> seen;
  std::string seen_name;
  // The file is read inside the handler because it exists only while the service is being asked.
  answer_service([&](const ControlAction& action) {
    const auto* asr = std::get_if<control_action::AsrFile>(&action);
    if (asr == nullptr) return result(false, "unexpected", std::nullopt, "");
    // Here the action carries a full path, unlike the screenshot request with its bare file name.
    seen = bytes_of(asr->path);
    seen_name = fs::path(asr->path).filename().string();
    EXPECT_EQ(fs::path(asr->path).parent_path(), client_temp_dir());
    EXPECT_EQ(asr->lang, "mvf");
    return result(true, "", "ᠮᠣᠩᠭᠣᠯ", "cloud-service");
  });
  // The label is the service's source, passed on unchanged. The base address is not used when the
  // service answers.
  EXPECT_EQ(recognize(audio, "mvf", "https://unused.example"), (Recognition{"ᠮᠣᠩᠭᠣᠯ", "cloud-service"}));
  EXPECT_EQ(seen, audio);
  EXPECT_TRUE(seen_name.starts_with("asr-") && seen_name.ends_with(".pcm")) << seen_name;
  EXPECT_TRUE(files_left().empty());
}

TEST_F(SpeechJobsTest, TheServicesAnswerOrRefusalIsFinal) {
  struct Case {
    Response reply;
    std::expected<Recognition, std::string> outcome;
  };
  // An accepted answer without a text is an empty recognition and not an error. A refusal gives
  // the service's own message and must not lead to a second try online.
  const Case cases[] = {
      {result(true, "", "你好", "cloud"), Recognition{"你好", "cloud"}},
      {result(true, "", std::nullopt, "cloud"), Recognition{"", "cloud"}},
      {result(false, "识别失败", std::nullopt, ""), std::unexpected(std::string("识别失败"))},
  };
  // Shared by the three cases and ready to answer, so a wrong turn to the online path would show
  // as a handshake.
  LoopbackWebSocketServer server({answering("never")});
  for (const Case& c : cases) {
    answer_service([&](const ControlAction&) { return c.reply; });
    EXPECT_EQ(recognize(audio_of(6400), "zh", base_of(server)), c.outcome);
  }
  EXPECT_TRUE(server.handshakes().empty()) << "the online path is only for a service that cannot be reached";
}

// With the service stopped: the frames of 1280 bytes (the last one shorter) in order, a 20 ms
// pause after each but the last, then the end of audio.
TEST_F(SpeechJobsTest, WithTheServiceStoppedTheRecordingIsStreamedInFramesThenTheEnd) {
  LoopbackWebSocketServer server({answering("你好")});
  // 6700 bytes make five full frames and one of 300, so both the cutting and the short end are
  // covered.
  const std::vector<std::uint8_t> audio = audio_of(5 * 1280 + 300);
  const auto recognized = recognize(audio, "zh", base_of(server));
  EXPECT_EQ(recognized, (Recognition{"你好", "cloud"})) << (recognized ? recognized->text + "|" + recognized->label : recognized.error());
  // The server's list is read only after the closing frame has arrived; before that the last
  // messages might not be in it yet.
  ASSERT_TRUE(server.wait_for_close_frames(1, 5s));
  // One start, six audio frames and one end, eight messages in all. Comparing the whole list fixes
  // their order and rules out extra ones.
  std::vector<std::string> expected = {asr_start_frame("zh")};
  for (std::size_t offset = 0; offset < audio.size(); offset += 1280) {
    // At the last offset, 6400, only 300 bytes are left, and the frame is expected at that length
    // without padding.
    const std::size_t length = std::min<std::size_t>(1280, audio.size() - offset);
    expected.push_back(asr_audio_frame(std::span(audio).subspan(offset, length)));
  }
  expected.push_back(asr_end_frame());
  EXPECT_EQ(server.received().texts, expected);
  // Six frames have five gaps between them; a sixth pause would only delay the end of audio.
  EXPECT_EQ(pauses(), std::vector<std::chrono::milliseconds>(5, 20ms));
  const std::vector<ControlAction> asked = service_actions();
  ASSERT_EQ(asked.size(), 1U) << "the service was asked first";
  EXPECT_TRUE(std::holds_alternative<control_action::AsrFile>(asked[0]));
  EXPECT_TRUE(files_left().empty());
}

// A voice language set by the user wins after its blanks are trimmed, and one made of blanks alone
// counts as unset. Otherwise the recording's language decides: zh, mvf and mn_cyrl stay, latin
// becomes en, and the other codes tried fall back to zh, even "en".
TEST(OnlineRecognitionLanguage, TheVoiceLanguageElseTheRecordingsLanguage) {
  struct Case {
    const char* voice_language;
    const char* recording;
    const char* language;
  };
  const Case cases[] = {{"", "zh", "zh"},          {"", "mvf", "mvf"},       {"", "mn_cyrl", "mn_cyrl"},
                        {"", "latin", "en"},       {"", "ru", "zh"},         {"", "en", "zh"},
                        {" \t", "mvf", "mvf"},     {" en ", "mvf", "en"},    {"mn_cyrl", "zh", "mn_cyrl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.voice_language) + "|" + c.recording);
    EXPECT_EQ(online_recognition_language(c.voice_language, c.recording), c.language);
  }
}

// The stream is asked for the recogniser's code of that language: what the server's start
// message carries.
TEST_F(SpeechJobsTest, TheStreamListensInTheVoiceLanguageElseTheRecordingsLanguage) {
  struct Case {
    const char* voice_language;
    const char* recording;
    // The recogniser has its own codes: mvf is sent as mw and mn_cyrl as mn, while zh and en stay
    // as they are.
    const char* wire;
  };
  const Case cases[] = {{"", "zh", "zh"}, {"", "mvf", "mw"}, {"", "mn_cyrl", "mn"}, {"", "latin", "en"},
                        {" en ", "mvf", "en"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.voice_language) + "|" + c.recording);
    // Each case has its own server, so the first message it received belongs to this case.
    LoopbackWebSocketServer server({answering("ok")});
    Settings settings;
    settings.voice_language = c.voice_language;
    ASSERT_TRUE(recognize(audio_of(6400), c.recording, base_of(server), settings));
    ASSERT_TRUE(server.wait_for_close_frames(1, 5s));
    // Guards the call of front() below, which needs at least one message.
    ASSERT_FALSE(server.received().texts.empty());
    EXPECT_EQ(server.received().texts.front(), asr_start_frame(c.wire));
  }
}

// The server takes the audio and stays silent, so the clock is the only thing that can end the
// wait.
TEST_F(SpeechJobsTest, NoAnswerWithinSeventySecondsIsATimeout) {
  LoopbackWebSocketServer server({silent()});
  clock_jumps_ = true;
  EXPECT_EQ(recognize(audio_of(6400), "zh", base_of(server)), std::unexpected(std::string("识别超时")));
  // The pauses between frames go through sleep and do not move waited_, so the sum is the time
  // waited for the answer alone. Exactly 70 s shows that the last wait was cut to what was left
  // and did not overshoot.
  EXPECT_EQ(waited_.load(), 70s) << "the wait runs from the end of the feeding";
}

TEST_F(SpeechJobsTest, TheVoiceTextRulesShapeTheOnlineAnswer) {
  struct Case {
    const char* what;
    bool digits;
    VoicePunctMode punct;
    bool strip_trailing;
    const char* answer;
    const char* text;
  };
  // Each row turns on one rule to show it alone. U+1811 and U+1812 are the Mongolian digits one
  // and two, hence "12". Strip takes out every mark, while the trailing rule removes the full stop
  // at the end and keeps the comma inside.
  const Case cases[] = {
      {"Mongolian digits with digits on", true, VoicePunctMode::Keep, false, "\u1811\u1812", "12"},
      {"Mongolian digits with digits off", false, VoicePunctMode::Keep, false, "\u1811\u1812", "\u1811\u1812"},
      {"punctuation stripped", false, VoicePunctMode::Strip, false, "你好，世界。", "你好世界"},
      {"trailing marks removed", false, VoicePunctMode::Keep, true, "你好，世界。", "你好，世界"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackWebSocketServer server({answering(c.answer)});
    Settings settings;
    settings.voice_digits_to_arabic = c.digits;
    settings.voice_punct_mode = c.punct;
    settings.voice_strip_trailing_punct = c.strip_trailing;
    EXPECT_EQ(recognize(audio_of(6400), "zh", base_of(server), settings), (Recognition{c.text, "cloud"}));
  }
}

// Recognised Mongolian may come in Menksoft glyph codes: for an mvf recording they become Unicode.
TEST_F(SpeechJobsTest, MenksoftCodesOfAnMvfRecordingComeBackInUnicode) {
  const std::string word = "ᠮᠣᠩᠭᠣᠯ";
  const std::string glyphs = unicode_to_menksoft_text(word);
  // Preconditions of the test: were the glyph codes equal to the word, or could they not be turned
  // back, the mvf case would prove nothing.
  ASSERT_NE(glyphs, word);
  ASSERT_EQ(menksoft_to_unicode_text(glyphs), word);
  struct Case {
    const char* recording;
    std::string text;
  };
  // The same answer is given to both; the zh recording must get the codes back untouched, which
  // shows that the conversion depends on the language and not on the characters found.
  const Case cases[] = {{"mvf", word}, {"zh", glyphs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recording);
    LoopbackWebSocketServer server({answering(glyphs)});
    EXPECT_EQ(recognize(audio_of(6400), c.recording, base_of(server)), (Recognition{c.text, "cloud"}));
  }
}

// The stream may be told another language (voice_language), but the marks and the Menksoft
// conversion follow the recording's own.
TEST_F(SpeechJobsTest, TheTextRulesFollowTheRecordingsLanguageNotTheStreams) {
  struct Case {
    const char* recording;
    const char* voice_language;
    std::string answer;
    std::string text;
  };
  const std::string word = "ᠮᠣᠩᠭᠣᠯ";
  // The Uyghur rows expect the full-width comma to become the Arabic one, U+060C, even when the
  // stream was told zh. The last row does the same for Menksoft codes. Rules that followed
  // voice_language would leave the last two answers as they came.
  const Case cases[] = {
      {"ug", "", "سالام，", "سالام\u060C"},
      {"ug", "zh", "سالام，", "سالام\u060C"},
      {"mvf", "zh", unicode_to_menksoft_text(word), word},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recording) + " told " + c.voice_language);
    LoopbackWebSocketServer server({answering(c.answer)});
    Settings settings;
    settings.voice_language = c.voice_language;
    settings.voice_punct_mode = VoicePunctMode::Native;
    EXPECT_EQ(recognize(audio_of(6400), c.recording, base_of(server), settings), (Recognition{c.text, "cloud"}));
  }
}

TEST_F(SpeechJobsTest, TheStreamsOwnFailuresAreTheResult) {
  {
    LoopbackWebSocketServer server({answering("x")});
    Settings settings;
    // Offline mode is checked before the connection is opened, so the server must not see a
    // handshake although it is ready to answer.
    settings.offline_mode = true;
    EXPECT_EQ(recognize(audio_of(6400), "zh", base_of(server), settings),
              std::unexpected(std::string("单机模式已开启，联网功能不可用")));
    EXPECT_TRUE(server.handshakes().empty());
  }
  // Plain ws:// only towards this machine: the token must not travel in clear.
  EXPECT_EQ(recognize(audio_of(6400), "zh", "http://example.test"),
            std::unexpected(std::string("操作失败，请重试")));
}

TEST_F(SpeechJobsTest, TheJobPostsRecognizedTextUnderItsGenerationWithoutAPreview) {
  LoopbackWebSocketServer server({answering("你好")});
  // The 41 is the generation; it is handed back with the result, so the receiver can tell which
  // recording it belongs to.
  RecognitionJob job{base_of(server), audio_of(6400), "zh", Settings{}, 41};
  JobEvent done = voice_recognition_job(job, env_for(job.settings));
  // Stops here on another kind, since std::get below would throw.
  ASSERT_EQ(done.kind(), JobEventKind::RecognizedText);
  const auto& recognized = std::get<job_event::RecognizedText>(done.payload);
  EXPECT_EQ(done.message, "");
  EXPECT_EQ(recognized.text, "你好");
  EXPECT_EQ(recognized.label, "cloud");
  EXPECT_EQ(recognized.generation, 41U);
  EXPECT_EQ(recognized.preview, nullptr);

  // The same job with 3200 bytes, half of what is needed. On a refusal the reason moves into the
  // event's message and the text stays empty, but the generation is still given, so a failure can
  // be matched as well.
  job.audio = audio_of(3200);
  done = voice_recognition_job(job, env_for(job.settings));
  const auto& refused = std::get<job_event::RecognizedText>(done.payload);
  EXPECT_EQ(done.message, settings_link::control_message("msg.tr.too_short"));
  EXPECT_EQ(refused.text, "");
  EXPECT_EQ(refused.generation, 41U);
}

}  // namespace
}  // namespace tavn::settings_control
