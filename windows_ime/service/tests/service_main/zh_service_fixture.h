// SPDX-License-Identifier: Apache-2.0
#pragma once
// tavn_service over a generated zh pack in a temporary data folder and a private runtime folder,
// and the terminal host typing into it as a text input processor would.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <thread>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "ime_core/base/utf8.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "served_pipe/served_pipe.h"
#include "server/dispatch.h"
#include "service_run.h"
#include "term_host/host_session.h"
#include "term_host/key_script.h"

namespace tavn::testdata {

inline const std::string kServiceExitLine = "INFO  服务进程退出";

// Polls until done() or the time runs out; the result of the last poll.
inline bool within(std::chrono::milliseconds time, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline Request hello_of(Role role) {
  return Request{request::Hello{kProtocolVersion, "doc", "tip/1.0", role, "notepad.exe"}};
}

// The zh user model as its file holds it: every committed character counted (and their sum), and
// the words of several characters registered with their readings.
struct LearnedModel {
  double characters = 0;
  std::map<std::string, double> counts;
  std::set<std::string> words;

  bool holds(const std::string& text) const {
    for (std::string_view rest = text; !rest.empty();) {
      const std::string character(rest.substr(0, char_length_at(rest)));
      rest.remove_prefix(character.size());
      if (!counts.contains(character)) return false;
      if (character.size() < text.size() && !words.contains(text)) return false;
    }
    return true;
  }
  // Whether nothing learned in earlier is missing here. The counts decay as others are learned,
  // so only their sum must not fall.
  bool keeps(const LearnedModel& earlier) const {
    if (characters < earlier.characters) return false;
    for (const auto& [character, count] : earlier.counts) {
      if (!counts.contains(character)) return false;
    }
    return std::includes(words.begin(), words.end(), earlier.words.begin(), earlier.words.end());
  }
};

inline std::ostream& operator<<(std::ostream& out, const LearnedModel& model) {
  out << "n=" << model.characters;
  for (const auto& [character, count] : model.counts) out << " " << character << "=" << count;
  for (const std::string& word : model.words) out << " [" << word << "]";
  return out;
}

// A typing session on the socket whose zh engine is ready.
inline Result<HostSession> open_typing_session(const std::filesystem::path& socket) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    Result<HostSession> session = HostSession::open(socket, HostOptions{});
    if (session) {
      if (auto ready = session->wait_for_engine(std::chrono::seconds(10)); !ready) return fail(ready.error());
      return session;
    }
    if (std::chrono::steady_clock::now() > deadline) return session;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The script's keys typed, then what the service still owes taken.
inline Result<void> type_script(HostSession& session, std::string_view script) {
  auto keys = parse_key_script(script);
  if (!keys) return fail(keys.error());
  for (const TermKey& key : *keys) {
    if (auto typed = session.type(key); !typed) return typed;
  }
  return session.finish(std::chrono::seconds(3));
}

class ZhServiceTest : public EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    runtime_ = make_private_runtime_folder(dir_);
    ship(language_pack(AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true, nihao_words()));
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1), 0);
    ASSERT_EQ(::setenv("TAVN_DATA_DIR", data_dir().c_str(), 1), 0);
    ASSERT_EQ(::setenv("TAVN_PACK_DIR", bundle().c_str(), 1), 0);
  }
  void TearDown() override {
    ::unsetenv("TAVN_DATA_DIR");
    ::unsetenv("TAVN_PACK_DIR");
    EngineOpsTest::TearDown();
  }

  // The service's data folder: its "packs" is the fixture's packs(), where the user models live.
  std::filesystem::path data_dir() const { return dir_ / "data"; }
  std::filesystem::path socket() const { return pipe_socket_path(runtime_); }
  std::filesystem::path service_lock() const { return runtime_ / "TavnType_Service_v1.lock"; }

  // Whether an input Hello is accepted within the time, connecting as soon as the socket answers.
  bool hello_answered(std::chrono::milliseconds time = std::chrono::milliseconds(5000)) {
    Result<IpcClient> client = fail("not tried");
    if (!testdata::within(time, [&] { return (client = IpcClient::connect(socket())).has_value(); })) return false;
    auto answer = client->call(hello_of(Role::input));
    return answer && std::holds_alternative<response::HelloAck>(*answer) &&
           std::get<response::HelloAck>(*answer).accepted;
  }
  Result<HostSession> typing_session() { return open_typing_session(socket()); }
  // What the zh model file holds as learned; none before the file exists.
  std::optional<LearnedModel> learned_model() {
    const std::filesystem::path path = user_model_path(packs(), "zh");
    if (!std::filesystem::exists(path)) return std::nullopt;
    const std::string text = read_file(path);
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    if (!parsed) return std::nullopt;
    LearnedModel model;
    if (const JsonValue* n = parsed->find("n"); n != nullptr && n->is_number()) model.characters = std::strtod(n->text.c_str(), nullptr);
    if (const JsonValue* uni = parsed->find("uni")) {
      for (const JsonMember& member : uni->members) model.counts[member.key] = std::strtod(member.value.text.c_str(), nullptr);
    }
    const JsonValue* choice = parsed->find("choice");
    if (const JsonValue* readings = choice ? choice->find("registeredReadings") : nullptr) {
      for (const JsonMember& member : readings->members) model.words.insert(member.key);
    }
    return model;
  }
  // The files the zh model was moved aside to as unreadable.
  std::vector<std::filesystem::path> quarantined_models() const {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(packs() / ".user", error)) {
      if (entry.path().filename().string().starts_with("zh_user.json.corrupt")) found.push_back(entry.path());
    }
    return found;
  }
  // The service's lines telling that a model file could not be read.
  static std::vector<std::string> quarantine_lines(ServiceRun& run) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines()) {
      if (line.find("cannot be read") != std::string::npos) found.push_back(line);
    }
    return found;
  }

  std::filesystem::path runtime_;
};

}  // namespace tavn::testdata
