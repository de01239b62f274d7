// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process-wide set-up of the TLS library under the HTTPS and websocket clients.
namespace tavn {

// Sets up the library's defaults once for the whole process; later calls, from any thread, find
// it done and change nothing.
void install_tls_provider();

}  // namespace tavn
