// SPDX-License-Identifier: Apache-2.0
// tavn_updater as the installer and the user run it: a release server over TLS with the test's CA,
// a data folder, an install folder with the release key and a stand-in msiexec, and a runtime
// folder of its own, so that no service of the user running the tests is ever found.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "fake_installer.h"
#include "install/update_package.h"
#include "ipc/pipe_name.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "net/sha256_hex.h"
#include "signing_key.h"
#include "temp_dir/temp_dir.h"
#include "updater_run.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using testdata::read_file;
using testdata::TempDir;
using testdata::write_file;

// 21 bytes, so the slow reply below sends it in six pieces of at most 4 bytes.
constexpr std::string_view kPackage = "the installer's bytes";
const std::string kOffline = "单机模式已开启，请在设置中心关闭后再检查更新。";

// Left at its defaults this is a good release newer than the program under test, which reports
// itself as 10199. Only the signature has to be filled in by the test.
struct Release {
  std::uint32_t code = 10200;
  std::uint32_t min_supported = 0;
  std::string url_path = "/files/TavnType.msi";
  // Taken from kPackage and not from the served bytes, so changing `served` alone gives a package
  // that fails its digest.
  std::string sha256 = sha256_hex(kPackage);
  std::string served = std::string(kPackage);  // the bytes the download gets
  std::optional<std::string> signature;        // none: the .sig is 404; default: a good one
  bool slow = false;                           // the body in pieces over about a quarter second
};

class UpdaterProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(ca_file_, certificate_.ca_pem);
    fs::create_directories(data_.path());
    fs::create_directories(install_.path());
    // The public half of key_, which the updater needs in order to accept the signature made
    // below.
    write_file(install_.path() / "update-signing.pem", key_.public_pem());
    ::chmod(runtime_.path().c_str(), 0700);
    // Kept apart from release_, so a test can spoil the copy in the release and later put the good
    // one back.
    good_signature_ = key_.sign(kPackage);
    release_.signature = good_signature_;
    write_settings(false);
  }

  // Always names the test's server, so switching offline mode on leaves the address valid, and a
  // request that was sent all the same would be counted.
  void write_settings(bool offline) {
    write_file(data_.path() / "settings.json", std::string(R"({"offline_mode": )") + (offline ? "true" : "false") +
                                                   R"(, "api_base_url": ")" + server_.base_url() + "\"}");
  }

  // Runs on the server's side while the test goes on. The total is raised before the path is
  // looked at, so a count of zero means that nothing at all was asked, not even for an unknown
  // path.
  LoopbackReply answer(const LoopbackRequest& request) {
    requests_.fetch_add(1);
    // release_ is read here and changed by tests between and during runs; the lock keeps a reply
    // from mixing two releases.
    std::lock_guard guard(mutex_);
    const std::string target = request.target;
    if (target == "/ime/version.json") {
      if (manifest_status_ != 200) return LoopbackReply(manifest_status_, R"({"detail":"not found"})");
      // The size is that of the served bytes while the digest is the record's own. "tampered
      // bytes" is announced with its true length of 14, so the length agrees and the digest is
      // what gives it away.
      const std::string entry = R"({"versionCode":)" + std::to_string(release_.code) +
                                R"(,"versionName":"1.2.0","downloadUrl":")" + server_.base_url() + release_.url_path +
                                R"(","sha256":")" + release_.sha256 + R"(","size":)" +
                                std::to_string(release_.served.size()) + R"(,"notes":"新版本","minSupportedCode":)" +
                                std::to_string(release_.min_supported) + "}";
      // The same entry stands under both keys, so the tests do not depend on which of the two this
      // build of the updater reads.
      return LoopbackReply(200, R"({"windows_mongolian":)" + entry + R"(,"windows_arm64_mongolian":)" + entry + "}");
    }
    if (target == release_.url_path) {
      // Counts requests for the package alone, as the body starts; the manifest and the signature
      // are left out. A test can thus wait on it to know that a transfer has begun.
      ++downloads_;
      if (release_.slow) return LoopbackReply::slow_reply(release_.served, 4, std::chrono::milliseconds(40));
      return testdata::range_reply(request, release_.served);
    }
    // The signature lies beside the package under ".sig". Without a value the request falls
    // through to the 404.
    if (target == release_.url_path + ".sig" && release_.signature) return LoopbackReply(200, *release_.signature);
    return LoopbackReply(404, R"({"detail":"not found"})");
  }

  // Gives the child its own data, install, registry and runtime folders and the test's CA, so
  // nothing from the account running the tests is used.
  testing::UpdaterRun run(const std::vector<std::string>& arguments, std::map<std::string, std::string> env = {}) {
    std::map<std::string, std::string> all = {{"TAVN_DATA_DIR", data_.path().string()},
                                              {"TAVN_EXTRA_CA_FILE", ca_file_.string()},
                                              {"TAVN_INSTALL_DIR", install_.path().string()},
                                              {"TAVN_REGISTRY_DIR", registry_.path().string()},
                                              {"XDG_RUNTIME_DIR", runtime_.path().string()}};
    // The caller's values are put in last and win over the defaults, as when a test sends
    // TAVN_DATA_DIR to a broken folder.
    for (auto& [name, value] : env) all[name] = value;
    return testing::run_updater_program(TAVN_UPDATER, arguments, all);
  }

  void install_msiexec(const std::string& body) {
    testing::write_fake_installer(install_.path() / "msiexec", record_, body);
  }

  // Has to agree with the manifest: "1.2.0" is the version name that answer() sends, and the
  // digest is that of the good package.
  fs::path package_path() const {
    return data_.path() / "update" / ("TavnType-1.2.0-" + sha256_hex(kPackage) + ".msi");
  }

  TempDir data_, install_, registry_, runtime_, scratch_;
  // Members are initialised in the order they are declared: scratch_ has to stand above the two
  // paths made from it, and certificate_ above server_.
  fs::path ca_file_ = scratch_.path() / "ca.pem";
  fs::path record_ = scratch_.path() / "installer";
  testdata::TestCertificate certificate_ = testdata::make_loopback_certificate();
  testing::SigningKey key_;
  std::string good_signature_;
  std::mutex mutex_;
  Release release_;
  unsigned manifest_status_ = 200;
  std::atomic<int> requests_{0};
  std::atomic<int> downloads_{0};
  // Declared last and so destroyed first: its handler uses the mutex, the release and the counters
  // above, which must outlive it.
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& r) { return answer(r); },
                                       testdata::LoopbackTls{certificate_.cert_pem, certificate_.key_pem}};
};

std::string line(std::string_view text) { return std::string(text) + "\n"; }

TEST_F(UpdaterProgramTest, CheckPrintsTheReportAndWritesNothing) {
  // Local and remote version and the state on a single line, with the keys in alphabetical order.
  // No argument at all means /check, and an extra argument after /check is ignored.
  const std::string report =
      line(R"({"localCode":10199,"localName":"1.1.99","notes":"新版本","remoteCode":10200,"remoteName":"1.2.0","state":"available"})");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"/check"}, {"/check", "x"}}) {
    const auto result = run(arguments);
    EXPECT_EQ(result.out, report);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.code, 0);
  }
  // A check made from the command line leaves no record of its result in the data folder.
  EXPECT_FALSE(fs::exists(data_.path() / "version-check.json"));
}

TEST_F(UpdaterProgramTest, StatesOfTheRelease) {
  // A newer release is "available" until the lowest supported code exceeds the local one: 10199 is
  // below 10200, so the update becomes "required".
  release_.min_supported = 10200;
  EXPECT_TRUE(run({"/check"}).out.ends_with(R"("state":"required"})" "\n"));
  // A fresh Release also sets min_supported back to 0. Its code equals the local 10199, and an
  // equal code counts as up to date.
  release_ = Release{.code = 10199};
  EXPECT_TRUE(run({"/check"}).out.ends_with(R"("remoteCode":10199,"remoteName":"1.2.0","state":"uptodate"})" "\n"));
}

TEST_F(UpdaterProgramTest, AFailedCheckIsExitOne) {
  manifest_status_ = 404;
  const auto result = run({"/check"});
  EXPECT_TRUE(result.err.starts_with("版本检查失败：")) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.code, 1);
}

TEST_F(UpdaterProgramTest, WrongUsageIsExitSixtyFour) {
  // Commands are matched exactly: another case, a hyphen for the slash or a space at the end makes
  // them unknown, and the message repeats the argument as typed. /apply takes no further argument,
  // and /shutdown-running takes exactly one, 32 or 64.
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"/CHECK"}, "未知参数 /CHECK；用法见 installer/README.md"},
      {{"-check"}, "未知参数 -check；用法见 installer/README.md"},
      {{"/check "}, "未知参数 /check ；用法见 installer/README.md"},
      {{"/apply", "x"}, "用法：tavn_updater.exe /apply。更新器将检查并打开当前发行版的安装包。"},
      {{"/shutdown-running"}, "用法：tavn_updater.exe /shutdown-running <32|64>；视图必须由安装器指定"},
      {{"/shutdown-running", "86"}, "用法：tavn_updater.exe /shutdown-running <32|64>；视图必须由安装器指定"},
      {{"/shutdown-running", "64", "x"}, "用法：tavn_updater.exe /shutdown-running <32|64>；视图必须由安装器指定"},
  };
  for (const auto& c : cases) {
    const auto result = run(c.arguments);
    EXPECT_EQ(result.err, line(c.err));
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.code, 64);
  }
  // Wrong usage is found before the server is asked for anything.
  EXPECT_EQ(requests_.load(), 0);
}

TEST_F(UpdaterProgramTest, OfflineModeRefusesTheServerButNotTheStop) {
  write_settings(true);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"/check"}, {"/download"}, {"/apply", "x"}}) {
    const auto result = run(arguments);
    EXPECT_EQ(result.err, line(kOffline));
    EXPECT_EQ(result.code, 1);
  }
  EXPECT_EQ(requests_.load(), 0);
  // Stopping the service needs no server, so offline mode leaves it working. With no service
  // running, both forms count as success.
  const auto stop = run({"/shutdown"});
  EXPECT_EQ(stop.out, line("服务进程已退出"));
  EXPECT_EQ(stop.code, 0);
  const auto running = run({"/shutdown-running", "64"});
  EXPECT_EQ(running.out, line("当前用户运行中的服务已正常退出"));
  EXPECT_EQ(running.code, 0);
}

TEST_F(UpdaterProgramTest, BrokenSettingsAreOneWarningAndTheBuiltInServer) {
  // Each root fails at a different step: 0xFF never occurs in UTF-8, the JSON breaks off after a
  // comma, and a folder cannot be made below a regular file. The first two ask for offline mode,
  // which must not take effect, since the file is not accepted in part.
  const struct {
    std::string name;
    std::function<std::string(const fs::path&)> make;  // the data folder to use
    std::string warning;
  } cases[] = {
      {"NotUtf8",
       [](const fs::path& root) {
         write_file(root / "settings.json", "{\"offline_mode\": true, \"x\": \"\xff\"}");
         return root.string();
       },
       "设置文件不是 UTF-8："},
      {"NotJson",
       [](const fs::path& root) {
         write_file(root / "settings.json", "{\"offline_mode\": true,");
         return root.string();
       },
       "设置文件解析失败，按默认值运行："},
      {"RootCannotBeMade",
       [](const fs::path& root) {
         write_file(root / "file", "in the way");
         return (root / "file" / "root").string();
       },
       "创建数据目录失败："},
  };
  for (const auto& c : cases) {
    TempDir root;
    const auto result = run({"/check"}, {{"TAVN_DATA_DIR", c.make(root.path())}});
    const std::size_t warned = result.err.find(c.warning);
    EXPECT_NE(warned, std::string::npos) << c.name << ": " << result.err;
    // Looks for a second copy of the warning. If the first was not found, warned + 1 wraps round
    // to 0 and this search finds nothing either.
    EXPECT_EQ(result.err.find(c.warning, warned + 1), std::string::npos) << c.name << ": " << result.err;
    // Start of the line holding the warning. With no newline before it rfind gives npos, and
    // adding 1 wraps that to 0, the start of the text.
    const std::size_t line_start = warned == 0 ? 0 : result.err.rfind('\n', warned - 1) + 1;
    EXPECT_NE(result.err.substr(line_start, warned - line_start).find("] WARN"), std::string::npos) << c.name;
    EXPECT_NE(result.err.find("版本检查失败："), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.code, 1) << c.name;
  }
  // The test's server is named only in the settings that run() would otherwise point to, so with a
  // broken file nothing may reach it.
  EXPECT_EQ(requests_.load(), 0);
}

TEST_F(UpdaterProgramTest, ApplyWhenUpToDateDownloadsNothing) {
  release_.code = 10199;
  install_msiexec("exit 0");
  const auto result = run({"/apply"});
  EXPECT_EQ(result.out, line("已是最新版本"));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(downloads_.load(), 0);
  EXPECT_FALSE(fs::exists(record_.string() + ".argv"));
}

TEST_F(UpdaterProgramTest, DownloadPrintsTheVerifiedPackagesPath) {
  // Unlike /apply, /download ignores an extra argument. Its output is the path and nothing else,
  // so a script can take the line as it is.
  const auto result = run({"/download", "x"});
  EXPECT_EQ(result.out, line(package_path().string()));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(read_file(package_path()), kPackage);
}

// The settings program fetches through the same library call into the same folder: whichever of
// the two comes second waits on download.lock and then finds the package the first one put there.
TEST_F(UpdaterProgramTest, TheUpdaterAndTheSettingsProgramsFetchAtOnceDownloadOnce) {
  // Both sides return text, so one comparison covers them: the path on success, or "failed: " with
  // the reason, which can never equal the expected path.
  const auto in_process = [this] {
    ReleaseInfo info;
    info.version_code = release_.code;
    info.version_name = "1.2.0";
    info.download_url = server_.base_url() + release_.url_path;
    info.sha256 = release_.sha256;
    info.size = kPackage.size();
    HttpClientOptions agent = update_package_client_options();
    agent.extra_roots = {certificate_.ca_pem};
    // The same folder the updater derives from TAVN_DATA_DIR. With another one the two would not
    // share a lock or a package, and two downloads would be counted.
    auto fetched = download_update_package(info, data_.path() / "update", agent);
    return fetched ? fetched->string() : "failed: " + fetched.error();
  };
  const auto updater = [this] {
    const auto result = run({"/download"});
    // Already ends in the newline the program prints, which is why the in-process result gets one
    // added in the table below.
    return result.code == 0 && result.err.empty() ? result.out : "failed: " + result.err;
  };
  const struct {
    const char* name;
    std::function<std::string()> first;
    std::function<std::string()> second;
  } cases[] = {
      {"the updater first", updater, [&] { return in_process() + "\n"; }},
      {"the settings program first", [&] { return in_process() + "\n"; }, updater},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would find the package of the first, and its download count
    // would stay at 0.
    fs::remove_all(data_.path() / "update");
    {
      std::lock_guard guard(mutex_);
      release_.slow = true;
    }
    downloads_ = 0;
    std::string first;
    std::atomic<bool> first_done{false};
    std::thread one([&] {
      first = c.first();
      first_done = true;
    });
    // The second starts while the first one's body is still coming.
    while (downloads_ == 0 && !first_done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string second = c.second();
    one.join();
    EXPECT_EQ(first, line(package_path().string()));
    EXPECT_EQ(second, line(package_path().string()));
    EXPECT_EQ(downloads_.load(), 1);
    EXPECT_EQ(read_file(package_path()), kPackage);
  }
}

TEST_F(UpdaterProgramTest, ApplyRunsTheInstallerAndMapsItsResult) {
  const struct {
    std::string body;
    std::string out, err;
    int code;
  } cases[] = {
      {"exit 0", line("安装完成") + line(""), "", 0},
      {"echo 1641 >&3", line("安装完成，请重启 Windows"), "", 3010},
      {"echo 1223 >&3", line("安装已取消"), "", 1602},
      {"exit 5", "", line("安装程序失败（退出码 5）"), 3},
      {"echo 3221225477 >&3", "", line("安装程序失败（退出码 3221225477）"), 3},
  };
  for (const auto& c : cases) {
    install_msiexec(c.body);
    const auto result = run({"/apply"});
    // For code 0 the expected output is built here, with the package's path as its second line,
    // and the row's own text is not used.
    const std::string out = c.code == 0 ? line("安装完成") + line(package_path().string()) : c.out;
    EXPECT_EQ(result.out, out) << c.body;
    EXPECT_EQ(result.err, c.err) << c.body;
    EXPECT_EQ(result.code, c.code) << c.body;
    // The system passes on the low eight bits only: 3010 arrives as 194 and 1602 as 66. The full
    // code has to be compared separately.
    EXPECT_EQ(result.status, c.code & 0xFF) << c.body;
    // The installer gets an open descriptor and not the path in the update folder, so it reads the
    // file the updater opened even if another takes its name meanwhile.
    EXPECT_EQ(read_file(record_.string() + ".argv"),
              (install_.path() / "msiexec").string() + "\n/i\n/proc/self/fd/4\n");
    EXPECT_EQ(read_file(record_.string() + ".package"), kPackage);
  }
  // The package verified once is taken again as it lies.
  EXPECT_EQ(downloads_.load(), 1);
}

TEST_F(UpdaterProgramTest, AnAddressOfNoInstallerDownloadsNothing) {
  // The manifest is still served as good; its address alone is refused, before a request for the
  // package and with the exit code 2 that a failed verification also gives.
  release_.url_path = "/files/TavnType.zip";
  install_msiexec("exit 0");
  const auto result = run({"/apply"});
  EXPECT_EQ(result.err, line("安装包地址须指向 MSI 或 EXE 文件"));
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(downloads_.load(), 0);
}

TEST_F(UpdaterProgramTest, NothingUnverifiedIsEverRun) {
  // Every case starts from a good release and spoils one thing: the bytes, the presence of a
  // signature, one bit of it, or the key it was made with. The last is a well-formed signature
  // over the right bytes, so only the key in the install folder can tell it apart.
  const struct {
    std::string name;
    std::function<void(Release&)> spoil;
    // Compared as the whole line. Empty stands for the digest's failure, which must say something,
    // but not the signature's text, as it is found before the signature comes into it.
    std::string err_start;
  } cases[] = {
      {"WrongDigest", [](Release& r) { r.served = "tampered bytes"; }, ""},
      {"NoSignature", [](Release& r) { r.signature.reset(); }, "安装包签名校验失败"},
      {"BadSignature", [](Release& r) { (*r.signature)[5] ^= 1; }, "安装包签名校验失败"},
      {"SignatureByAnotherKey", [](Release& r) { r.signature = testing::SigningKey().sign(kPackage); },
       "安装包签名校验失败"},
  };
  install_msiexec("exit 0");
  for (const auto& c : cases) {
    {
      std::lock_guard guard(mutex_);
      release_ = Release{};
      release_.signature = good_signature_;
      c.spoil(release_);
    }
    // Forces a new download in each case, so a package kept from the case before cannot take the
    // place of the one being tested.
    fs::remove_all(data_.path() / "update");
    const auto result = run({"/apply"});
    EXPECT_EQ(result.code, 2) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    if (c.err_start.empty()) {
      EXPECT_FALSE(result.err.empty()) << c.name;
      EXPECT_EQ(result.err.find("安装包签名校验失败"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(result.err, line(c.err_start)) << c.name;
    }
    EXPECT_FALSE(fs::exists(record_.string() + ".argv")) << c.name;
  }
  // Without the release key nothing can be vouched for.
  {
    std::lock_guard guard(mutex_);
    release_ = Release{};
    release_.signature = good_signature_;
  }
  // The release is good again, so the missing key is the sole reason for the refusal: no key means
  // no installation, not an installation without the check.
  fs::remove(install_.path() / "update-signing.pem");
  const auto result = run({"/apply"});
  EXPECT_EQ(result.err, line("安装包签名校验失败"));
  EXPECT_EQ(result.code, 2);
  EXPECT_FALSE(fs::exists(record_.string() + ".argv"));
}

// A listener at the service's socket name that is no service of the install: the test itself.
class FakeServiceSocket {
 public:
  // Binds and listens before it returns, so a run started right after finds the socket. The name
  // is worked out from the same runtime folder that run() passes to the updater.
  explicit FakeServiceSocket(const fs::path& runtime) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = pipe_socket_path(runtime).string();
    // The length plus one copies the closing NUL as well. The path has to fit into sun_path, a
    // short array of fixed size, so the runtime folder must not lie too deep.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    // Every connection is closed unanswered.
    thread_ = std::thread([this] {
      for (;;) {
        const int client = ::accept(fd_, nullptr, nullptr);
        // accept fails once the destructor has shut the socket down. The flag ends the loop too,
        // should a last connection come in just then.
        if (client < 0 || stopping_) break;
        ::close(client);
      }
    });
  }
  ~FakeServiceSocket() {
    // The order matters: the flag is set before the shutdown wakes accept, and the descriptor is
    // closed only after the thread has ended, as its number could otherwise be reused while the
    // thread still calls accept on it.
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST_F(UpdaterProgramTest, StopsOfTheRunningService) {
  // With no socket in the runtime folder there is nothing to stop, which is a success, so an
  // installation can go on.
  const auto nothing_running = run({"/shutdown-running", "64"});
  EXPECT_EQ(nothing_running.out, line("当前用户运行中的服务已正常退出"));
  EXPECT_EQ(nothing_running.code, 0);

  // From here on something answers at the service's name, but the process behind it is the test.
  // Both commands must report a failure with exit 1 and not claim that the service has stopped;
  // each has its own opening words.
  FakeServiceSocket socket(runtime_.path());
  const auto refused = run({"/shutdown-running", "64"});
  EXPECT_TRUE(refused.err.starts_with("安装前退出服务失败：")) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.code, 1);
  const auto stop_refused = run({"/shutdown"});
  EXPECT_TRUE(stop_refused.err.starts_with("停止服务进程失败：")) << stop_refused.err;
  EXPECT_EQ(stop_refused.code, 1);
}

}  // namespace
}  // namespace tavn::updater
