// SPDX-License-Identifier: Apache-2.0
// The installer package's fetch against a loopback HTTPS server: what the release record must
// hold, when a package on disk is reused, how a fetch is resumed, checked and put into place, and
// that two fetches of one release at once download it once.
#include "install/update_package.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "../../service/tests/dirs/scoped_env.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"
#include "install/release_checks.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "offline/download_error.h"
#include "offline/part_meta.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackHttpServer;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// A fixed pattern whose repeat is broken up: i * 37 alone would start over every 256 bytes, and i
// / 199 shifts it. Byte 0 is 0, byte 1 is 37, byte 7 is 259 & 0xFF = 3, and byte 256 is 1 where
// the first term alone gives 0 again. A resumed piece joined at the wrong offset therefore shows
// up in a comparison of the bytes.
std::string package_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + i / 199) & 0xFF);
  return bytes;
}

// Lower-case hex, 64 digits: the spelling that package() puts in the file name. The cast only
// changes how the bytes are viewed; nothing is copied.
std::string digest_of(std::string_view bytes) {
  return hex_lower(sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

// toupper is undefined for a negative value other than EOF, so each char goes through unsigned
// char first.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// These constants are initialised from top to bottom within this file. kDigest and kFlipped read
// kPackage, so it has to stay above them.
const std::string kPackage = package_bytes(6000);
const std::string kDigest = digest_of(kPackage);
// As long as the package, one bit off.
const std::string kFlipped = [] {
  // Byte 0 goes from 0 to 1 and the length stays 6000, so a length check cannot tell this from the
  // package; the digest can.
  std::string bytes = kPackage;
  bytes[0] ^= 1;
  return bytes;
}();

// One CA and server certificate for the whole program: making keys takes a while.
const testdata::TestCertificate& certificate() {
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// A file that cannot be opened reads as an empty string, not as an error. Where an empty result
// would mean something, a test has to check for the file itself.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Makes the missing parent folders and replaces what the file held. The stream is a temporary,
// closed at the end of the statement, so the bytes are written out before the caller goes on.
// Opening follows a link, so a test that plants one writes the target first.
void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Serves the package with range support unless a test scripts otherwise.
class UpdatePackage : public testdata::TempDirTest {
 protected:
  using Script = std::function<LoopbackReply(const LoopbackRequest&)>;

  // Ends the previous server, if there is one, and starts another, so requests() counts from zero
  // again. A test with several cases calls this in each of them to get a count per case.
  LoopbackHttpServer& serve(Script script = [](const LoopbackRequest& r) { return testdata::range_reply(r, kPackage); }) {
    server_.emplace(std::move(script), testdata::LoopbackTls{certificate().cert_pem, certificate().key_pem});
    return *server_;
  }

  // A record that passes the checks; tests spoil a copy of it. The address comes from the running
  // server, so serve() has to come first, and a record made before a later serve() still names the
  // earlier server.
  ReleaseInfo release(std::string path = "/releases/TavnType-2.3.1.msi") const {
    ReleaseInfo info;
    info.version_code = 10200;
    info.version_name = "2.3.1";
    info.download_url = server_->base_url() + path;
    info.sha256 = kDigest;
    info.size = kPackage.size();
    return info;
  }

  // Starts from the options the program itself uses, so their limits and headers are under test
  // too, and adds the test's CA, without which the loopback certificate would not verify.
  static HttpClientOptions agent() {
    HttpClientOptions options = update_package_client_options();
    options.extra_roots = {certificate().ca_pem};
    return options;
  }

  Result<fs::path> download(const ReleaseInfo& info) const { return download_update_package(info, folder(), agent()); }

  // Two levels below the temporary folder, neither of them made here. A test can then tell from a
  // missing "data" that a refused fetch created nothing, or put a file or a link where a folder
  // should go.
  fs::path folder() const { return dir_ / "data" / "update"; }
  // The name carries the version and the expected digest, so a release with another digest has
  // another path even under the same version. The default extension fits release()'s default
  // address.
  fs::path package(std::string_view extension = "msi") const {
    return folder() / ("TavnType-2.3.1-" + kDigest + "." + std::string(extension));
  }
  std::size_t requests() const { return server_->requests().size(); }

  // Empty until serve() runs; release() and requests() reach through it without a check.
  std::optional<LoopbackHttpServer> server_;
};

// The query and the fragment are cut off before the extension is looked for: "setup.Exe#notes.msi"
// is an exe, and "get?file=setup.exe" has no extension at all. The last dot decides, so
// "setup.msi.zip" is a zip, and "setupmsi" or a bare "msi" without a dot gives nothing.
TEST(InstallerExtension, TakenFromTheAddressBeforeItsQueryInAnyCase) {
  const struct {
    const char* url;
    std::optional<std::string_view> extension;
  } cases[] = {
      {"https://h/r/TavnType.MSI?token=AbC#top", "msi"},
      {"https://h/r/setup.exe", "exe"},
      {"https://h/r/setup.Exe#notes.msi", "exe"},
      {"https://h/r/setup", std::nullopt},
      {"https://h/r/setup.zip", std::nullopt},
      {"https://h/r/get?file=setup.exe", std::nullopt},
      {"https://h/r/get#setup.msi", std::nullopt},
      {"https://h/r/setup.msi.zip", std::nullopt},
      {"https://h/r/setupmsi", std::nullopt},
      {"msi", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(installer_extension(c.url), c.extension);
  }
}

// The name becomes part of a file name, so slashes, spaces and bytes beyond ASCII are refused, as
// are an empty name, ".." and a start with a dot, hyphen or underscore. A dot at the end is
// accepted: "2.3." is followed by "-" and the digest, so it never ends the file name.
TEST(PackageVersionName, OnlyNamesThatStandInAFileNameAsTheyAre) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"2.3.1", true},    {"2_3-rc.1", true}, {"2.3.", true},  {"Beta2", true}, {"", false},
      {".2", false},      {"-2", false},      {"_2", false},   {"2..3", false}, {"2 3", false},
      {"2/3", false},     {"2\\3", false},    {"2.3\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(package_version_name_valid(c.name), c.valid);
  }
}

// Each case spoils a good record. The last two spoil several fields at once to pin the order of
// the checks: the record's completeness, then the address, then the version name.
TEST_F(UpdatePackage, ARecordThatFailsACheckIsRefusedBeforeAnyFileOrRequest) {
  serve();
  const std::string base = server_->base_url();
  const struct {
    const char* name;
    std::function<void(ReleaseInfo&)> change;
    std::string_view text;
  } cases[] = {
      {"no version code", [](ReleaseInfo& r) { r.version_code = 0; }, kIncompleteReleaseText},
      {"plain http", [&](ReleaseInfo& r) { r.download_url = "http" + base.substr(5) + "/TavnType.msi"; },
       kIncompleteReleaseText},
      {"seven bytes", [](ReleaseInfo& r) { r.download_url = "https:/"; }, kIncompleteReleaseText},
      {"63 hex digits", [](ReleaseInfo& r) { r.sha256.pop_back(); }, kIncompleteReleaseText},
      {"65 hex digits", [](ReleaseInfo& r) { r.sha256 += "a"; }, kIncompleteReleaseText},
      {"a letter beyond f", [](ReleaseInfo& r) { r.sha256[10] = 'g'; }, kIncompleteReleaseText},
      {"no extension", [&](ReleaseInfo& r) { r.download_url = base + "/releases/latest"; }, kNotAnInstallerUrlText},
      {"a zip", [&](ReleaseInfo& r) { r.download_url = base + "/TavnType.zip"; }, kNotAnInstallerUrlText},
      {"exe only in the query", [&](ReleaseInfo& r) { r.download_url = base + "/get?file=TavnType.exe"; },
       kNotAnInstallerUrlText},
      {"exactly https://", [](ReleaseInfo& r) { r.download_url = "https://"; }, kNotAnInstallerUrlText},
      {"empty version name", [](ReleaseInfo& r) { r.version_name = ""; }, kBadVersionNameText},
      {"leading dot", [](ReleaseInfo& r) { r.version_name = ".2"; }, kBadVersionNameText},
      {"leading hyphen", [](ReleaseInfo& r) { r.version_name = "-2"; }, kBadVersionNameText},
      {"two dots", [](ReleaseInfo& r) { r.version_name = "2..3"; }, kBadVersionNameText},
      {"a space", [](ReleaseInfo& r) { r.version_name = "2 3"; }, kBadVersionNameText},
      {"a slash", [](ReleaseInfo& r) { r.version_name = "2/3"; }, kBadVersionNameText},
      {"the record is checked first", [](ReleaseInfo& r) {
         // All three fields are wrong here, and the text for the incomplete record is the one that
         // comes back.
         r.sha256.clear();
         r.version_name = "";
         r.download_url += ".zip";
       }, kIncompleteReleaseText},
      {"then the address", [](ReleaseInfo& r) {
         // The digest is left intact this time, so the address is reported although the version
         // name is wrong as well.
         r.version_name = "";
         r.download_url += ".zip";
       }, kNotAnInstallerUrlText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseInfo info = release();
    c.change(info);
    const auto result = download(info);
    ASSERT_FALSE(result) << *result;
    EXPECT_EQ(result.error(), c.text);
    // Not even the parent of the update folder may have been made, so the refusal comes before the
    // lock file too.
    EXPECT_FALSE(fs::exists(dir_ / "data"));
  }
  // One server lives through the whole loop, so this zero covers all the cases together.
  EXPECT_EQ(requests(), 0u);
}

// Case and query reach the server unchanged, since a token in them may depend on it; the fragment
// is not sent, as usual in HTTP. The file's extension is put in lower case: ".MSI" in the address
// gives ".msi" on disk.
TEST_F(UpdatePackage, TheAddressIsFetchedAsReceivedAndItsExtensionNamesThePackage) {
  const struct {
    const char* path;
    const char* sent;
    const char* extension;
  } cases[] = {
      {"/releases/TavnType-2.3.1.MSI?Token=AbC#notes", "/releases/TavnType-2.3.1.MSI?Token=AbC", "msi"},
      {"/releases/Setup.exe", "/releases/Setup.exe", "exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    serve();
    const auto result = download(release(c.path));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, package(c.extension));
    EXPECT_EQ(read_bytes(*result), kPackage);
    const auto sent = server_->requests();
    // Must stop the test when it fails: the next check reads sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, c.sent);
    const std::string name = result->filename().string();
    // After a fetch that succeeded, neither the partial file nor its record is left for a later
    // call to resume from.
    EXPECT_FALSE(fs::exists(folder() / (name + ".part")));
    EXPECT_FALSE(fs::exists(folder() / (name + ".part.meta")));
    // The lock file does stay behind, readable and writable by its owner alone (mode 0600).
    EXPECT_TRUE(fs::is_regular_file(folder() / "download.lock"));
    EXPECT_EQ(fs::status(folder() / "download.lock").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
}

// The second call makes no request, which shows that the digest is brought to one case both for
// the file name and for the comparison with the file's own digest.
TEST_F(UpdatePackage, ADigestInCapitalsNamesTheFileInLowerCaseAndStillMatches) {
  serve();
  ReleaseInfo info = release();
  info.sha256 = upper(kDigest);
  const auto first = download(info);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, package());
  const auto again = download(info);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, package());
  EXPECT_EQ(requests(), 1u);
}

// A size of 0 in the record means that no length was given, and the digest alone decides. With a
// length of 6000, a file of 100 bytes is fetched again, and so is kFlipped, which has the right
// length but another digest.
TEST_F(UpdatePackage, APackageOnDiskIsReusedOnlyWhenItsLengthAndDigestAreRight) {
  const struct {
    const char* name;
    std::string present;
    std::uint64_t size;
    std::size_t requests;
  } cases[] = {
      {"the package, length given", kPackage, kPackage.size(), 0},
      {"the package, no length given", kPackage, 0, 0},
      {"another length", kPackage.substr(0, 100), kPackage.size(), 1},
      {"the right length, other bytes", kFlipped, kPackage.size(), 1},
      {"other bytes, no length given", "stale", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    serve();
    // Also overwrites the package that the case before left at the same path.
    write_bytes(package(), c.present);
    ReleaseInfo info = release();
    info.size = c.size;
    const auto result = download(info);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, package());
    EXPECT_EQ(read_bytes(package()), kPackage);
    EXPECT_EQ(requests(), c.requests);
  }
}

// The server sends the whole package, but the record asks for the digest of other bytes. The count
// of one request shows that a mismatch is not followed by another try within the call.
TEST_F(UpdatePackage, AWrongDigestFromTheServerGivesTheDownloadsTextAndNoPackage) {
  serve();
  ReleaseInfo info = release();
  info.sha256 = digest_of("another build");
  const auto result = download(info);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), download_error_text(DownloadError::of(DownloadError::Kind::ChecksumMismatch)));
  EXPECT_FALSE(fs::exists(folder() / ("TavnType-2.3.1-" + info.sha256 + ".msi")));
  EXPECT_EQ(requests(), 1u);
}

TEST_F(UpdatePackage, AFetchCutShortIsResumedFromItsPartFileByTheNextCall) {
  std::atomic<int> seen{0};
  serve([&](const LoopbackRequest& r) {
    // The first request gets a reply that breaks off after 2500 of the 6000 bytes; later ones get
    // what their Range header asks for. The counter is atomic because the server answers outside
    // the test's own thread.
    if (seen++ > 0) return testdata::range_reply(r, kPackage);
    LoopbackReply cut(200, kPackage);
    cut.cut_after = 2500;
    return cut;
  });
  const auto first = download(release());
  ASSERT_FALSE(first);
  // The prefix says that the network was interrupted. A failed fetch reports this to the caller
  // and keeps the .part file.
  EXPECT_TRUE(first.error().starts_with("网络中断：")) << first.error();
  const fs::path part = folder() / (package().filename().string() + ".part");
  ASSERT_TRUE(fs::exists(part));
  // Measured, not assumed to be 2500: how much of the cut reply reached the file depends on how
  // the connection ended. It must be more than 0, or there would be nothing to resume.
  const std::uintmax_t kept = fs::file_size(part);
  EXPECT_GT(kept, 0u);

  const auto second = download(release());
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(read_bytes(*second), kPackage);
  const auto sent = server_->requests();
  ASSERT_EQ(sent.size(), 2u);
  // The range starts at the first missing byte: had 2500 bytes been kept, the header would be
  // "bytes=2500-".
  EXPECT_EQ(sent[1].header("range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_FALSE(fs::exists(part));
}

TEST_F(UpdatePackage, TwoCallsAtOnceDownloadOnceAndAgreeOnThePath) {
  std::atomic<bool> asked{false};
  serve([&](const LoopbackRequest&) {
    asked = true;
    // Six pieces of 1000 bytes with 40 ms between them keep the first transfer going for about a
    // fifth of a second, time enough for the second call to arrive during it.
    return LoopbackReply::slow_reply(kPackage, 1000, std::chrono::milliseconds(40));
  });
  std::optional<Result<fs::path>> first;
  std::optional<Result<fs::path>> second;
  std::atomic<bool> one_done{false};
  std::thread one([&] {
    first = download(release());
    one_done = true;
  });
  // The second call starts while the first one's body is still coming.
  while (!asked && !one_done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::thread two([&] { second = download(release()); });
  // Both threads are joined before the first ASSERT. A failing ASSERT returns from the test, and
  // destroying a thread that is still joinable ends the whole program.
  one.join();
  two.join();
  ASSERT_TRUE(*first) << first->error();
  ASSERT_TRUE(*second) << second->error();
  EXPECT_EQ(**first, package());
  EXPECT_EQ(**second, package());
  EXPECT_EQ(requests(), 1u);
}

TEST_F(UpdatePackage, ALinkAtThePackagePathIsNeitherReusedNorWrittenThrough) {
  // The first target holds exactly the right bytes, so reading through the link would find a
  // matching length and digest. The package has to be fetched even then.
  for (const std::string& target_bytes : {kPackage, std::string("someone else's file")}) {
    SCOPED_TRACE(target_bytes.size());
    serve();
    const fs::path target = dir_ / "elsewhere" / "file";
    write_bytes(target, target_bytes);
    fs::create_directories(folder());
    // Takes away the entry itself, never a link's target: nothing in the first round, the regular
    // file from the fetch in the second. create_symlink fails on a name that is taken.
    fs::remove(package());
    fs::create_symlink(target, package());
    const auto result = download(release());
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(requests(), 1u);
    // symlink_status looks at the entry without following it; status would report a regular file
    // for the link as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(package())));
    EXPECT_EQ(read_bytes(package()), kPackage);
    EXPECT_EQ(read_bytes(target), target_bytes);
  }
}

// A link put at the lock file's name is refused, and one at the partial file's or its record's name
// is replaced: none of them is opened, made, truncated or appended to through the link. The .part
// rows come with a record that allows a resume, so the .part's length would be read.
TEST_F(UpdatePackage, LinksAtTheLockAndThePartialFilesAreNeverFollowed) {
  const struct {
    const char* name;
    const char* link;  // after "<package name>", or "download.lock"
    bool target_exists;
    // With a value, the call fails with this errno's text before it sends a request. ELOOP is what
    // open gives for a link at the last name when it is told not to follow one.
    std::optional<int> error;
    std::size_t requests;
  } cases[] = {
      {"the lock to a file elsewhere", "download.lock", true, ELOOP, 0},
      {"the lock to nowhere", "download.lock", false, ELOOP, 0},
      {"the part to a file elsewhere", ".part", true, std::nullopt, 1},
      {"the part to nowhere", ".part", false, std::nullopt, 1},
      {"the record to a file elsewhere", ".part.meta", true, std::nullopt, 1},
  };
  const std::string outside_bytes = "someone else's file";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty folders. remove_all deletes a link as a link and does not go
    // into what it points to.
    fs::remove_all(dir_ / "data");
    fs::remove_all(dir_ / "elsewhere");
    serve();
    const ReleaseInfo info = release();
    const std::string name = package().filename().string();
    // Address, digest and size equal those of the record being fetched. A difference would drop
    // the resume, and the .part's length might never be looked at.
    const std::string meta = part_meta_text(PartMeta{info.download_url, kDigest, info.size});
    write_bytes(folder() / (name + ".part.meta"), meta);
    const fs::path target = dir_ / "elsewhere" / "file";
    fs::create_directories(target.parent_path());
    if (c.target_exists) {
      write_bytes(target, outside_bytes);
      // Mode 0640, unlike the 0600 of the lock file, so a change of permissions made through a
      // link would show afterwards.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    // The view makes this a comparison of text, not of pointers. The lock has a fixed name of its
    // own; the other links take the package's full name with the suffix added.
    const fs::path link = folder() / (std::string_view(c.link) == "download.lock" ? std::string(c.link) : name + c.link);
    // Needed for the ".part.meta" row, where the record just written sits at the link's name.
    fs::remove(link);
    fs::create_symlink(target, link);

    const auto result = download(info);
    if (c.error) {
      ASSERT_FALSE(result) << *result;
      EXPECT_EQ(result.error(), os_text(*c.error));
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(read_bytes(*result), kPackage);
    }
    EXPECT_EQ(requests(), c.requests);
    // For the links to nowhere this checks that the target is still missing, and so was not
    // created through the link.
    ASSERT_EQ(fs::exists(target), c.target_exists);
    if (c.target_exists) {
      EXPECT_EQ(read_bytes(target), outside_bytes);
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
  }
}

// A link put at the .part's name while its reply is on the way, after the kept length was taken:
// a resumed reply is refused rather than appended through it, a whole one replaces it. Either way
// the file it names is left as it was, and the next call downloads the package.
TEST_F(UpdatePackage, ALinkPutAtThePartDuringTheTransferIsNotWrittenThrough) {
  const struct {
    const char* name;
    std::size_t kept;  // bytes of the package already in the .part; 0: none, a whole reply
    bool first_succeeds;
  } cases[] = {
      {"a resumed reply", 2000, false},
      {"a whole reply", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    fs::remove_all(dir_ / "elsewhere");
    const fs::path target = dir_ / "elsewhere" / "file";
    // The target gets the length the .part had: 2000 bytes for the resumed case, none for the
    // whole one. A check that compared only lengths through the link would find nothing odd.
    const std::string outside_bytes(c.kept, 'o');
    write_bytes(target, outside_bytes);
    const fs::path part = folder() / (package().filename().string() + ".part");
    std::atomic<bool> planted{false};
    serve([&](const LoopbackRequest& r) {
      // The handler runs when the request has arrived and before its reply goes out, which is the
      // moment under test. exchange lets the first request alone plant the link, so the second
      // call meets what the first one left.
      if (!planted.exchange(true)) {
        fs::remove(part);
        fs::create_symlink(target, part);
      }
      return testdata::range_reply(r, kPackage);
    });
    const ReleaseInfo info = release();
    // With 2000 bytes and a matching record in place, the fetch asks for the rest; with neither,
    // it asks for the whole package.
    if (c.kept != 0) {
      write_bytes(part, kPackage.substr(0, c.kept));
      write_bytes(folder() / (package().filename().string() + ".part.meta"),
                  part_meta_text(PartMeta{info.download_url, kDigest, info.size}));
    }
    const auto first = download(info);
    EXPECT_EQ(first.has_value(), c.first_succeeds) << (first ? first->string() : first.error());
    EXPECT_EQ(read_bytes(target), outside_bytes);
    // Has to succeed whatever the first call left behind: a refused resume in one case, a finished
    // package in the other.
    const auto second = download(info);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(read_bytes(*second), kPackage);
    EXPECT_EQ(read_bytes(target), outside_bytes);
  }
}

// The package transfer's stall limit, shortened for the test: a body that stops ends the transfer
// once the limit has passed without a byte, keeping what came for a resume; one that keeps coming,
// however slowly, is read to its end.
TEST_F(UpdatePackage, OnlyATransferThatBringsNothingForTheStallLimitIsEnded) {
  using std::chrono::milliseconds;
  // With the limit at one second, 2000 bytes and then a ten-second pause must end well before the
  // pause does, hence the bound of three seconds. Six pieces half a second apart take about 2.5
  // seconds, longer than the limit in total, yet must finish: the limit counts from the last byte,
  // not from the start.
  const struct {
    const char* name;
    std::size_t piece;
    milliseconds between;
    bool done;
    milliseconds within;
  } cases[] = {
      {"stops after a quick start", 2000, milliseconds(10'000), false, milliseconds(3'000)},
      {"a piece every half second", 1000, milliseconds(500), true, milliseconds(6'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    serve([&](const LoopbackRequest&) { return LoopbackReply::slow_reply(kPackage, c.piece, c.between); });
    HttpClientOptions options = agent();
    options.body_stall_limit = std::chrono::seconds(1);
    const auto start = std::chrono::steady_clock::now();
    const auto result = download_update_package(release(), folder(), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, c.within);
    ASSERT_EQ(result.has_value(), c.done) << (result ? result->string() : result.error());
    if (c.done) {
      EXPECT_EQ(read_bytes(*result), kPackage);
    } else {
      // Everything that came before the stall is in the .part, ready to be resumed.
      EXPECT_EQ(fs::file_size(folder() / (package().filename().string() + ".part")), c.piece);
    }
  }
}

// File-system failures reach the caller as the system's own text, with nothing before it.
TEST_F(UpdatePackage, FileSystemFailuresGiveTheSystemsText) {
  // mkdir gives ENOTDIR below a regular file, and EEXIST for a name taken by a link to nowhere. A
  // folder cannot be opened for writing, hence EISDIR for the lock. In the last row the folder is
  // in the way only when the finished file is moved into place, so that failure comes after one
  // request.
  const struct {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& package)> arrange;
    int error;
    std::size_t requests;
  } cases[] = {
      {"the update folder under a file", [](const fs::path& folder, const fs::path&) { write_bytes(folder.parent_path(), "x"); },
       ENOTDIR, 0},
      {"the update folder a link to nowhere",
       [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder.parent_path());
         fs::create_symlink(folder.parent_path() / "gone", folder);
       },
       EEXIST, 0},
      {"a folder where the lock file goes",
       [](const fs::path& folder, const fs::path&) { fs::create_directories(folder / "download.lock"); }, EISDIR, 0},
      {"a folder at the package path",
       [](const fs::path&, const fs::path& package) { fs::create_directories(package / "inside"); }, EISDIR, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    serve();
    c.arrange(folder(), package());
    const auto result = download(release());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), os_text(c.error));
    EXPECT_EQ(requests(), c.requests);
  }
}

// Asking for the folder's name must not create it, nor the data root above it.
TEST_F(UpdatePackage, TheUpdateFolderIsNamedUnderTheDataRootButNotMade) {
  const fs::path root = dir_ / "root";
  const testdata::ScopedEnv data("TAVN_DATA_DIR", root.c_str());
  EXPECT_EQ(update_dir(), root / "update");
  EXPECT_FALSE(fs::exists(root));
}

TEST_F(UpdatePackage, TheRealClientTrustsTheEnvironmentsAuthorityAndSendsTheWindowsAgent) {
  const fs::path ca = dir_ / "ca.pem";
  write_bytes(ca, certificate().ca_pem);
  // A named object, not a temporary, so it lives until the test ends and covers the fetch below.
  const testdata::ScopedEnv roots("TAVN_EXTRA_CA_FILE", ca.c_str());
  serve();
  // No options are passed, so this takes the defaults the program uses, and the CA can come only
  // from the environment.
  const auto result = download_update_package(release(), folder());
  ASSERT_TRUE(result) << result.error();
  const auto sent = server_->requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("user-agent"), "TavnType-Windows/1.1.99");

  // Connecting is given eight seconds and a silent body an hour. No limit is set on the call as a
  // whole, so a long download over a slow line is not cut off while bytes keep coming.
  const HttpClientOptions options = update_package_client_options();
  EXPECT_EQ(options.connect_limit, std::chrono::seconds(8));
  EXPECT_EQ(options.body_stall_limit, std::chrono::seconds(3'600));
  EXPECT_FALSE(options.whole_call_limit);
}

}  // namespace
}  // namespace tavn::updater
