// SPDX-License-Identifier: Apache-2.0
#include "loopback_server/test_certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace tavn::testdata {

namespace {

// Builds a throw-away two-level chain with OpenSSL: a self-signed P-256 CA and one server
// certificate under it, returned as PEM text. make_certificate_for does the work and
// make_loopback_certificate only supplies the names. Each certificate goes through the same order:
// new_cert fills the basic fields, then the issuer and extensions are set, then it is signed.
// Failures reach check, which throws std::runtime_error, and the unique_ptr aliases built on this
// deleter free what was made so far.
template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO_free>>;

// A day in the past absorbs clock differences between whoever makes and whoever checks it.
constexpr long kBackdateSeconds = 24L * 60 * 60;
// Counted from now, not from the backdated start, so a certificate is valid over a span of 31
// days.
constexpr long kLifetimeSeconds = 30L * 24 * 60 * 60;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key new_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

// The context lets OpenSSL derive values from certificates: "hash" reads the key of cert, "keyid"
// reads the issuer. So cert needs its public key before this is called.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so ext is still ours to free, and it is freed before the check can
  // throw.
  const int added = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  check(added == 1, "extension");
}

Cert new_cert(const char* common_name, long serial, EVP_PKEY* subject_key) {
  Cert cert(X509_new());
  check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means X.509 v3, the version that may carry extensions.
  check(X509_set_version(cert.get(), 2) == 1, "version");
  check(ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial) == 1, "serial");
  check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kBackdateSeconds) != nullptr, "validity");
  check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), kLifetimeSeconds) != nullptr, "validity");
  X509_NAME* name = X509_get_subject_name(cert.get());
  // The first -1 has OpenSSL measure the string, the second appends the entry, and 0 starts a new
  // name component.
  check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common_name),
                                   -1, -1, 0) == 1,
        "name");
  check(X509_set_pubkey(cert.get(), subject_key) == 1, "public key");
  return cert;
}

std::string to_pem(auto write) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(bio != nullptr && write(bio.get()) == 1, "PEM");
  char* data = nullptr;
  // data points into memory the BIO owns, so the text is copied out before bio is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestCertificate make_loopback_certificate() {
  return make_certificate_for("127.0.0.1", "IP:127.0.0.1,IP:::1,DNS:localhost");
}

TestCertificate make_certificate_for(const std::string& common_name, const std::string& alt_names) {
  const Key ca_key = new_key();
  const Cert ca = new_cert("Tavn Type loopback test CA", 1, ca_key.get());
  check(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
  add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  // The signature covers all fields and extensions, so it comes last. X509_sign returns the
  // signature's length, hence the test for more than 0.
  check(X509_sign(ca.get(), ca_key.get(), EVP_sha256()) > 0, "CA signature");

  const Key leaf_key = new_key();
  const Cert leaf = new_cert(common_name.c_str(), 2, leaf_key.get());
  check(X509_set_issuer_name(leaf.get(), X509_get_subject_name(ca.get())) == 1, "issuer");
  add_extension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  add_extension(leaf.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  add_extension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  add_extension(leaf.get(), ca.get(), NID_subject_alt_name, alt_names.c_str());
  // Copies the CA's subject key identifier. With "always" a CA lacking one is an error, so the CA
  // must have its extension already.
  add_extension(leaf.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  check(X509_sign(leaf.get(), ca_key.get(), EVP_sha256()) > 0, "signature");

  TestCertificate out;
  out.ca_pem = to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); });
  out.cert_pem = to_pem([&](BIO* bio) { return PEM_write_bio_X509(bio, leaf.get()); });
  // Only the leaf's key leaves this function, unencrypted since no cipher is given. The CA key is
  // freed on return, so nothing more can be signed under this CA.
  out.key_pem = to_pem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, leaf_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return out;
}

}  // namespace tavn::testdata
