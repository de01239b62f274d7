// SPDX-License-Identifier: Apache-2.0
#pragma once
// A throw-away certificate authority and a loopback server certificate it signs, made at run time
// so that no key is ever kept in the tree and nothing expires.
#include <string>

namespace tavn::testdata {

struct TestCertificate {
  std::string ca_pem;
  std::string cert_pem;
  std::string key_pem;
};

// A CA made now and a certificate for 127.0.0.1, ::1 and localhost signed by it.
TestCertificate make_loopback_certificate();

// The same for other names: the common name and the subjectAltName text ("DNS:a,IP:b").
TestCertificate make_certificate_for(const std::string& common_name, const std::string& alt_names);

}  // namespace tavn::testdata
