// SPDX-License-Identifier: Apache-2.0
#include "install/package_signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <string>

#include "dirs/install_dirs.h"

namespace tavn::updater {

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> read_public_key(std::string_view pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
  return key;
}

}  // namespace

std::filesystem::path signing_key_path() { return install_dir() / kSigningKeyFileName; }

Result<void> verify_package_signature(ByteSpan package, ByteSpan signature, std::string_view key_pem) {
  if (signature.size() != kSignatureBytes || key_pem.size() > INT32_MAX) return fail(std::string(kSignatureCheckFailed));
  const auto key = read_public_key(key_pem);
  std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  // Ed25519 signs the message itself, so there is no digest to name.
  if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestVerify(context.get(), signature.data(), signature.size(), package.data(), package.size()) != 1) {
    return fail(std::string(kSignatureCheckFailed));
  }
  return {};
}

}  // namespace tavn::updater
