// SPDX-License-Identifier: Apache-2.0
#pragma once
// A whole install with real processes: a data root, an install folder, the machine hive and a
// private runtime folder in a temporary folder, all named in the environment (so this process and
// the programs it starts agree on them); the loopback API and download host offering 1.2.0
// (versionCode 10200) with a signed exe installer that registers 1.2.0 in the hive and puts in a
// stand-in settings program. Started with {"--page", "about"}, the stand-in opens the instance
// socket of marker 20401 and keeps it until close_new_program(); what it saw at its start is in
// new_program_record().
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../service/tests/dirs/scoped_env.h"
#include "../../../updater/tests/signing_key.h"
#include "loopback_server/loopback_server.h"
#include "net/release_manifest.h"
#include "net/sha256_hex.h"
#include "temp_dir/temp_dir.h"
#include "update_flow_fixture.h"

namespace tavn::settings_update::testing {

// Seconds on the monotonic clock, which a Python program reads as time.monotonic().
inline double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class RealInstallWorld {
 public:
  RealInstallWorld()
      : made_(make_folders()),
        data_env_("TAVN_DATA_DIR", data().c_str()),
        install_env_("TAVN_INSTALL_DIR", install().c_str()),
        registry_env_("TAVN_REGISTRY_DIR", registry().c_str()),
        runtime_env_("XDG_RUNTIME_DIR", runtime().c_str()),
        ca_env_("TAVN_EXTRA_CA_FILE", (root_.path() / "ca.pem").c_str()) {
    testdata::write_file(root_.path() / "ca.pem", loopback_certificate().ca_pem);
    testdata::write_file(install() / "update-signing.pem", key_.public_pem());
    write_hive("1.1.99");
    installer_ = installer_text();
    signature_ = key_.sign(installer_);
    server_.emplace([this](const testdata::LoopbackRequest& r) { return answer(r); },
                    testdata::LoopbackTls{loopback_certificate().cert_pem, loopback_certificate().key_pem});
    // The server thread reads the release while it answers.
    std::lock_guard lock(mutex_);
    release_.version_code = 10200;
    release_.version_name = "1.2.0";
    release_.download_url = server_->base_url() + "/releases/TavnType-1.2.0.exe";
    release_.sha256 = sha256_hex(installer_);
    release_.size = installer_.size();
  }
  ~RealInstallWorld() { close_new_program(); }
  RealInstallWorld(const RealInstallWorld&) = delete;
  RealInstallWorld& operator=(const RealInstallWorld&) = delete;

  const ReleaseInfo& release() const { return release_; }
  std::string base_url() const { return server_->base_url(); }

  // The stand-in leaves its socket, and ends before the folders go.
  void close_new_program() {
    if (!std::filesystem::exists(root_.path() / "new-program.record") || closed_) return;
    closed_ = true;
    testdata::write_file(close_file(), "");
    for (int i = 0; i < 200 && !std::filesystem::exists(close_file().string() + ".done"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  // "key value..." lines the stand-in wrote: args, parent (pid and /proc state), presents (lines
  // of the frames index before it opened its socket) and bound (monotonic seconds), by key.
  std::map<std::string, std::string> new_program_record() const {
    std::map<std::string, std::string> fields;
    std::ifstream in(root_.path() / "new-program.record");
    for (std::string line; std::getline(in, line);) {
      const auto space = line.find(' ');
      fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return fields;
  }

  std::string hive_text() const {
    std::stringstream text;
    text << std::ifstream(registry() / "machine-registry.json").rdbuf();
    return text.str();
  }

  // Monotonic seconds of each request's arrival, by target, in order.
  std::vector<std::pair<std::string, double>> request_times() const {
    std::lock_guard lock(mutex_);
    return request_times_;
  }

  std::filesystem::path root() const { return root_.path(); }
  std::filesystem::path data() const { return root_.path() / "data"; }
  std::filesystem::path install() const { return root_.path() / "install"; }
  std::filesystem::path registry() const { return root_.path() / "reg"; }
  std::filesystem::path runtime() const { return root_.path() / "run"; }

 private:
  bool make_folders() {
    for (const std::filesystem::path& folder : {data(), install(), registry(), runtime()}) {
      std::filesystem::create_directories(folder);
    }
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return true;
  }

  std::filesystem::path close_file() const { return root_.path() / "close"; }

  void write_hive(const std::string& version) const {
    testdata::write_file(registry() / "machine-registry.json", hive_json(version));
  }
  std::string hive_json(const std::string& version) const {
    return R"({"SOFTWARE\\TavnType": {"Version": ")" + version + R"(", "InstallDir": ")" + install().string() + "\"}}";
  }

  std::string stand_in_program() const {
    const std::string record = (root_.path() / "new-program.record").string();
    return "#!/usr/bin/env python3\n"
           "import os, socket, sys, time\n"
           "def state(pid):\n"
           "    try:\n"
           "        with open('/proc/%d/stat' % pid) as f: return f.read().rsplit(')', 1)[1].split()[0]\n"
           "    except OSError: return '-'\n"
           "frames = os.path.join(os.environ.get('TAVN_UI_FRAMES_DIR', '/nonexistent'), 'frames.tsv')\n"
           "presents = sum(1 for _ in open(frames)) if os.path.exists(frames) else 0\n"
           "record = open('" + record + ".part', 'w')\n"
           "record.write('args %s\\nparent %d %s\\npresents %d\\n' % (' '.join(sys.argv[1:]), os.getppid(), "
           "state(os.getppid()), presents))\n"
           "if sys.argv[1:] != ['--page', 'about']:\n"
           "    record.close(); os.rename('" + record + ".part', '" + record + "'); sys.exit(4)\n"
           "s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)\n"
           "path = '" + runtime().string() + "/TavnTypeSettingsInstance_%d_20401' % os.getuid()\n"
           "s.bind(path)\n"
           "os.chmod(path, 0o600)\n"
           "record.write('bound %.6f\\n' % time.monotonic())\n"
           "record.close(); os.rename('" + record + ".part', '" + record + "')\n"
           "deadline = time.time() + 20\n"
           "while time.time() < deadline and not os.path.exists('" + close_file().string() + "'): time.sleep(0.05)\n"
           "os.unlink(path)\n"
           "open('" + close_file().string() + ".done', 'w').close()\n";
  }

  std::string installer_text() const {
    const std::string program = (install() / "tavn_settings").string();
    return "#!/bin/sh\n"
           "cat > '" + program + "' <<'PROGRAM'\n" + stand_in_program() + "PROGRAM\n"
           "chmod 700 '" + program + "'\n"
           "printf '%s' '" + hive_json("1.2.0") + "' > '" + (registry() / "machine-registry.json").string() + "'\n"
           "echo 0 >&3\n";
  }

  testdata::LoopbackReply answer(const testdata::LoopbackRequest& r) {
    {
      std::lock_guard lock(mutex_);
      request_times_.emplace_back(r.target, monotonic_seconds());
    }
    if (r.target == kManifestPath) {
      std::string entry;
      append_release_json(entry, release_);
      // Both channels, so the run is the same on either kind of machine.
      return testdata::LoopbackReply(200, "{\"windows_mongolian\":" + entry + ",\"windows_arm64_mongolian\":" + entry + "}");
    }
    if (r.target.ends_with(".sig")) return testdata::LoopbackReply(200, signature_);
    return testdata::range_reply(r, installer_);
  }

  testdata::TempDir root_;
  bool made_;
  testdata::ScopedEnv data_env_;
  testdata::ScopedEnv install_env_;
  testdata::ScopedEnv registry_env_;
  testdata::ScopedEnv runtime_env_;
  testdata::ScopedEnv ca_env_;
  updater::testing::SigningKey key_;
  std::string installer_;
  std::string signature_;
  ReleaseInfo release_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, double>> request_times_;
  bool closed_ = false;
  std::optional<testdata::LoopbackHttpServer> server_;
};

}  // namespace tavn::settings_update::testing
