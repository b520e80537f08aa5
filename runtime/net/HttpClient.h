// HttpClient: one GET request over HTTPS, with a time limit.
//
// The platform's web client for the few places that fetch a small text
// (the script library's published version). Only https addresses are
// fetched; the server's certificate is checked against the system's trust
// store (or the one given) and the address's host name. The whole request
// (resolving, connecting, the TLS handshake, sending, reading) ends by the
// deadline; the body is capped. It blocks the calling thread until done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

struct PX_RUNTIME_API HttpResponse {
  bool ok = false;     // a 2xx answer arrived whole
  int32_t status = 0;  // the HTTP status, 0 when none arrived
  std::string body;
  std::string error;   // why not ok
};

class PX_RUNTIME_API HttpClient {
 public:
  struct Options {
    int32_t timeoutMs = 10000;
    size_t maxBytes = size_t(1) << 20;
    // Trusted certificates (PEM text); empty: the system's trust store.
    std::string trustedPem;
  };

  static HttpResponse get(const std::string& url, const Options& options);
  static HttpResponse get(const std::string& url) { return get(url, Options{}); }
};

}  // namespace rt
