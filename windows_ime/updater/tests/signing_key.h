// SPDX-License-Identifier: Apache-2.0
#pragma once
// A throw-away Ed25519 release key made at run time, so that no private key is ever kept in the
// tree: its public half as update-signing.pem text, and signatures of any bytes.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavn::updater::testing {

class SigningKey {
 public:
  // Ed25519 unless another OpenSSL key type is named (a key of the wrong kind).
  explicit SigningKey(int type = EVP_PKEY_ED25519) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(type, nullptr);
    EVP_PKEY* key = nullptr;
    if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 ||
        (type == EVP_PKEY_EC && EVP_PKEY_CTX_set_ec_paramgen_curve_nid(context, NID_X9_62_prime256v1) != 1) ||
        // The smallest RSA key signs in 64 bytes, the length of an Ed25519 signature.
        (type == EVP_PKEY_RSA && EVP_PKEY_CTX_set_rsa_keygen_bits(context, 512) != 1) ||
        EVP_PKEY_keygen(context, &key) != 1) {
      EVP_PKEY_CTX_free(context);
      throw std::runtime_error("key generation failed");
    }
    EVP_PKEY_CTX_free(context);
    key_.reset(key);
  }

  std::string public_pem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key_.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
  }

  std::string sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t size = 0;
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
      throw std::runtime_error("signing failed");
    }
    std::string signature(size, '\0');
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    signature.resize(size);
    return signature;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
};

}  // namespace tavn::updater::testing
