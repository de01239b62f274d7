// SPDX-License-Identifier: Apache-2.0
#include "hashing/siphash.h"

#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>

namespace tavn {
namespace {

struct ContextFree {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// Fetched once and kept for the process: looking the algorithm up in the providers costs more
// than hashing a short text, and the settings window hashes a row's texts for every focus list it
// builds. A fetched MAC may be shared by threads; each call makes its own context. Never freed, so
// that no thread still hashing at exit finds it gone.
EVP_MAC* sip_mac() {
  static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  return mac;
}

}  // namespace

std::optional<std::uint64_t> siphash13(const SipHashKey& key, std::span<const std::uint8_t> bytes) {
  EVP_MAC* mac = sip_mac();
  if (mac == nullptr) return std::nullopt;
  std::array<unsigned char, 16> key_bytes{};
  for (std::size_t i = 0; i < 8; ++i) {
    key_bytes[i] = static_cast<unsigned char>(key[0] >> (8 * i));
    key_bytes[8 + i] = static_cast<unsigned char>(key[1] >> (8 * i));
  }
  const std::unique_ptr<EVP_MAC_CTX, ContextFree> context(EVP_MAC_CTX_new(mac));
  std::size_t size = 8;
  unsigned compression_rounds = 1;
  unsigned finalization_rounds = 3;
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t("size", &size),
                               OSSL_PARAM_construct_uint("c-rounds", &compression_rounds),
                               OSSL_PARAM_construct_uint("d-rounds", &finalization_rounds), OSSL_PARAM_END};
  std::array<unsigned char, 8> out{};
  std::size_t written = 0;
  // An empty span may carry no pointer; the MAC is given a valid one all the same.
  static constexpr unsigned char kNothing = 0;
  const unsigned char* data = bytes.empty() ? &kNothing : bytes.data();
  if (!context || EVP_MAC_init(context.get(), key_bytes.data(), key_bytes.size(), params) != 1 ||
      EVP_MAC_update(context.get(), data, bytes.size()) != 1 ||
      EVP_MAC_final(context.get(), out.data(), &written, out.size()) != 1 || written != out.size()) {
    return std::nullopt;
  }
  std::uint64_t result = 0;
  for (std::size_t i = 0; i < 8; ++i) result |= std::uint64_t{out[i]} << (8 * i);
  return result;
}

}  // namespace tavn
