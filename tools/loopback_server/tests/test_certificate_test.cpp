// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/test_certificate.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <string>

namespace tavn::testdata {
namespace {

// Checks what make_loopback_certificate returns by parsing its PEM strings with OpenSSL: the chain
// from leaf to CA, the names in the leaf, the start of validity and the private key. Each test
// makes certificates of its own, so none depends on another. The leaf is asserted non-null before
// OpenSSL is asked about it, because parse returns an empty Cert for text it cannot read.
struct X509Free {
  void operator()(X509* p) const { X509_free(p); }
};
using Cert = std::unique_ptr<X509, X509Free>;

Cert parse(const std::string& pem) {
  // The BIO reads the string's own memory without copying it, so pem has to outlive the BIO; the
  // parsed certificate does not refer to it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// The verification result of `leaf` against a store holding only `ca`.
int verify(X509* leaf, X509* ca) {
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
  X509_STORE_add_cert(store.get(), ca);
  // Declared after the store, so it is freed before the store it points to.
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  X509_STORE_CTX_init(ctx.get(), store.get(), leaf, nullptr);
  // With this purpose set, a chain whose signatures are right still fails if the leaf may not act
  // as a TLS server.
  X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
  if (X509_verify_cert(ctx.get()) == 1) return X509_V_OK;
  return X509_STORE_CTX_get_error(ctx.get());
}

TEST(TestCertificate, LeafVerifiesAgainstItsCaOnly) {
  const TestCertificate made = make_loopback_certificate();
  const Cert ca = parse(made.ca_pem);
  const Cert leaf = parse(made.cert_pem);
  ASSERT_TRUE(ca && leaf);
  EXPECT_EQ(verify(leaf.get(), ca.get()), X509_V_OK);
  // Exactly 1 means a basicConstraints extension marks the CA; OpenSSL gives other non-zero values
  // to weaker signs of one.
  EXPECT_EQ(X509_check_ca(ca.get()), 1);
  EXPECT_EQ(X509_check_ca(leaf.get()), 0);

  // Another run's CA is another authority: the leaf does not chain to it.
  const Cert stranger = parse(make_loopback_certificate().ca_pem);
  EXPECT_NE(verify(leaf.get(), stranger.get()), X509_V_OK);
}

TEST(TestCertificate, NamesTheLoopbackAddressesAndHost) {
  const Cert leaf = parse(make_loopback_certificate().cert_pem);
  ASSERT_TRUE(leaf);
  for (const char* ip : {"127.0.0.1", "::1"}) EXPECT_EQ(X509_check_ip_asc(leaf.get(), ip, 0), 1) << ip;
  EXPECT_EQ(X509_check_ip_asc(leaf.get(), "127.0.0.2", 0), 0);
  EXPECT_EQ(X509_check_host(leaf.get(), "localhost", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_host(leaf.get(), "example.com", 0, 0, nullptr), 0);
}

TEST(TestCertificate, ValidFromBeforeNowAndKeyMatches) {
  const TestCertificate made = make_loopback_certificate();
  const Cert leaf = parse(made.cert_pem);
  ASSERT_TRUE(leaf);
  // A minute ago must already be inside the validity of both.
  std::time_t minute_ago = std::time(nullptr) - 60;
  // X509_cmp_time returns 0 for a time it cannot read, so a malformed date fails here too.
  EXPECT_LT(X509_cmp_time(X509_get0_notBefore(leaf.get()), &minute_ago), 0);
  EXPECT_LT(X509_cmp_time(X509_get0_notBefore(parse(made.ca_pem).get()), &minute_ago), 0);

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(made.key_pem.data(), static_cast<int>(made.key_pem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                          EVP_PKEY_free);
  ASSERT_TRUE(key);
  EXPECT_EQ(X509_check_private_key(leaf.get(), key.get()), 1);
}

}  // namespace
}  // namespace tavn::testdata
