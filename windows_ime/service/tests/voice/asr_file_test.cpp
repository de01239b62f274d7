// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "log/log_sink.h"
#include "platform/address_wait.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "voice/voice_text.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the recognition of a recorded file against a scripted speech stream in place of a real one.
// AsrFileTest writes the recording, builds the settings store and hands the action an environment
// whose stream, pause, clock and wait are under the test's control. ScriptedStream takes the
// channel's inputs on its own thread and answers on the sink at the moment its script names. The
// pause and wait hooks keep the two threads in step, so chunk counts are exact. The stream's
// thread must be joined before its recorded inputs are read.
constexpr std::string_view kOffline = "单机模式已开启，联网功能不可用";

// When the scripted stream answers on its sink.
enum class Answer {
  AtStart,       // before any input: the stream failed at once
  FirstAudio,    // on the first audio chunk, while the file is still being sent
  Finish,        // once the end of the file arrived
  Never,         // silent: the recogniser never ends
  CloseChannel,  // drops its channel at the first chunk, and finishes once the action waits
};

// Finals and an error may both be set; the finals are then delivered first.
struct Script {
  Answer when = Answer::Finish;
  std::vector<std::string> finals;
  std::optional<std::string> error;
};

// Plays the speech stream: takes the channel's inputs on a thread of its own and answers on the sink
// as its script says.
class ScriptedStream {
 public:
  explicit ScriptedStream(Script script) : script_(std::move(script)) {}
  // Destroying a std::thread that is still joinable ends the process, and this thread also uses
  // the members of the object.
  ~ScriptedStream() { join_thread(); }

  // Stores its arguments for the test to check, then splits a new channel: the receiver goes to
  // the stream's thread, the sender back to the action. Sink and end are shared pointers captured
  // by the thread's function, so they stay valid for as long as it runs.
  Result<VoiceSessionThread> start(std::string api_base, std::optional<std::string> token, std::string code,
                                   std::shared_ptr<AsrSink> sink) {
    api_base_ = std::move(api_base);
    token_ = std::move(token);
    code_ = std::move(code);
    AsrChannel channel = make_asr_channel();
    auto end = std::make_shared<AsrThreadEnd>();
    // Answered on the caller's thread, before start returns, so the action is certain to find the
    // stream finished when it gets to its first chunk.
    if (script_.when == Answer::AtStart) answer(*sink, *end);
    thread_ = std::thread([this, receiver = std::move(channel.receiver), sink, end]() mutable {
      run(std::move(receiver), *sink, *end);
    });
    return VoiceSessionThread{std::move(channel.sender), std::move(end)};
  }

  // The action's pause, which follows each chunk but the last: lets the stream take every chunk
  // sent so far first.
  void catch_up() {
    std::unique_lock lock(mutex_);
    // One pause follows one chunk, so the number of pauses equals the number of chunks sent: the
    // second pause waits until two chunks are handled. A closed channel ends the wait too, since
    // no more chunks will be taken. The 5 seconds keep a failing test from hanging.
    const std::size_t chunks_sent = ++pauses_;
    changed_.wait_for(lock, 5s, [&] { return handled_ >= chunks_sent || closed_; });
  }

  // The action has begun to wait for the end.
  void action_waits() {
    // The flag stays set, so it does not matter whether the stream's thread is already waiting for
    // it or gets there later.
    std::lock_guard lock(mutex_);
    action_waiting_ = true;
    changed_.notify_all();
  }

  // May be called again, as the destructor does after a test's own join. It returns once run has
  // ended, so the action must be through with the channel by then.
  void join_thread() {
    if (thread_.joinable()) thread_.join();
  }

  // Every input taken; call after join_thread.
  const std::vector<AsrInput>& inputs() const { return inputs_; }
  std::vector<std::size_t> audio_sizes() const {
    std::vector<std::size_t> sizes;
    for (const AsrInput& input : inputs_) {
      if (const auto* audio = std::get_if<AsrAudio>(&input)) sizes.push_back(audio->bytes.size());
    }
    return sizes;
  }
  // Joins the chunks in the order of arrival, to be compared with the bytes of the file.
  std::string audio_bytes() const {
    std::string bytes;
    for (const AsrInput& input : inputs_) {
      if (const auto* audio = std::get_if<AsrAudio>(&input)) bytes.append(audio->bytes.begin(), audio->bytes.end());
    }
    return bytes;
  }

  // Written by start before the thread exists. An empty code_ shows that start was never called.
  std::string api_base_;
  std::optional<std::string> token_;
  std::string code_;

 private:
  void answer(AsrSink& sink, AsrThreadEnd& end) {
    // A partial comes first in each answer, so a hypothesis that leaked into the result would show
    // in the expected texts.
    sink.on_partial("未完成的假设");
    for (const std::string& text : script_.finals) sink.on_final(text);
    if (script_.error) sink.on_error(*script_.error);
    sink.on_finished();
    // Marked after on_finished, so the thread counts as ended once the sink has everything.
    end.mark_ended();
  }

  void run(AsrReceiver receiver, AsrSink& sink, AsrThreadEnd& end) {
    // Held in an optional so that the receiver can be destroyed, and the channel dropped with it,
    // while the thread goes on.
    std::optional<AsrReceiver> open(std::move(receiver));
    bool answered = script_.when == Answer::AtStart;
    while (open) {
      // The loop goes on after the finish until the channel yields nothing more; that is how a
      // cancel sent after the finish gets recorded.
      std::optional<AsrInput> input = open->receive();
      if (!input) break;
      // Written without the mutex, hence the rule that inputs are read after the join.
      inputs_.push_back(*input);
      const bool audio = std::holds_alternative<AsrAudio>(*input);
      if (!answered && audio && script_.when == Answer::FirstAudio) {
        answer(sink, end);
        answered = true;
      }
      if (!answered && std::holds_alternative<AsrFinish>(*input) && script_.when == Answer::Finish) {
        answer(sink, end);
        answered = true;
      }
      // Dropped before the notification below: when catch_up returns, the action's next send
      // already meets a closed channel.
      if (audio && script_.when == Answer::CloseChannel) open.reset();
      // The chunk is counted after any answer to it. With FirstAudio the error is thus on the sink
      // before the action's pause ends, and no second chunk slips out.
      std::lock_guard lock(mutex_);
      // Audio alone is counted, because catch_up compares the number with chunks sent.
      handled_ += audio ? 1 : 0;
      closed_ = !open;
      changed_.notify_all();
    }
    // Holding the answer back until the action waits proves that the closed channel stopped the
    // sending, not an early finish.
    if (script_.when == Answer::CloseChannel) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, 5s, [&] { return action_waiting_; });
      // Released first, because answering can wake the action, which takes this mutex again if it
      // goes back to waiting.
      lock.unlock();
      answer(sink, end);
    }
  }

  Script script_;
  std::thread thread_;
  std::vector<AsrInput> inputs_;
  // Guards the two counters and the two flags below, which both threads use.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t handled_ = 0;
  std::size_t pauses_ = 0;
  bool closed_ = false;
  bool action_waiting_ = false;
};

class AsrFileTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    tmp_ = dir_ / "data" / "tmp";
    fs::create_directories(tmp_);
    settings_.api_base_url = "https://api.example.test";
  }

  // A file of n bytes counting up, in tmp unless another folder is given.
  fs::path recording(std::size_t n, const std::string& name = "rec.pcm") {
    std::string bytes(n, '\0');
    // The pattern repeats every 251 bytes, and 1280 is not a multiple of that (it leaves 25), so
    // chunks sent twice or in the wrong order would differ from the file.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
    // A name with a slash is taken relative to the test's root folder: "data/tmp/sub/rec.pcm"
    // lands below tmp, "elsewhere/rec.pcm" outside it.
    const fs::path path = name.find('/') == std::string::npos ? tmp_ / name : dir_ / name;
    fs::create_directories(path.parent_path());
    testdata::write_file(path, bytes);
    return path;
  }

  // The hooks hold references to the stream and the fixture, so both must outlive the environment.
  AsrFileEnv env_for(ScriptedStream& stream) {
    AsrFileEnv env;
    env.start_stream = [&stream](std::string base, std::optional<std::string> token, std::string code,
                                 std::shared_ptr<AsrSink> sink) {
      return stream.start(std::move(base), std::move(token), std::move(code), std::move(sink));
    };
    // No real time passes here: the pause is noted for the test, and the stream catches up
    // instead.
    env.sleep = [this, &stream](std::chrono::milliseconds pause) {
      pauses_.push_back(pause);
      stream.catch_up();
    };
    env.clock = [] { return std::chrono::steady_clock::now(); };
    env.wait = [&stream](const std::atomic<std::uint32_t>& word, std::uint32_t seen, std::chrono::milliseconds limit) {
      // Announced before the real wait, since a CloseChannel stream does not answer until it hears
      // this. An answer that comes in between is not lost: the wait returns at once if the word no
      // longer equals the value seen.
      stream.action_waits();
      wait_on_address(word, seen, limit);
    };
    env.tmp_dir = tmp_;
    return env;
  }

  // Built on first use, so a test can change settings_ beforehand. Later changes have no effect
  // until store_ is reset.
  SettingsStore& store() {
    if (!store_) {
      store_.emplace(data_paths_in(dir_ / "data"), LoadedSettings{settings_, std::nullopt}, log_);
      // The write guard ends with this block, so the record is unlocked again before the action
      // gets the store.
      auto account = store_->account.record.write();
      **account = AccountRecord{"user-token", "", false};
    }
    return *store_;
  }

  std::expected<std::string, ApiError> recognise(ScriptedStream& stream, const fs::path& path,
                                                 std::string_view lang = "zh") {
    auto outcome = recognise_audio_file(store(), path, lang, env_for(stream));
    // Joined before returning, so callers can look at the recorded inputs straight away.
    stream.join_thread();
    return outcome;
  }

  // The failures tested here share one error kind and a zero code; the text alone tells them
  // apart.
  static ApiError generic(std::string text) { return ApiError{ApiError::Kind::InvalidResponse, std::move(text), 0}; }

  fs::path tmp_;
  Settings settings_;
  NullLogSink log_;
  std::optional<SettingsStore> store_;
  std::vector<std::chrono::milliseconds> pauses_;
};

TEST_F(AsrFileTest, TheFileGoesOutInChunksWithPausesBetweenThenTheFinish) {
  // Chunks hold 1280 bytes and the last takes the rest: 3000 gives 1280, 1280 and 440, with two
  // pauses between the three. An exact multiple such as 2560 must not add an empty chunk.
  const struct {
    std::size_t size;
    std::vector<std::size_t> chunks;
    std::vector<std::chrono::milliseconds> pauses;
  } cases[] = {
      {1280, {1280}, {}},
      {1281, {1280, 1}, {20ms}},
      {2560, {1280, 1280}, {20ms}},
      {3000, {1280, 1280, 440}, {20ms, 20ms}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    pauses_.clear();
    ScriptedStream stream({Answer::Finish, {"你好"}, std::nullopt});
    const fs::path path = recording(c.size);
    // Read before the run, because the action deletes the recording.
    const std::string bytes = testdata::read_file(path);

    EXPECT_EQ(recognise(stream, path), "你好");
    EXPECT_EQ(stream.audio_sizes(), c.chunks);
    EXPECT_EQ(stream.audio_bytes(), bytes);
    EXPECT_EQ(pauses_, c.pauses);
    ASSERT_FALSE(stream.inputs().empty());
    EXPECT_TRUE(std::holds_alternative<AsrFinish>(stream.inputs().back()));
    EXPECT_EQ(stream.inputs().size(), c.chunks.size() + 1);  // no cancel
  }
}

TEST_F(AsrFileTest, AShortRecordingIsRefusedAndStillDeleted) {
  ScriptedStream stream({Answer::Finish, {"你好"}, std::nullopt});
  // One byte below the smallest accepted size of 1280.
  const fs::path path = recording(1279);

  EXPECT_EQ(recognise(stream, path), std::unexpected(generic("录音太短")));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(stream.code_.empty());  // no stream was started
}

TEST_F(AsrFileTest, AFileThatCannotBeReadFailsWithTheSystemReasonAndNothingIsDeleted) {
  fs::create_directories(tmp_ / "folder.pcm");
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {
      {tmp_ / "missing.pcm", "No such file or directory (os error 2)"},
      {tmp_ / "folder.pcm", "Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    ScriptedStream stream({Answer::Finish, {"你好"}, std::nullopt});
    EXPECT_EQ(recognise(stream, c.path), std::unexpected(generic("读取录音失败：" + c.reason)));
  }
  EXPECT_TRUE(fs::is_directory(tmp_ / "folder.pcm"));
}

TEST_F(AsrFileTest, OnlyARegularFileDirectlyInTmpIsDeletedAfterReading) {
  const fs::path outside = recording(1500, "elsewhere/rec.pcm");
  // Also creates the "sub" folder, which the dotted path below has to pass through.
  const fs::path nested = recording(1500, "data/tmp/sub/rec.pcm");
  const fs::path link = tmp_ / "link.pcm";
  fs::create_symlink(outside, link);
  const fs::path inside = recording(1500);
  const fs::path dotted = tmp_ / "sub" / ".." / "other.pcm";
  recording(1500, "other.pcm");
  const struct {
    fs::path path;
    bool deleted;
  } cases[] = {
      {outside, false},
      {nested, false},
      {link, false},
      {inside, true},
      {dotted, true},  // the same folder by another spelling
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    ScriptedStream stream({Answer::Finish, {"你好"}, std::nullopt});
    EXPECT_EQ(recognise(stream, c.path), "你好");
    // 1500 bytes make chunks of 1280 and 220.
    EXPECT_EQ(stream.audio_sizes().size(), 2U);  // read either way
    // symlink_status looks at the link itself; plain exists would follow it and report on the
    // target.
    EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.deleted);
  }
  EXPECT_TRUE(fs::exists(outside));  // what the link pointed at
}

TEST_F(AsrFileTest, AnErrorWhileSendingStopsTheSendingAndFails) {
  ScriptedStream stream({Answer::FirstAudio, {}, std::string("识别服务异常")});

  EXPECT_EQ(recognise(stream, recording(3000)), std::unexpected(generic("识别服务异常")));
  EXPECT_EQ(stream.audio_sizes(), std::vector<std::size_t>{1280});
  // One chunk and the finish: an error ends the audio early, but the stream is still told that the
  // input is over, and no cancel is sent.
  ASSERT_EQ(stream.inputs().size(), 2U);
  EXPECT_TRUE(std::holds_alternative<AsrFinish>(stream.inputs().back()));
}

TEST_F(AsrFileTest, AClosedChannelStopsTheSending) {
  ScriptedStream stream({Answer::CloseChannel, {"你好"}, std::nullopt});

  // 4000 bytes would make four chunks, yet one is taken. The lost channel is no failure by itself:
  // the action still waits for the end and returns the final text.
  EXPECT_EQ(recognise(stream, recording(4000)), "你好");
  EXPECT_EQ(stream.audio_sizes(), std::vector<std::size_t>{1280});
  EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>{20ms});
}

TEST_F(AsrFileTest, OfflineModeFromTheStreamIsAFailure) {
  ScriptedStream stream({Answer::AtStart, {}, std::string(kOffline)});

  EXPECT_EQ(recognise(stream, recording(3000)), std::unexpected(generic(std::string(kOffline))));
  EXPECT_TRUE(stream.audio_sizes().empty());  // finished before the first chunk
}

TEST_F(AsrFileTest, AStreamThatCannotStartFailsWithItsText) {
  AsrFileEnv env;
  env.start_stream = [](std::string, std::optional<std::string>, std::string,
                        std::shared_ptr<AsrSink>) -> Result<VoiceSessionThread> {
    return fail("语音会话线程创建失败：Resource temporarily unavailable (os error 11)");
  };
  env.tmp_dir = tmp_;
  // The stream's failure text comes through unchanged, wrapped in the same error kind as the other
  // failures.
  EXPECT_EQ(recognise_audio_file(store(), recording(1280), "zh", env),
            std::unexpected(generic("语音会话线程创建失败：Resource temporarily unavailable (os error 11)")));
}

TEST_F(AsrFileTest, TheLanguageChoosesTheRecogniserCodeAndHowSegmentsJoin) {
  // The dialect matters for "bo" alone: "latin" with Ad still gives "en". Chinese segments join
  // without a space; Tibetan, Latin and Cyrillic Mongolian ones get a space.
  const struct {
    std::string lang;
    TibetanDialect dialect;
    std::string code;
    std::vector<std::string> finals;
    std::string text;
  } cases[] = {
      {"zh", TibetanDialect::Wz, "zh", {"你好", "世界"}, "你好世界"},
      {"bo", TibetanDialect::Ad, "zw-ad", {"བཀྲ་ཤིས", "བདེ་ལེགས"}, "བཀྲ་ཤིས བདེ་ལེགས"},
      {"bo", TibetanDialect::Kb, "zw-kb", {"ཀ"}, "ཀ"},
      {"bo", TibetanDialect::Wz, "zw-wz", {"ཀ"}, "ཀ"},
      {"latin", TibetanDialect::Ad, "en", {"hello", "world"}, "hello world"},
      {"ug", TibetanDialect::Ad, "ww", {"ياخشى"}, "ياخشى"},
      {"mn_cyrl", TibetanDialect::Ad, "mn", {"сайн", "байна"}, "сайн байна"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang + " " + c.code);
    settings_.tibetan_dialect = c.dialect;
    // Drops the store of the previous case, so the next one is built with the new dialect.
    store_.reset();
    ScriptedStream stream({Answer::Finish, c.finals, std::nullopt});
    EXPECT_EQ(recognise(stream, recording(1280), c.lang), c.text);
    EXPECT_EQ(stream.code_, c.code);
    EXPECT_EQ(stream.api_base_, "https://api.example.test");
    EXPECT_EQ(stream.token_, "user-token");
  }
}

TEST_F(AsrFileTest, MongolianComesBackInUnicodeWhateverTheOutputEncoding) {
  settings_.mongolian_encoding_mode = MongolianEncodingMode::Menksoft;
  const std::string spoken = "ᠮᠣᠩᠭᠣᠯ";
  // The guard of this test: the user's encoding would change the text.
  ASSERT_NE(apply_asr_text(spoken, "mvf", MongolianEncodingMode::Menksoft, 0, false, false), spoken);
  ScriptedStream stream({Answer::Finish, {spoken}, std::nullopt});

  EXPECT_EQ(recognise(stream, recording(1280), "mvf"), spoken);
  EXPECT_EQ(stream.code_, "mw");
}

TEST_F(AsrFileTest, TheVoiceSettingsShapeTheText) {
  settings_.voice_digits_to_arabic = true;
  settings_.voice_strip_trailing_punct = true;
  ScriptedStream stream({Answer::Finish, {"༡༢ ཀ།"}, std::nullopt});

  // Both settings show in one text: the Tibetan digits become 12 and the closing stroke is
  // dropped.
  EXPECT_EQ(recognise(stream, recording(1280), "bo"), "12 ཀ");
}

TEST_F(AsrFileTest, NoEndWithinTheLimitCancelsAndFails) {
  ScriptedStream stream({Answer::Never, {}, std::nullopt});
  AsrFileEnv env = env_for(stream);
  auto now = std::chrono::steady_clock::time_point{} + 5h;
  std::vector<std::chrono::milliseconds> waits;
  env.clock = [&now] { return now; };
  // Each wait ends half a millisecond before its time-out, the last wait included, until a limit.
  env.wait = [&](const std::atomic<std::uint32_t>&, std::uint32_t, std::chrono::milliseconds limit) {
    waits.push_back(limit);
    // From the tenth wait on the clock jumps past the limit, so a loop that keeps on waiting still
    // comes to an end.
    now += waits.size() < 10 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit - 500us)
                             : std::chrono::steady_clock::duration(limit + 1ms);
  };

  const auto outcome = recognise_audio_file(store(), recording(1280), "zh", env);
  stream.join_thread();

  EXPECT_EQ(outcome, std::unexpected(generic("识别超时")));
  // The first wait gets the whole 70 seconds and returns at 69,999.5 ms. The half millisecond left
  // is rounded up to 1 ms; rounded down it would be a wait of zero. The second wait moves the
  // clock another 0.5 ms, exactly to the limit, and the action gives up.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{70'000ms, 1ms}));
  // The audio chunk, the finish, then the cancel that follows the time-out.
  ASSERT_EQ(stream.inputs().size(), 3U);
  EXPECT_TRUE(std::holds_alternative<AsrFinish>(stream.inputs()[1]));
  EXPECT_TRUE(std::holds_alternative<AsrCancel>(stream.inputs()[2]));
}

TEST_F(AsrFileTest, TheControlResultCarriesTheTextOrTheGenericMessage) {
  {
    ScriptedStream stream({Answer::Finish, {"你好"}, std::nullopt});
    const response::ControlResult result = asr_file_action(store(), recording(1280).string(), "zh", env_for(stream));
    stream.join_thread();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "你好");
    EXPECT_EQ(result.source, "cloud");
    EXPECT_EQ(result.message, "");
  }
  // The second script delivers a final text as well as an error; the error wins and the text is
  // not passed on.
  for (const Script& script : {Script{Answer::Finish, {}, std::string(kOffline)},
                               Script{Answer::FirstAudio, {"你好"}, std::string("识别服务异常")}}) {
    ScriptedStream stream(script);
    const response::ControlResult result = asr_file_action(store(), recording(3000).string(), "zh", env_for(stream));
    stream.join_thread();
    EXPECT_FALSE(result.ok);
    // The control result carries this general message in place of the specific reason.
    EXPECT_EQ(result.message, "操作失败，请重试");
    EXPECT_EQ(result.text, std::nullopt);
  }
  // Never started, as 10 bytes are refused first, so there is no thread to join.
  ScriptedStream unused({});
  const response::ControlResult short_one = asr_file_action(store(), recording(10).string(), "zh", env_for(unused));
  EXPECT_FALSE(short_one.ok);
  EXPECT_EQ(short_one.message, "操作失败，请重试");
}

}  // namespace
}  // namespace tavn
