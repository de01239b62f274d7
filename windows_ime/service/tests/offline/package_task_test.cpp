// SPDX-License-Identifier: Apache-2.0
// The whole package road against a loopback maker's service: asked for, downloaded, unpacked,
// recorded and switched on, and every way a job ends short of that.
#include "offline/package_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "offline/manifest.h"
#include "offline/part_meta.h"
#include "package_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// Runs the package job from start to end against a loopback server and checks what it leaves
// behind: files, manifest, log lines and the shared runtime state. A test sets on_descriptor to
// answer the request for the download address and on_archive to answer the download itself, takes
// a job from job() and hands it to run(), which returns when the job has ended. The handlers run
// while run() waits, so a test can act in the middle of a download from there. The runtime state
// is shared with the job, so it is read and changed under lock_offline_state.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The accessors lock the runtime state for one read and hand back a copy, so a test can hold the
// result without holding the lock. Tests that lock the state themselves close that block before
// calling them.
class PackageTaskTest : public testdata::PackageTest {
 protected:
  void run(PackageJob job) { offline_package_task(std::move(job), env_); }
  void run() { run(job()); }

  fs::path downloads() const { return runtime_->layout.downloads; }
  fs::path pkg() const { return runtime_->layout.pkg; }
  // model("mon_o") is pkg/data/ocr-data/mon_o/rec.tvn, the place a commit gives the archive's
  // data/ocr-data/mon_o/rec.tvn.
  fs::path model(std::string_view folder) const { return pkg() / "data" / "ocr-data" / folder / "rec.tvn"; }

  std::optional<std::string> notice() {
    const auto guard = lock_offline_state(*runtime_);
    return runtime_->last_notice;
  }
  std::optional<DownloadProgress> progress() {
    const auto guard = lock_offline_state(*runtime_);
    return runtime_->progress;
  }
  // A job counts as over once the runtime has let go of its control. The progress record is no
  // sign of it, since a paused job ends and leaves its record in place.
  bool job_over() {
    const auto guard = lock_offline_state(*runtime_);
    return runtime_->control == nullptr;
  }
  std::vector<std::string> info() { return log_.lines(LogLevel::Info); }
  std::vector<std::string> warnings() { return log_.lines(LogLevel::Warn); }
  // Compares whole lines, prefix included, so a line that merely contains the text does not count.
  bool has_line(const std::vector<std::string>& lines, std::string_view line) {
    return std::ranges::find(lines, line) != lines.end();
  }

  // An earlier install of version, with a file the new package does not bring.
  void install_earlier(std::string_view version) {
    fs::create_directories(pkg() / "data" / "ocr-data" / "mon_i");
    std::ofstream(pkg() / "data" / "ocr-data" / "mon_i" / "old.tvn") << "old";
    // The manifest is changed in memory and on disk under one lock, so the job finds the same
    // earlier install in both. An empty version leaves a manifest that lists a model but names no
    // version.
    const auto guard = lock_offline_state(*runtime_);
    runtime_->manifest.version = std::string(version);
    runtime_->manifest.installed["ocr"]["mon_i"] = InstalledModel{"00", 3};
    // A failed assertion here leaves this helper only; the calling test runs on.
    ASSERT_TRUE(write_offline_manifest(runtime_->manifest, runtime_->layout.manifest));
  }
};

TEST_F(PackageTaskTest, APackageIsAskedForDownloadedUnpackedRecordedAndSwitchedOn) {
  {
    const auto guard = lock_offline_state(*runtime_);
    // A notice from before the job is put in so that the empty notice at the end proves a
    // successful job clears it, and not merely that none was set.
    runtime_->last_notice = "an earlier failure";
  }
  run(job({"mvf", "mn_cyrl"}));

  EXPECT_EQ(read_bytes(model("mon_o")), "cyrillic model v1");
  EXPECT_EQ(read_bytes(model("mon_i")), "traditional model v1");
  EXPECT_FALSE(fs::exists(pkg() / "README.txt"));
  // Success clears up all three leftovers: the partial archive, its record and the staging folder
  // the archive was unpacked into.
  EXPECT_FALSE(fs::exists(downloads() / "pkg.tar.gz.part"));
  EXPECT_FALSE(fs::exists(downloads() / "pkg.tar.gz.part.meta"));
  EXPECT_FALSE(fs::exists(runtime_->layout.root / "pkg.staging"));

  // The manifest records the digest of the whole archive for each model, not a digest of the model
  // file, so both entries carry the same one. The sizes are the models' own: "cyrillic model v1"
  // has 17 bytes, "traditional model v1" has 20.
  const std::string digest = testdata::sha256_of(archive());
  const OfflineManifest on_disk = load_offline_manifest(runtime_->layout.manifest);
  EXPECT_EQ(on_disk.version, "1.0");
  EXPECT_EQ(on_disk.langs, (std::vector<std::string>{"mvf", "mn_cyrl"}));
  ASSERT_TRUE(on_disk.installed.contains("ocr"));
  EXPECT_EQ(on_disk.installed.at("ocr").at("mon_o"), (InstalledModel{digest, 17}));
  EXPECT_EQ(on_disk.installed.at("ocr").at("mon_i"), (InstalledModel{digest, 20}));
  {
    const auto guard = lock_offline_state(*runtime_);
    // The runtime's manifest and the file must agree, or a later start would load something else
    // than the running service uses.
    EXPECT_EQ(runtime_->manifest, on_disk);
    EXPECT_TRUE(runtime_->enabled);
  }
  EXPECT_TRUE(current_settings(*store_)->offline_ai_enabled);
  EXPECT_FALSE(progress());
  EXPECT_FALSE(notice());
  EXPECT_TRUE(job_over());
  EXPECT_TRUE(has_line(info(), "离线 SDK：离线包安装完成"));

  const auto asked = requests_to("/api/v1/offline/package/url");
  // Asserted, not just expected, because the next line indexes into the list.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header("authorization"), "Bearer " + account().access_token);
  const auto fetched = requests_to("/files/");
  ASSERT_EQ(fetched.size(), 1u);
  // With no partial file on disk the whole archive is asked for. The account's token goes with the
  // request for the address but not with the request for the file.
  EXPECT_FALSE(fetched[0].header("range"));
  EXPECT_FALSE(fetched[0].header("authorization"));
}

// A name with a slash, a backslash or a colon, an empty one, and the two folder names "." and ".."
// give way to the fixed name. "...tar.gz" stays: it begins with dots but has no separator, so it
// is an ordinary file name.
TEST_F(PackageTaskTest, OnlyAPlainFileNameNamesThePartialFiles) {
  const struct {
    std::string_view given;
    std::string_view used;
  } cases[] = {
      {"pkg.tar.gz", "pkg.tar.gz"}, {"", "tavn-offline.tar.gz"},       {".", "tavn-offline.tar.gz"},
      {"..", "tavn-offline.tar.gz"}, {"..\\x.tar.gz", "tavn-offline.tar.gz"}, {"a/b.tar.gz", "tavn-offline.tar.gz"},
      {"c:x.tar.gz", "tavn-offline.tar.gz"}, {"...tar.gz", "...tar.gz"},
  };
  for (const auto& c : cases) EXPECT_EQ(package_file_name(c.given), c.used) << c.given;

  // The archive's server fails, so the partial files stay where the name put them.
  on_descriptor = [this](const LoopbackRequest&) { return LoopbackReply(200, descriptor("1.0", "..\\\\x.tar.gz")); };
  on_archive = [](const LoopbackRequest&) { return LoopbackReply(500, ""); };
  run();
  // The record is there although no archive byte came, so it is written before the body is
  // received. The second check looks one folder above downloads, where ..\x.tar.gz would land if
  // its backslash were taken as a separator.
  EXPECT_TRUE(fs::exists(downloads() / "tavn-offline.tar.gz.part.meta"));
  EXPECT_FALSE(fs::exists(downloads().parent_path() / "x.tar.gz.part.meta"));
  EXPECT_EQ(notice(), "下载失败（500）");
  EXPECT_TRUE(has_line(warnings(), "离线 SDK：下载失败（500）"));
  EXPECT_FALSE(progress());
  EXPECT_TRUE(job_over());
}

// Both rounds make two address requests and two downloads. With one refusal the order is address,
// 403, address, archive; with two it is address, 403, address, 403, and the job gives up. The
// counts are therefore the same and the outcome tells the rounds apart.
TEST_F(PackageTaskTest, ARefusedAddressIsAskedForOnceMore) {
  for (int refusals : {1, 2}) {
    SCOPED_TRACE(refusals);
    // The server keeps the requests of earlier rounds, so the counts are taken as differences.
    const std::size_t asked_before = requests_to("/api/v1/offline/package/url").size();
    const std::size_t fetched_before = requests_to("/files/").size();
    int refused = 0;
    // The handler refers to this round's locals, so it must be set anew in each round before
    // run().
    on_archive = [&](const LoopbackRequest& r) {
      if (refused < refusals) {
        ++refused;
        return LoopbackReply(403, "");
      }
      return testdata::range_reply(r, archive());
    };
    run();
    EXPECT_EQ(requests_to("/api/v1/offline/package/url").size() - asked_before, 2u);
    EXPECT_EQ(requests_to("/files/").size() - fetched_before, 2u);
    if (refusals == 1) {
      EXPECT_EQ(read_bytes(model("mon_i")), "traditional model v1");
      EXPECT_FALSE(notice());
    } else {
      // The first round has already installed the model, so its presence would say nothing here;
      // the notice is what shows the failure.
      EXPECT_EQ(notice(), "下载地址已过期");
    }
    EXPECT_TRUE(job_over());
  }
}

// The data folder is replaced when both versions are known and differ. If either is empty or they
// are equal, the new files are laid over the old ones and old.tvn survives.
TEST_F(PackageTaskTest, OnlyTwoDifferentVersionsReplaceTheDataFolder) {
  const struct {
    std::string_view installed;
    std::string_view offered;
    bool replaced;
  } cases[] = {{"", "2.0", false}, {"1.0", "", false}, {"1.0", "1.0", false}, {"1.0", "2.0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " -> " + std::string(c.offered));
    // Puts back what the round before changed: its job recorded the offered version in the
    // manifest, and old.tvn must be there for the check below to mean something.
    install_earlier(c.installed);
    on_descriptor = [&](const LoopbackRequest&) { return LoopbackReply(200, descriptor(c.offered)); };
    const std::size_t lines_before = info().size();
    run();
    EXPECT_EQ(read_bytes(model("mon_i")), "traditional model v1");
    EXPECT_EQ(fs::exists(pkg() / "data" / "ocr-data" / "mon_i" / "old.tvn"), !c.replaced);
    const std::vector<std::string> lines = info();
    // The log grows over the rounds, so the search starts at the first line of this one; otherwise
    // an announcement from an earlier round would count.
    const bool announced = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(lines_before), lines.end(),
                                       [](const std::string& l) { return l.find("整个数据目录将被替换") != std::string::npos; });
    EXPECT_EQ(announced, c.replaced);
  }
}

TEST_F(PackageTaskTest, AFailedUnpackLeavesTheInstalledPackageAndKeepsTheDownload) {
  install_earlier("1.0");
  const OfflineManifest before = load_offline_manifest(runtime_->layout.manifest);
  std::string cut = testdata::model_archive("v2");
  // The trailer is eight bytes, the CRC-32 and then the length, so the fifth byte from the end is
  // the last of the CRC. The compressed data before it is intact, which means the mismatch shows
  // only after the whole archive has been unpacked into staging.
  cut[cut.size() - 5] ^= 0x55;  // the gzip trailer's check no longer matches
  set_archive(cut);
  // Going from 1.0 to 2.0 would replace the data folder. That old.tvn is still there shows the old
  // data is not removed until the unpack has succeeded.
  on_descriptor = [this](const LoopbackRequest&) { return LoopbackReply(200, descriptor("2.0")); };
  run();
  // Checked first because the next line dereferences it.
  ASSERT_TRUE(notice());
  EXPECT_TRUE(notice()->starts_with("解包失败：")) << *notice();
  EXPECT_TRUE(fs::exists(pkg() / "data" / "ocr-data" / "mon_i" / "old.tvn"));
  EXPECT_FALSE(fs::exists(model("mon_i")));
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest), before);
  EXPECT_TRUE(fs::exists(downloads() / "pkg.tar.gz.part"));
  EXPECT_TRUE(fs::exists(downloads() / "pkg.tar.gz.part.meta"));
  EXPECT_FALSE(current_settings(*store_)->offline_ai_enabled);
}

// The archive unpacks without error but brings nothing under data. Unlike after a failed unpack,
// the partial file and its record are removed, so the next job starts a fresh download, and the
// manifest stays at its defaults.
TEST_F(PackageTaskTest, AnArchiveWithoutModelsFailsAndDropsTheDownload) {
  set_archive(testdata::tar_gz({testdata::tar_file("README.txt", "nothing here")}));
  run();
  EXPECT_EQ(notice(), "离线包里没有模型数据");
  EXPECT_FALSE(fs::exists(downloads() / "pkg.tar.gz.part"));
  EXPECT_FALSE(fs::exists(downloads() / "pkg.tar.gz.part.meta"));
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest), OfflineManifest{});
}

TEST_F(PackageTaskTest, AJobWithoutItsControlEndsAtOnce) {
  // job() also places the job's control in the runtime, so the control has to be dropped after
  // this call and before run().
  PackageJob started = job();
  {
    const auto guard = lock_offline_state(*runtime_);
    runtime_->control.reset();
  }
  run(std::move(started));
  EXPECT_EQ(notice(), "下载任务状态丢失");
  EXPECT_FALSE(progress());
  // The job looks for its control before it asks for the address, so the server hears nothing.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(PackageTaskTest, APausedJobKeepsItsFilesAndAPausedRecord) {
  // A megabyte that does not compress, sent slowly enough for a rate to be measured first.
  std::string noise(1 << 20, '\0');
  std::uint32_t x = 12345;
  // A fixed generator with unsigned wrap-around gives the same bytes on each run. The top byte is
  // taken because the low bits of such a generator repeat after short periods.
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  set_archive(testdata::tar_gz({testdata::tar_file("data/ocr-data/mon_i/rec.tvn", noise)}));
  on_archive = [this](const LoopbackRequest& r) {
    LoopbackReply reply = testdata::range_reply(r, archive());
    // A megabyte in pieces of 8192 bytes is 128 pieces; with 20 ms between them the download lasts
    // about two and a half seconds, time enough to see a rate and then pause.
    reply.piece_size = 8192;
    reply.piece_pause = std::chrono::milliseconds(20);
    return reply;
  };
  PackageJob paused = job();
  // The thread needs its own reference: the runtime drops its control when the job ends, and that
  // may happen before the thread sets the flag.
  std::shared_ptr<DownloadControl> pausing = runtime_->control;
  std::uint64_t rate_seen = 0;
  std::thread pauser([&] {
    // The deadline keeps the thread from looping for good if no rate is ever shown. It then still
    // sets the flag and ends, and the check on rate_seen reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        const auto guard = lock_offline_state(*runtime_);
        // Waits until both the remaining time and the rate are above zero, so the zeros found
        // after the pause prove that the pause reset them.
        if (runtime_->progress && runtime_->progress->eta_secs > 0) rate_seen = runtime_->progress->bytes_per_sec;
      }
      if (rate_seen > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pausing->pause.store(true);
  });
  run(std::move(paused));
  // Joined before the first assertion: rate_seen is written by the other thread, and leaving the
  // test with a joinable thread would end the process.
  pauser.join();
  ASSERT_GT(rate_seen, 0u);
  const std::optional<DownloadProgress> left = progress();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->phase, "paused");
  EXPECT_TRUE(left->paused);
  EXPECT_EQ(left->bytes_per_sec, 0u);
  EXPECT_EQ(left->eta_secs, 0u);
  EXPECT_EQ(left->file_name, "pkg.tar.gz");
  EXPECT_EQ(left->total, archive().size());
  EXPECT_TRUE(fs::exists(downloads() / "pkg.tar.gz.part.meta"));
  // Paused is an end for the job: its control is gone while the record stays to describe what can
  // be resumed.
  EXPECT_TRUE(job_over());
  EXPECT_FALSE(notice());
  EXPECT_TRUE(has_line(info(), "离线 SDK：下载已暂停"));

  // Cancelled while the rest comes: the record and the files go.
  PackageJob cancelled = job();
  std::shared_ptr<DownloadControl> control = runtime_->control;
  on_archive = [this, control](const LoopbackRequest& r) {
    // Set once the request has arrived and before the reply goes out, so the cancel falls while
    // the body is being received.
    control->cancel.store(true);
    LoopbackReply reply = testdata::range_reply(r, archive());
    // With 64 bytes every 20 ms, even 100 kB would take half a minute, so a job that looked at the
    // flag only after the body would show up as a very slow test.
    reply.piece_size = 64;
    reply.piece_pause = std::chrono::milliseconds(20);
    return reply;
  };
  run(std::move(cancelled));
  EXPECT_FALSE(progress());
  EXPECT_FALSE(fs::exists(downloads() / "pkg.tar.gz.part.meta"));
  EXPECT_TRUE(has_line(info(), "离线 SDK：下载已取消"));
  EXPECT_FALSE(notice());
}

TEST_F(PackageTaskTest, ASignInAsAnotherEndsTheJobWithoutAReport) {
  // Before the job began: nothing asked for, and its end is not the new account's to hear of.
  PackageJob early = job();
  // The job was made for the account signed in before, so it must be taken first and the other
  // account signed in after.
  sign_in(8);
  run(std::move(early));
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(info().empty());
  EXPECT_TRUE(job_over());
  EXPECT_FALSE(progress());

  // While the archive comes: nothing reported, nothing installed, and the job is over so that the
  // next download may start.
  const std::size_t lines = info().size() + warnings().size();
  PackageJob during = job();
  on_archive = [this](const LoopbackRequest& r) {
    // The account changes between the request and the reply, and the archive then arrives whole.
    // What stops the install is the change of account, not a failed download.
    sign_in(9);
    return testdata::range_reply(r, archive());
  };
  run(std::move(during));
  EXPECT_FALSE(fs::exists(model("mon_i")));
  EXPECT_FALSE(notice());
  // Compared over both log levels, since a report could be an info line or a warning.
  EXPECT_EQ(info().size() + warnings().size(), lines);
  EXPECT_TRUE(job_over());
  EXPECT_FALSE(progress());
}

// What a killed process leaves, a true prefix and its record, is resumed and installed.
TEST_F(PackageTaskTest, ADownloadLeftByAKilledProcessIsResumedAndInstalled) {
  const std::string bytes = archive();
  const std::string digest = testdata::sha256_of(bytes);
  fs::create_directories(downloads());
  std::ofstream(downloads() / "pkg.tar.gz.part", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // The record has an address other than the one now offered but the same digest and size, so
  // resuming must not depend on the address.
  std::ofstream(downloads() / "pkg.tar.gz.part.meta", std::ios::binary)
      << part_meta_text(PartMeta{server_.base_url() + "/files/old-address", digest, bytes.size()});
  // The same digest in capitals is the same archive.
  on_descriptor = [&](const LoopbackRequest&) {
    std::string text = descriptor();
    const std::size_t at = text.find(digest);
    // Only the letters a to f change; the digits stay as they are.
    for (std::size_t i = at; i < at + digest.size(); ++i) text[i] = static_cast<char>(std::toupper(text[i]));
    return LoopbackReply(200, text);
  };
  run();
  const auto fetched = requests_to("/files/");
  ASSERT_EQ(fetched.size(), 1u);
  // The first half is on disk, so the request starts at the byte after it. For an archive of 301
  // bytes the file would hold bytes 0 to 149 and the header would read "bytes=150-".
  EXPECT_EQ(fetched[0].header("range"), "bytes=" + std::to_string(bytes.size() / 2) + "-");
  EXPECT_EQ(read_bytes(model("mon_i")), "traditional model v1");
  EXPECT_FALSE(notice());
  // The manifest has the digest as sha256_of writes it, not in the capitals the descriptor sent.
  EXPECT_EQ(load_offline_manifest(runtime_->layout.manifest).installed.at("ocr").at("mon_i").sha256, digest);
}

TEST_F(PackageTaskTest, TheDownloadRecordShowsThePartSoFarOnceTheSizeIsKnown) {
  // Neither the file nor, at this point, the downloads folder need exist; the size is then 0. The
  // function is given the archive's name and adds ".part" itself.
  EXPECT_EQ(partial_download_size(downloads(), "none.tar.gz"), 0u);
  fs::create_directories(downloads());
  std::ofstream(downloads() / "a.tar.gz.part") << std::string(321, 'x');
  EXPECT_EQ(partial_download_size(downloads(), "a.tar.gz"), 321u);

  std::vector<DownloadProgress> seen;
  on_archive = [&](const LoopbackRequest& r) {
    // Taken inside the handler, that is, before any archive byte has been sent: the record already
    // has its phase, name and full size, from the descriptor alone. The job must not hold the
    // state lock during the request, or progress() would wait here.
    seen.push_back(*progress());
    return testdata::range_reply(r, archive());
  };
  run();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].phase, "downloading");
  EXPECT_EQ(seen[0].total, archive().size());
  EXPECT_EQ(seen[0].file_name, "pkg.tar.gz");
}

}  // namespace
}  // namespace tavn
