// SPDX-License-Identifier: Apache-2.0
#pragma once
// A whole install run's world: a data root and an install folder in a temporary folder, one
// loopback HTTPS server that is the API (its manifest) and the download host (the package and its
// signature, made with a run-time release key), the settings file's answer, and a fake platform
// for what follows the installer (the registry, the started program, the window finder and the
// clocks).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../../../service/tests/dirs/scoped_env.h"
#include "../../../service/tests/settings/recording_log.h"
#include "../../../updater/tests/signing_key.h"
#include "install/installer_launch.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "net/release_manifest.h"
#include "net/sha256_hex.h"
#include "net/update_check.h"
#include "temp_dir/temp_dir.h"
#include "update/update_flow.h"

namespace tavn::settings_update::testing {

namespace fs = std::filesystem;

// Builds a world in which the update flow really asks a manifest, downloads, verifies and runs a
// package, while all that follows the installer is answered from plain fields. A test changes
// those fields or the offer, calls run(), and then reads what was requested, started, asked and
// logged. The server answers on its own thread, so the offer and the settings are shared under one
// mutex. Time after the installer is a counter that moves when the flow sleeps, so long waits cost
// no real time. The certificate is made once per process, and the servers and the CA files written
// for them share it.
inline const testdata::TestCertificate& loopback_certificate() {
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// Every key's text is "T:<key>", the two update texts with their placeholders.
inline const UiStringTable& flow_texts() {
  // Static because callers keep its address in UiTables; the table has to live as long as any run
  // that reads it.
  static const UiStringTable table = [] {
    UiStringTable t;
    t.code = "zh";
    for (const char* key : {"msg.update.failed", "msg.update.install_failed", "msg.update.restart",
                            "msg.update.open_failed", "msg.done", "voice.cancelled", "msg.task_running"}) {
      t.entries.emplace(key, std::string("T:") + key);
    }
    t.entries.emplace("msg.update.uptodate", "T:uptodate {}");
    t.entries.emplace("msg.update.available", "T:available {} {}");
    return t;
  }();
  return table;
}

// Member order matters here. root_ comes before the environment variables that hold paths inside
// it, and server_ comes last, so it is destroyed first, while the mutex, package and release its
// handler reads still exist.
class UpdateFlowWorld {
 public:
  UpdateFlowWorld()
      : data_env_("TAVN_DATA_DIR", data().c_str()),
        install_env_("TAVN_INSTALL_DIR", install().c_str()),
        ca_env_("TAVN_EXTRA_CA_FILE", (root_.path() / "ca.pem").c_str()) {
    fs::create_directories(install());
    testdata::write_file(root_.path() / "ca.pem", loopback_certificate().ca_pem);
    testdata::write_file(install() / "update-signing.pem", key_.public_pem());
    // Started once the CA file and the public key are on disk. The lines after it need the
    // server's base URL, as does offer(), which builds the download address from it.
    server_.emplace([this](const testdata::LoopbackRequest& r) { return answer(r); },
                    testdata::LoopbackTls{loopback_certificate().cert_pem, loopback_certificate().key_pem});
    page_base = server_->base_url();
    settings.api_base_url = page_base;
    // The state a successful installer would leave. The offered package is a small script that
    // does not touch this map, so a test of a bad registration changes it by hand.
    registry["Version"] = "1.2.0";
    registry["InstallDir"] = install();
    offer(10200, "1.2.0", 0);
  }

  // The manifest offers a release whose exe package reports installer_result.
  void offer(std::uint32_t code, std::string name, std::uint32_t installer_result) {
    // Held over the whole change, so a request sees the package, signature, digest and size of one
    // and the same offer.
    std::lock_guard lock(mutex_);
    // The script leaves a file to show that it ran, then writes its result to descriptor 3. An
    // exit status keeps 8 bits, so 3010 sent that way would arrive as 194.
    package_ = "#!/bin/sh\necho ran > '" + installer_ran_file().string() + "'\necho " +
               std::to_string(installer_result) + " >&3\n";
    signature_ = key_.sign(package_);
    release_.version_code = code;
    release_.version_name = std::move(name);
    release_.download_url = server_->base_url() + "/releases/TavnType-" + release_.version_name + ".exe";
    release_.sha256 = sha256_hex(package_);
    release_.size = package_.size();
  }
  void sign_other_bytes() {
    std::lock_guard lock(mutex_);
    // Signs one byte more than the package has. The key, digest and size still fit, so the
    // signature check alone can refuse the package.
    signature_ = key_.sign(package_ + "x");
  }
  ReleaseInfo offered() const {
    std::lock_guard lock(mutex_);
    return release_;
  }

  // The callbacks capture this world and the log is passed by address, so the world has to outlive
  // the returned environment and the probes it hands out.
  UpdateFlowEnv env() {
    UpdateFlowEnv env;
    env.read_settings = [this] {
      // during_download changes the settings on the server's thread, hence the lock around the
      // copy.
      std::lock_guard lock(mutex_);
      return settings;
    };
    env.check = [this](std::string_view base) {
      UpdateCheckEnv check = system_update_check_env();
      check.data_dir = data();
      // Fixed so the test does not depend on the machine it runs on: answer() offers the
      // windows_mongolian channel alone.
      check.machine = [] { return NativeMachine::X64; };
      return check_for_update(base, check);
    };
    env.update_folder = update_folder();
    env.fetch = [this](const ReleaseInfo& release, const fs::path& folder) {
      auto fetched = updater::fetch_verified_package(release, folder);
      // Runs between the verification and the installer, and leaves fetched->path as it was, so a
      // test can change the file behind a path already checked.
      if (fetched && after_fetch) after_fetch(fetched->path);
      return fetched;
    };
    env.run_installer = updater::run_verified_installer;
    env.new_version.read_registry = [this](std::string_view name) -> std::optional<fs::path> {
      const auto found = registry.find(std::string(name));
      if (found == registry.end()) return std::nullopt;
      return found->second;
    };
    env.new_version.start = [this](const fs::path& program, const std::vector<std::string>& arguments) {
      // Comes before the start is recorded, so a program that could not be started leaves started
      // empty.
      if (start_error) return Result<ExitProbe>(std::unexpected(*start_error));
      started.push_back({program.string()});
      started.back().insert(started.back().end(), arguments.begin(), arguments.end());
      // Looks at the fields anew on each call. An error means the question failed, an empty
      // optional that the program still runs, and a number that it ended with that code.
      return Result<ExitProbe>(ExitProbe([this]() -> Result<std::optional<int>> {
        if (probe_error) return std::unexpected(*probe_error);
        if (exit_after && elapsed >= *exit_after) return std::optional<int>(exit_code);
        return std::optional<int>();
      }));
    };
    env.new_version.window_shown = [this](std::uint64_t marker) {
      // Noted before the answer is worked out, so markers that get no for an answer are recorded
      // too.
      markers_asked.push_back(marker);
      return window_after && elapsed >= *window_after && marker == window_marker;
    };
    env.new_version.now = [this] { return std::chrono::steady_clock::time_point(elapsed); };
    env.new_version.sleep = [this](std::chrono::milliseconds pause) {
      elapsed += pause;
      ++sleeps;
    };
    env.log = &log;
    return env;
  }

  JobEvent run(const ReleaseInfo& chosen) {
    // page_base and settings.api_base_url are separate on purpose: a test can change the second to
    // act as a source changed after the offer was shown.
    return run_update_control(chosen, page_base, UiTables{&flow_texts(), nullptr}, env());
  }

  std::size_t package_requests() const {
    std::size_t n = 0;
    // Counts requests, not downloads; a package fetched in several ranges adds several, so it is
    // best compared with zero.
    for (const auto& r : server_->requests()) n += r.target.starts_with("/releases/") && !r.target.ends_with(".sig");
    return n;
  }
  std::size_t requests() const { return server_->requests().size(); }

  fs::path data() const { return root_.path() / "data"; }
  fs::path install() const { return root_.path() / "install"; }
  fs::path update_folder() const { return data() / "update"; }
  fs::path installer_ran_file() const { return root_.path() / "installer-ran"; }
  bool installer_ran() const { return fs::exists(installer_ran_file()); }

  // What the flow reads and the fake platform answers; set before a run. page_base is the API base
  // the page showed the offer under.
  std::string page_base;
  Settings settings;
  // Called on the server's thread with mutex_ held, once per package request. It must not call
  // offer(), offered() or sign_other_bytes(), which would wait for the same mutex, and it should
  // bear being run twice.
  std::function<void(Settings&)> during_download;
  // Runs on the verified package's path once it is fetched.
  std::function<void(const fs::path&)> after_fetch;
  std::map<std::string, fs::path> registry;
  // Counted from the world's start on the fake clock; left empty, the window does not appear at
  // all.
  std::optional<std::chrono::milliseconds> window_after;
  std::uint64_t window_marker = 20401;
  std::optional<std::chrono::milliseconds> exit_after;
  int exit_code = 0;
  std::optional<std::string> start_error;  // the new program cannot be started
  std::optional<std::string> probe_error;  // asking whether it ended fails

  // What the run did.
  std::vector<std::vector<std::string>> started;
  std::vector<std::uint64_t> markers_asked;
  // Not set back between runs: a second run in the same world goes on from the time the first one
  // reached.
  std::chrono::milliseconds elapsed{0};
  int sleeps = 0;
  RecordingLog log;

 private:
  testdata::LoopbackReply answer(const testdata::LoopbackRequest& r) {
    std::lock_guard lock(mutex_);
    if (r.target == kManifestPath) {
      std::string entry;
      append_release_json(entry, release_);
      return testdata::LoopbackReply(200, "{\"windows_mongolian\":" + entry + "}");
    }
    if (r.target.ends_with(".sig")) return testdata::LoopbackReply(200, signature_);
    // Before the reply is made, so the change is in place by the time the download ends.
    if (during_download) during_download(settings);
    return testdata::range_reply(r, package_);
  }

  testdata::TempDir root_;
  testdata::ScopedEnv data_env_;
  testdata::ScopedEnv install_env_;
  testdata::ScopedEnv ca_env_;
  updater::testing::SigningKey key_;
  mutable std::mutex mutex_;
  std::string package_;
  std::string signature_;
  ReleaseInfo release_;
  std::optional<testdata::LoopbackHttpServer> server_;
};

}  // namespace tavn::settings_update::testing
