// SPDX-License-Identifier: Apache-2.0
#include "install/checked_package.h"
#include "install/verified_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "ime_core/base/bytes.h"
#include "install/package_signature.h"
#include "net/sha256_hex.h"
#include "signing_key.h"
#include "temp_dir/temp_dir.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using testdata::TempDir;
using testdata::write_file;

// Follows a package file through the two steps before an install: open_checked_package judges its
// place, kind and name, then verify_package judges length, digest and signature of what was
// opened. Each step has a table of cases and a parameterised test that builds a fresh data folder
// per case. The place table creates the file itself, while the verification table starts from good
// values and spoils one aspect. The opened package is moved into the verification, so the order of
// the two calls is fixed. Both steps report their refusals with one fixed text each.
constexpr std::string_view kContent = "MSI package bytes";

struct PlaceCase {
  std::string name;
  // Makes what the package path names below the data folder; returns the path handed over.
  std::function<fs::path(const fs::path& data, const fs::path& update)> make;
  bool accepted;
};

const PlaceCase kPlaces[] = {
    {"MsiInTheUpdateFolder", [](auto&, auto& u) { write_file(u / "p.msi", kContent); return u / "p.msi"; }, true},
    {"ExeInTheUpdateFolder", [](auto&, auto& u) { write_file(u / "p.exe", kContent); return u / "p.exe"; }, true},
    {"FolderInAnotherCase",
     [](auto& d, auto&) {
       // On a case-sensitive file system this is a second folder beside "update", so the match on
       // the folder has to be exact.
       fs::create_directories(d / "Update");
       write_file(d / "Update" / "p.msi", kContent);
       return d / "Update" / "p.msi";
     },
     false},
    {"AnotherFolder", [](auto& d, auto&) { write_file(d / "p.msi", kContent); return d / "p.msi"; }, false},
    {"UpdateFolderOfAnotherRoot",
     [](auto& d, auto&) {
       // The parent folder is again called "update", but it lies under x, so comparing only the
       // last folder name would wrongly accept it.
       fs::create_directories(d / "x" / "update");
       write_file(d / "x" / "update" / "p.msi", kContent);
       return d / "x" / "update" / "p.msi";
     },
     false},
    {"ExtensionInCapitals", [](auto&, auto& u) { write_file(u / "x.MSI", kContent); return u / "x.MSI"; }, false},
    {"NameIsOnlyTheExtension", [](auto&, auto& u) { write_file(u / ".msi", kContent); return u / ".msi"; }, false},
    {"NoExtension", [](auto&, auto& u) { write_file(u / "msi", kContent); return u / "msi"; }, false},
    {"ZipExtension", [](auto&, auto& u) { write_file(u / "p.zip", kContent); return u / "p.zip"; }, false},
    {"Missing", [](auto&, auto& u) { return u / "p.msi"; }, false},
    {"Folder", [](auto&, auto& u) { fs::create_directories(u / "p.msi"); return u / "p.msi"; }, false},
    {"LinkToARealPackage",
     [](auto& d, auto& u) {
       // The target is a regular file with good content, so the link itself is the only ground for
       // refusal.
       write_file(d / "real.msi", kContent);
       fs::create_symlink(d / "real.msi", u / "p.msi");
       return u / "p.msi";
     },
     false},
    {"Fifo",
     [](auto&, auto& u) {
       ::mkfifo((u / "p.msi").c_str(), 0600);
       // A plain open of a FIFO for reading blocks until a writer appears, and none does here. The
       // case therefore also shows that the call returns instead of hanging.
       return u / "p.msi";
     },
     false},
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class PackagePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PackagePlaceTest, OnlyARegularMsiOrExeInTheUpdateFolderIsOpened) {
  TempDir data;
  const fs::path update = data.path() / "update";
  fs::create_directories(update);
  const fs::path path = GetParam().make(data.path(), update);
  auto package = open_checked_package(path, update);
  if (GetParam().accepted) {
    // ASSERT leaves the test at once on failure, which keeps the dereferences below from touching
    // an empty result.
    ASSERT_TRUE(package.has_value()) << package.error();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(package->file.bytes().data()), package->file.bytes().size()),
              kContent);
    EXPECT_EQ(package->kind, path.extension() == ".msi" ? PackageKind::Msi : PackageKind::Exe);
  } else {
    ASSERT_FALSE(package.has_value());
    EXPECT_EQ(package.error(), "更新安装包无效");
  }
}

// The case name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Places, PackagePlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return info.param.name; });

TEST(PackageExtensionTest, TextAfterTheLastDotUnlessItIsTheFirstCharacter) {
  EXPECT_EQ(package_extension("/u/TavnType-2.3.1-ab.msi"), "msi");
  EXPECT_EQ(package_extension("/u/a.b.exe"), "exe");
  EXPECT_EQ(package_extension("/u/.msi"), "");
  EXPECT_EQ(package_extension("/u/name"), "");
  EXPECT_EQ(package_extension("/u/name."), "");
}

struct VerifyCase {
  std::string name;
  // Changes the good values in place before they are handed to verify_package; an empty body
  // leaves all three valid.
  std::function<void(std::string& digest, std::string& signature, std::string& key)> spoil;
  bool verified;
  std::optional<std::uint64_t> size = std::nullopt;  // none: the content's own length
};

// Each refused row breaks one thing. OtherDigest swaps the first digit for a different one while
// the signature still fits the content, and SignatureOfOtherBytes does the reverse. The content is
// 17 bytes long, so the last two rows claim 18 and 16.
const VerifyCase kVerifications[] = {
    {"GoodDigestAndSignature", [](auto&, auto&, auto&) {}, true},
    {"DigestInUpperCase",
     [](auto& d, auto&, auto&) {
       // std::toupper is undefined for negative values other than EOF, and char may be signed,
       // hence the cast to unsigned char first.
       for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
     },
     true},
    {"OtherDigest", [](auto& d, auto&, auto&) { d[0] = d[0] == '0' ? '1' : '0'; }, false},
    {"SignatureOfOtherBytes",
     [](auto&, auto& s, auto&) { s = testing::SigningKey().sign("other"); }, false},
    {"SignatureOneBitOff", [](auto&, auto& s, auto&) { s[10] ^= 1; }, false},
    {"SignatureCutShort", [](auto&, auto& s, auto&) { s.pop_back(); }, false},
    {"OtherKey", [](auto&, auto&, auto& k) { k = testing::SigningKey().public_pem(); }, false},
    {"KeyOfAnotherKind", [](auto&, auto&, auto& k) { k = testing::SigningKey(EVP_PKEY_EC).public_pem(); }, false},
    {"RsaKeyOfTheSameSignatureLength",
     [](auto&, auto& s, auto& k) {
       // Signature and key belong together here and cover the right content, so the refusal can
       // only come from the kind of key.
       const testing::SigningKey rsa(EVP_PKEY_RSA);
       s = rsa.sign(kContent);
       k = rsa.public_pem();
     },
     false},
    {"NoKeyText", [](auto&, auto&, auto& k) { k = "not a key"; }, false},
    {"NoLengthGiven", [](auto&, auto&, auto&) {}, true, 0},
    {"OneByteLonger", [](auto&, auto&, auto&) {}, false, kContent.size() + 1},
    {"OneByteShorter", [](auto&, auto&, auto&) {}, false, kContent.size() - 1},
};

void PrintTo(const VerifyCase& c, std::ostream* out) { *out << c.name; }

class PackageVerifyTest : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(PackageVerifyTest, LengthDigestAndReleaseSignatureOfTheOpenedBytes) {
  TempDir data;
  const fs::path update = data.path() / "update";
  fs::create_directories(update);
  write_file(update / "p.msi", kContent);
  const testing::SigningKey key;
  std::string digest = sha256_hex(kContent);
  std::string signature = key.sign(kContent);
  std::string pem = key.public_pem();
  // Runs after digest, signature and key were made from the real content, so a case starts valid
  // and differs only by its own change.
  GetParam().spoil(digest, signature, pem);
  auto package = open_checked_package(update / "p.msi", update);
  // Opening must succeed in every row, the refused ones included, because the spoiled values are
  // not used until verification.
  ASSERT_TRUE(package.has_value());
  // What was opened is what is checked, whatever the name shows afterwards.
  write_file(update / "q.msi", "replaced");
  // The rename puts a new file under the name, while the open package still refers to the old one.
  // Writing into p.msi directly would change the very file that is open and test something else.
  fs::rename(update / "q.msi", update / "p.msi");
  // value_or keeps an explicit 0 apart from no value: NoLengthGiven passes 0 and is accepted,
  // while a row without a size passes 17.
  auto verified = verify_package(std::move(*package), GetParam().size.value_or(kContent.size()), digest,
                                 as_bytes(signature), pem);
  if (GetParam().verified) {
    ASSERT_TRUE(verified.has_value()) << verified.error();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(verified->file().bytes().data()), verified->file().bytes().size()),
              kContent);
  } else {
    ASSERT_FALSE(verified.has_value());
    // The text is the same for a wrong length, digest, signature or key, so a caller can't tell
    // from it which check failed.
    EXPECT_EQ(verified.error(), "安装包签名校验失败");
  }
}

INSTANTIATE_TEST_SUITE_P(Verifications, PackageVerifyTest, ::testing::ValuesIn(kVerifications),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tavn::updater
