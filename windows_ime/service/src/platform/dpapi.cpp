// SPDX-License-Identifier: Apache-2.0
#include "platform/dpapi.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_random.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"

namespace tavn {

namespace {

constexpr std::uint8_t kBlobVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kBlobOverhead = 1 + kNonceSize + kTagSize;
// EVP takes int lengths: longer texts go through in pieces.
constexpr std::size_t kPiece = std::size_t{1} << 30;

// The key, wiped when it goes.
struct Key {
  std::array<std::uint8_t, kKeySize> bytes{};
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

using KeyResult = std::expected<std::unique_ptr<Key>, int>;

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

std::optional<std::string> non_empty_env(const char* name) {
  auto value = environment_value(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// Reads the key from an open key file, refusing one that others could read or replace.
KeyResult read_key(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600) {
    return std::unexpected(EACCES);
  }
  if (st.st_size != static_cast<off_t>(kKeySize)) return std::unexpected(EINVAL);
  auto key = std::make_unique<Key>();
  auto got = read_full(fd, key->bytes);
  if (!got) return std::unexpected(EIO);
  if (*got != kKeySize) return std::unexpected(EINVAL);
  return key;
}

KeyResult open_key(const std::filesystem::path& key_file) {
  int fd;
  do {
    fd = ::open(key_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno == ELOOP ? EACCES : errno);
  KeyResult key = read_key(fd);
  ::close(fd);
  return key;
}

// Writes a new key under a temporary name and links it to the key's name, which fails when the
// name is taken: of two first users the one that links first wins, the other reads its key, and
// nobody ever sees a key file that is only part written.
KeyResult create_key(const std::filesystem::path& key_file) {
  if (key_file.has_parent_path()) {
    if (auto made = create_dirs(key_file.parent_path(), 0700); !made) return std::unexpected(made.error());
  }
  auto key = std::make_unique<Key>();
  if (auto filled = fill_random_bytes(key->bytes); !filled) return std::unexpected(filled.error());
  std::array<std::uint8_t, 8> tag{};
  if (auto filled = fill_random_bytes(tag); !filled) return std::unexpected(filled.error());
  std::string suffix;
  for (std::uint8_t b : tag) suffix += "0123456789abcdef"[b >> 4], suffix += "0123456789abcdef"[b & 15];
  std::filesystem::path temp = key_file;
  temp += "." + suffix + ".tmp";

  int fd;
  do {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errno);
  int error = 0;
  // The umask may have taken bits off; the file must be exactly 0600 to be read back.
  if (::fchmod(fd, 0600) != 0) error = errno;
  if (error == 0) {
    if (auto written = write_all_or_errno(fd, key->bytes); !written) error = written.error();
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::link(temp.c_str(), key_file.c_str()) != 0) error = errno;
  ::unlink(temp.c_str());
  if (error == EEXIST) return open_key(key_file);
  if (error != 0) return std::unexpected(error);
  return key;
}

KeyResult open_or_create_key(const std::filesystem::path& key_file) {
  KeyResult key = open_key(key_file);
  if (!key && key.error() == ENOENT) return create_key(key_file);
  return key;
}

std::unexpected<std::string> protect_failure(int error) {
  return fail("CryptProtectData 失败：" + os_error_text(error));
}

std::unexpected<std::string> unprotect_failure(int error) {
  return fail("CryptUnprotectData 失败：" + os_error_text(error));
}

// Runs the whole of in through the cipher into out, piece by piece; false when EVP refuses.
bool run_cipher(EVP_CIPHER_CTX* ctx, bool encrypt, ByteSpan in, std::uint8_t* out) {
  while (!in.empty()) {
    const std::size_t n = std::min(in.size(), kPiece);
    int produced = 0;
    const int ok = encrypt ? EVP_EncryptUpdate(ctx, out, &produced, in.data(), static_cast<int>(n))
                           : EVP_DecryptUpdate(ctx, out, &produced, in.data(), static_cast<int>(n));
    if (ok != 1 || produced != static_cast<int>(n)) return false;
    in = in.subspan(n);
    out += n;
  }
  return true;
}

}  // namespace

std::filesystem::path dpapi_key_path() {
  std::filesystem::path config;
  if (auto xdg = non_empty_env("XDG_CONFIG_HOME")) {
    config = *xdg;
  } else if (auto home = non_empty_env("HOME")) {
    config = std::filesystem::path(*home) / ".config";
  } else {
    config = std::filesystem::path(".") / ".config";
  }
  return config / "TavnType" / "dpapi.key";
}

Result<std::vector<std::uint8_t>> dpapi_protect(ByteSpan plain) {
  return dpapi_protect_with_key_file(dpapi_key_path(), plain);
}

Result<std::vector<std::uint8_t>> dpapi_unprotect(ByteSpan blob) {
  return dpapi_unprotect_with_key_file(dpapi_key_path(), blob);
}

Result<std::vector<std::uint8_t>> dpapi_protect_with_key_file(const std::filesystem::path& key_file, ByteSpan plain) {
  KeyResult key = open_or_create_key(key_file);
  if (!key) return protect_failure(key.error());
  std::vector<std::uint8_t> blob(kBlobOverhead + plain.size());
  blob[0] = kBlobVersion;
  std::uint8_t* nonce = blob.data() + 1;
  std::uint8_t* body = nonce + kNonceSize;
  std::uint8_t* tag = body + plain.size();
  if (auto filled = fill_random_bytes(std::span(nonce, kNonceSize)); !filled) return protect_failure(filled.error());

  Cipher ctx(EVP_CIPHER_CTX_new());
  std::uint8_t rest[16];  // GCM gives nothing at the end; EVP still wants room
  int produced = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, (*key)->bytes.data(), nonce) != 1 ||
      !run_cipher(ctx.get(), true, plain, body) || EVP_EncryptFinal_ex(ctx.get(), rest, &produced) != 1 ||
      produced != 0 || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1) {
    return protect_failure(EIO);
  }
  return blob;
}

Result<std::vector<std::uint8_t>> dpapi_unprotect_with_key_file(const std::filesystem::path& key_file, ByteSpan blob) {
  // A blob is only ever opened with a key that is there: a missing key is not made here.
  KeyResult key = open_key(key_file);
  if (!key) return unprotect_failure(key.error());
  if (blob.size() < kBlobOverhead || blob[0] != kBlobVersion) return unprotect_failure(EBADMSG);
  const std::uint8_t* nonce = blob.data() + 1;
  const ByteSpan body = blob.subspan(1 + kNonceSize, blob.size() - kBlobOverhead);
  std::array<std::uint8_t, kTagSize> tag{};
  std::copy_n(blob.end() - kTagSize, kTagSize, tag.begin());

  std::vector<std::uint8_t> plain(body.size());
  Cipher ctx(EVP_CIPHER_CTX_new());
  std::uint8_t rest[16];
  int produced = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, (*key)->bytes.data(), nonce) != 1 ||
      !run_cipher(ctx.get(), false, body, plain.data()) ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), rest, &produced) != 1 || produced != 0) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return unprotect_failure(EBADMSG);
  }
  return plain;
}

}  // namespace tavn
