#pragma once
// The HTTP or HTTPS listener of tavn-fake-api on 127.0.0.1, a thread per connection.
#include <cstdint>
#include <functional>

#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"

namespace tavn::testdata {

// Binds 127.0.0.1:port (0: any free port), tells on_listening the port bound, then answers every
// request with script, over TLS with tls's certificate when given; returns never. Throws
// boost::system::system_error when the port cannot be bound.
[[noreturn]] void serve_loopback_forever(std::uint16_t port, const TestCertificate* tls, const LoopbackScript& script,
                                         const std::function<void(std::uint16_t)>& on_listening);

}  // namespace tavn::testdata
