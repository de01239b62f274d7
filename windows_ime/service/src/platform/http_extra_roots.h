// SPDX-License-Identifier: Apache-2.0
#pragma once
// Certificate authorities the HTTP transport trusts besides the system's: a test server's CA, or
// a company's that inspects its traffic. They are only ever added; no check is ever turned off.
#include <string>
#include <vector>

namespace tavn {

// The PEM text of the file TAVN_EXTRA_CA_FILE names; nothing when the variable is not set or the
// file cannot be read.
std::vector<std::string> extra_roots_from_environment();

// A CURLOPT_SSL_CTX_FUNCTION: adds every certificate of the PEM texts (a std::vector<std::string>
// at roots) to the context's store. Text that is no certificate adds nothing.
int add_extra_roots(void* curl, void* ssl_context, void* roots);

}  // namespace tavn
