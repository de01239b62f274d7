// SPDX-License-Identifier: Apache-2.0
#include "platform/http_extra_roots.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tavn {

namespace {

// Reads additional PEM certificates from a file named by the environment and adds them to an
// OpenSSL context's store. An unset or empty variable or an unreadable file yields an empty list,
// so nothing is added.
constexpr const char* kExtraRootsVariable = "TAVN_EXTRA_CA_FILE";

}  // namespace

std::vector<std::string> extra_roots_from_environment() {
  const char* path = std::getenv(kExtraRootsVariable);
  if (path == nullptr || *path == '\0') return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file.good() && !file.eof()) return {};
  return {std::move(text)};
}

int add_extra_roots(void* /*curl*/, void* ssl_context, void* roots) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  for (const std::string& pem : *static_cast<const std::vector<std::string>*>(roots)) {
    // The BIO reads pem's bytes in place without copying them, so the text must outlive it.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) continue;
    // One text may hold several certificates; each read continues after the last, and null ends
    // the loop.
    while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
      X509_STORE_add_cert(store, certificate);
      // The store took its own reference, so this releases only ours.
      X509_free(certificate);
    }
    BIO_free(bio);
  }
  // The end of the text reads as an error; it is none.
  ERR_clear_error();
  return CURLE_OK;
}

}  // namespace tavn
