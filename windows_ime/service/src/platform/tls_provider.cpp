// SPDX-License-Identifier: Apache-2.0
#include "platform/tls_provider.h"

#include <curl/curl.h>

namespace tavn {

void install_tls_provider() {
  // A function-local static is initialised once even when threads race to it, which is what
  // curl_global_init, itself not thread-safe, needs.
  static const CURLcode done = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)done;
}

}  // namespace tavn
