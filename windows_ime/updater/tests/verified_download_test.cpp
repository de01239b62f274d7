// SPDX-License-Identifier: Apache-2.0
// The way from a release record to a package that may run, against a loopback HTTPS server: where
// the package's signature is fetched from, and that what is verified is the one file the download
// read, with its digest read once.
#include "install/verified_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "../../service/tests/dirs/scoped_env.h"
#include "install/package_signature_fetch.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "net/sha256_hex.h"
#include "signing_key.h"
#include "temp_dir/temp_dir.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using testdata::read_file;
using testdata::write_file;

const std::string kPackage(5000, 'p');
// As long as the package, so that only its digest tells them apart.
const std::string kOther(5000, 'o');

TEST(PackageSignatureUrl, TheSignatureFollowsThePathWithTheQueryKeptAndTheFragmentDropped) {
  const struct {
    const char* download;
    const char* signature;
  } cases[] = {
      {"https://h/p/App.MSI?a=1#f", "https://h/p/App.MSI.sig?a=1"},
      {"https://h/p/App.msi", "https://h/p/App.msi.sig"},
      {"https://h/p/App.exe?a=1&b=x.msi", "https://h/p/App.exe.sig?a=1&b=x.msi"},
      {"https://h/p/App.exe#f?x=1", "https://h/p/App.exe.sig"},
      {"https://h/p/App.exe?#", "https://h/p/App.exe.sig?"},
      {"https://h/p/App.exe?a?b", "https://h/p/App.exe.sig?a?b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.download);
    EXPECT_EQ(package_signature_url(c.download), c.signature);
  }
}

// A release server whose answers a test sets per request target; anything else is 404. The install
// folder holds the release key, the environment trusts the server's authority.
class VerifiedDownload : public ::testing::Test {
 protected:
  using Route = std::function<LoopbackReply(const LoopbackRequest&)>;

  VerifiedDownload() {
    write_file(ca_file_, certificate_.ca_pem);
    write_file(install_.path() / "update-signing.pem", key_.public_pem());
  }

  void route(const std::string& target, Route answer) {
    std::lock_guard guard(mutex_);
    routes_[target] = std::move(answer);
  }

  ReleaseInfo release(const std::string& path) const {
    ReleaseInfo info;
    info.version_code = 10200;
    info.version_name = "2.3.1";
    info.download_url = server_.base_url() + path;
    info.sha256 = sha256_hex(kPackage);
    info.size = kPackage.size();
    return info;
  }

  fs::path update() const { return data_.path() / "update"; }
  fs::path package_path() const { return update() / ("TavnType-2.3.1-" + sha256_hex(kPackage) + ".msi"); }

  std::vector<std::string> targets() const {
    std::vector<std::string> sent;
    for (const LoopbackRequest& request : server_.requests()) sent.push_back(request.target);
    return sent;
  }

  static std::string bytes_of(const VerifiedPackage& package) {
    return std::string(reinterpret_cast<const char*>(package.file().bytes().data()), package.file().bytes().size());
  }

  testdata::TempDir data_, install_, scratch_;
  testdata::TestCertificate certificate_ = testdata::make_loopback_certificate();
  testing::SigningKey key_;
  fs::path ca_file_ = scratch_.path() / "ca.pem";
  testdata::ScopedEnv install_env_{"TAVN_INSTALL_DIR", install_.path().c_str()};
  testdata::ScopedEnv roots_env_{"TAVN_EXTRA_CA_FILE", ca_file_.c_str()};
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& request) {
                                         Route answer;
                                         {
                                           std::lock_guard guard(mutex_);
                                           const auto found = routes_.find(request.target);
                                           if (found == routes_.end()) return LoopbackReply(404, "not found");
                                           answer = found->second;
                                         }
                                         return answer(request);
                                       },
                                       testdata::LoopbackTls{certificate_.cert_pem, certificate_.key_pem}};
};

TEST_F(VerifiedDownload, AnAddressWithAQueryAndAFragmentHasItsSignatureAfterThePath) {
  const std::string signature = key_.sign(kPackage);
  route("/p/App.MSI?a=1", [](const LoopbackRequest& r) { return testdata::range_reply(r, kPackage); });
  route("/p/App.MSI.sig?a=1", [&](const LoopbackRequest&) { return LoopbackReply(200, signature); });

  auto fetched = fetch_verified_package(release("/p/App.MSI?a=1#f"), update());
  ASSERT_TRUE(fetched) << fetched.error().text;
  EXPECT_EQ(fetched->path, package_path());
  EXPECT_EQ(bytes_of(fetched->package), kPackage);
  EXPECT_EQ(targets(), (std::vector<std::string>{"/p/App.MSI?a=1", "/p/App.MSI.sig?a=1"}));
}

// While the signature is fetched, the package's name is given another file, or the file is
// rewritten in place. What is verified and handed to the launchers is the file the download (or the
// reuse check) opened, and both its SHA-256 and its signature are checked on the bytes that would
// run: a rewrite signed by the release key but not the manifest's package is refused.
TEST_F(VerifiedDownload, TheVerifiedPackageIsTheFileTheDownloadReadCheckedAsItIsNow) {
  enum class Change { Swap, Rewrite };
  const struct {
    const char* name;
    bool present;           // already in the update folder, so reused
    Change change;
    std::string signed_bytes;
    bool verified;
    std::string runs;       // the verified package's bytes
  } cases[] = {
      {"reused, another file put at its name", true, Change::Swap, kPackage, true, kPackage},
      {"downloaded, another file put at its name", false, Change::Swap, kPackage, true, kPackage},
      {"reused, rewritten in place, signed as it is now", true, Change::Rewrite, kOther, false, ""},
      {"downloaded, rewritten in place, signed as it is now", false, Change::Rewrite, kOther, false, ""},
      {"reused, rewritten in place, signed as it was read", true, Change::Rewrite, kPackage, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(update());
    if (c.present) {
      fs::create_directories(update());
      write_file(package_path(), kPackage);
    }
    const fs::path other = scratch_.path() / "other.msi";
    write_file(other, kOther);
    const std::string signature = key_.sign(c.signed_bytes);
    route("/p/App.msi", [](const LoopbackRequest& r) { return testdata::range_reply(r, kPackage); });
    route("/p/App.msi.sig", [&](const LoopbackRequest&) {
      if (c.change == Change::Swap) {
        fs::copy_file(other, update() / "other.msi", fs::copy_options::overwrite_existing);
        fs::rename(update() / "other.msi", package_path());
      } else {
        std::ofstream(package_path(), std::ios::binary | std::ios::in | std::ios::out) << kOther;
      }
      return LoopbackReply(200, signature);
    });

    auto fetched = fetch_verified_package(release("/p/App.msi"), update());
    ASSERT_EQ(fetched.has_value(), c.verified) << (fetched ? "verified" : fetched.error().text);
    if (fetched) {
      EXPECT_EQ(bytes_of(fetched->package), c.runs);
    }
  }
}

}  // namespace
}  // namespace tavn::updater
