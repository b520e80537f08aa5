/*
 * Fetches one https address with a single GET over a fresh TLS connection and returns the status,
 * body and error text. The URL is split first, then a non-blocking socket is connected, and
 * mbedtls runs its handshake, writes and reads through that socket's two callbacks. One deadline,
 * held with the socket, bounds every wait from connecting to the last read. The raw answer is
 * gathered until the server closes and only then parsed. Failures come back as text in the
 * response, not as exceptions.
 */
#include "runtime/net/HttpClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

namespace rt {

namespace {

using Clock = std::chrono::steady_clock;

// Read only when the caller's options bring no PEM text of their own.
constexpr const char* kSystemTrust = "/etc/ssl/certs/ca-certificates.crt";

struct Url {
  std::string host, port = "443", path = "/";
};

// Fills `out` over its defaults, so a URL without port or path keeps "443" and "/". On false,
// `error` is set and `out` may be half filled.
bool parseUrl(const std::string& url, Url& out, std::string& error) {
  const std::string_view scheme = "https://";
  if (url.size() < scheme.size() || url.compare(0, scheme.size(), scheme) != 0) {
    error = "only https addresses are fetched";
    return false;
  }
  std::string rest = url.substr(scheme.size());
  size_t slash = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, slash);
  // A query or fragment directly after the host still needs a leading slash: "a.com?x=1" gives the
  // path "/?x=1".
  if (slash != std::string::npos) out.path = rest[slash] == '/' ? rest.substr(slash) : "/" + rest.substr(slash);
  // The fragment is cut because it is never sent to a server; "/#top" becomes "/".
  if (size_t hash = out.path.find('#'); hash != std::string::npos) out.path.resize(hash);
  if (authority.find('@') != std::string::npos) {
    error = "addresses with user names are not fetched";
    return false;
  }
  // An IPv6 host stands in brackets because it has colons itself: "[::1]:8443" gives host "::1"
  // and port "8443". The host is kept bare for the resolver, and get() puts the brackets back for
  // the Host header.
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) {
      error = "bad address";
      return false;
    }
    out.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') out.port = authority.substr(close + 2);
  } else {
    size_t colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
    if (colon != std::string::npos) out.port = authority.substr(colon + 1);
  }
  if (out.host.empty() || out.port.empty() || out.port.find_first_not_of("0123456789") != std::string::npos) {
    error = "bad address";
    return false;
  }
  // Host and path are pasted into the request text, so a space or line break in them would alter
  // the request line or add headers. The cast keeps bytes from 0x80 up from counting as negative
  // and being refused.
  for (char c : out.path + out.host)
    if (static_cast<unsigned char>(c) <= ' ') {
      error = "bad address";
      return false;
    }
  return true;
}

// The socket of one connection, read and written with the request's deadline.
struct Conn {
  int fd = -1;
  // A fixed point in time, not a span per step: time spent connecting is no longer there for the
  // handshake or the reads.
  Clock::time_point deadline;
  // Never reset once set; connectTo() and get() use it to tell a timeout from other failures.
  bool timedOut = false;

  int remainingMs() const {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
  }
  // Waits until the socket is ready or the deadline passes. True can also mean an error or hang-up
  // on the socket, which the system call that follows then reports. A signal restarts the wait
  // with the time left worked out anew.
  bool wait(short events) {
    for (;;) {
      int ms = remainingMs();
      if (ms <= 0) {
        timedOut = true;
        return false;
      }
      pollfd p{fd, events, 0};
      int r = ::poll(&p, 1, ms);
      if (r > 0) return true;
      if (r == 0) {
        timedOut = true;
        return false;
      }
      if (errno != EINTR) return false;
    }
  }
  // The WANT codes make mbedtls return to the loops in get(), which call again and so wait again.
  static int send(void* ctx, const unsigned char* buf, size_t len) {
    auto* c = static_cast<Conn*>(ctx);
    if (!c->wait(POLLOUT)) return c->timedOut ? MBEDTLS_ERR_SSL_TIMEOUT : MBEDTLS_ERR_NET_SEND_FAILED;
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    ssize_t n = ::send(c->fd, buf, len, MSG_NOSIGNAL);
    if (n >= 0) return int(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return MBEDTLS_ERR_NET_SEND_FAILED;
  }
  static int recv(void* ctx, unsigned char* buf, size_t len) {
    auto* c = static_cast<Conn*>(ctx);
    if (!c->wait(POLLIN)) return c->timedOut ? MBEDTLS_ERR_SSL_TIMEOUT : MBEDTLS_ERR_NET_RECV_FAILED;
    ssize_t n = ::recv(c->fd, buf, len, 0);
    if (n >= 0) return int(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    if (errno == ECONNRESET) return MBEDTLS_ERR_NET_CONN_RESET;
    return MBEDTLS_ERR_NET_RECV_FAILED;
  }
};

bool connectTo(const Url& url, Conn& c, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (int r = ::getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &list); r != 0) {
    error = std::string("cannot resolve ") + url.host + ": " + gai_strerror(r);
    return false;
  }
  error = "cannot connect to " + url.host;
  for (addrinfo* a = list; a; a = a->ai_next) {
    // Non-blocking, so that connect() returns at once and wait() can hold it to the deadline.
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Set before connecting because wait() polls this field.
    c.fd = fd;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || (errno == EINPROGRESS && c.wait(POLLOUT))) {
      int err = 0;
      socklen_t len = sizeof err;
      // A socket turns writable when connecting fails as well; only SO_ERROR tells the two apart.
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
        ::freeaddrinfo(list);
        return true;
      }
    }
    ::close(fd);
    c.fd = -1;
    // The deadline is shared by all addresses, so trying the next one would be pointless.
    if (c.timedOut) {
      error = "timed out connecting to " + url.host;
      break;
    }
  }
  ::freeaddrinfo(list);
  return false;
}

std::string tlsError(int code) {
  char buf[160];
  mbedtls_strerror(code, buf, sizeof buf);
  return buf;
}

// Splits a whole response into status and body (chunked bodies decoded).
bool parseResponse(const std::string& raw, HttpResponse& r) {
  size_t headEnd = raw.find("\r\n\r\n");
  if (headEnd == std::string::npos || raw.compare(0, 5, "HTTP/") != 0) {
    r.error = "not an HTTP answer";
    return false;
  }
  size_t sp = raw.find(' ');
  if (sp == std::string::npos || sp > headEnd) {
    r.error = "not an HTTP answer";
    return false;
  }
  // For "HTTP/1.1 200 OK" the space is at 8, and atoi reads from 9 and stops after 200.
  r.status = std::atoi(raw.c_str() + sp + 1);
  std::string head = raw.substr(0, headEnd);
  // Header names ignore case, so the searches below run on a lowercased copy. Their leading line
  // break ties a match to the start of a header line.
  for (char& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  std::string body = raw.substr(headEnd + 4);
  bool chunked = head.find("\r\ntransfer-encoding: chunked") != std::string::npos;
  if (size_t cl = head.find("\r\ncontent-length:"); !chunked && cl != std::string::npos) {
    // 17 is the length of the searched text, line break and colon included; strtoull skips the
    // blanks after it.
    size_t n = std::strtoull(head.c_str() + cl + 17, nullptr, 10);
    if (body.size() < n) {
      r.error = "the answer ended early";
      return false;
    }
    body.resize(n);
  }
  if (chunked) {
    std::string out;
    size_t pos = 0;
    for (;;) {
      // Each round reads a hex size line, then that many bytes and their line break. With
      // "4\r\nabcd\r\n0\r\n\r\n", the data starts at 3, the next size line at 9, and its 0 ends
      // the body.
      size_t eol = body.find("\r\n", pos);
      if (eol == std::string::npos) {
        r.error = "the answer ended early";
        return false;
      }
      size_t n = std::strtoull(body.c_str() + pos, nullptr, 16);
      pos = eol + 2;
      if (n == 0) break;
      if (body.size() < pos + n) {
        r.error = "the answer ended early";
        return false;
      }
      out.append(body, pos, n);
      pos += n + 2;
    }
    body.swap(out);
  }
  r.body = std::move(body);
  // Redirects are not followed: a 301 ends as an error with its status kept.
  r.ok = r.status >= 200 && r.status < 300;
  if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
  return r.ok;
}

}  // namespace

HttpResponse HttpClient::get(const std::string& url, const Options& options) {
  HttpResponse r;
  Url u;
  if (!parseUrl(url, u, r.error)) return r;
  Conn conn;
  // A zero or negative timeout becomes one millisecond.
  conn.deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs > 0 ? options.timeoutMs : 1);
  if (!connectTo(u, conn, r.error)) return r;

  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  mbedtls_x509_crt trust;
  mbedtls_ssl_config conf;
  mbedtls_ssl_context ssl;
  // All five are initialised before anything can fail, so the frees at the end are valid whichever
  // branch was taken.
  mbedtls_entropy_init(&entropy);
  mbedtls_ctr_drbg_init(&drbg);
  mbedtls_x509_crt_init(&trust);
  mbedtls_ssl_config_init(&conf);
  mbedtls_ssl_init(&ssl);

  auto fail = [&](const std::string& what, int code) {
    r.error = conn.timedOut ? "timed out" : what + (code ? ": " + tlsError(code) : std::string());
  };
  std::string raw;
  int rc = mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
  // Each step runs only if those before it worked. Certificate parsing fails only below zero, as a
  // positive result counts entries that were skipped while others loaded. PEM text is passed with
  // its closing null counted, which mbedtls requires.
  if (rc) {
    fail("no random numbers", rc);
  } else if ((rc = options.trustedPem.empty()
                       ? mbedtls_x509_crt_parse_file(&trust, kSystemTrust)
                       : mbedtls_x509_crt_parse(&trust, reinterpret_cast<const unsigned char*>(options.trustedPem.c_str()),
                                                options.trustedPem.size() + 1)) < 0) {
    fail("no trusted certificates", rc);
  } else if ((rc = mbedtls_ssl_config_defaults(&conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                               MBEDTLS_SSL_PRESET_DEFAULT))) {
    fail("TLS set-up failed", rc);
  } else {
    mbedtls_ssl_conf_authmode(&conf, MBEDTLS_SSL_VERIFY_REQUIRED);
    // The configuration keeps pointers to `trust` and `drbg`, so both must outlive the connection.
    mbedtls_ssl_conf_ca_chain(&conf, &trust, nullptr);
    mbedtls_ssl_conf_rng(&conf, mbedtls_ctr_drbg_random, &drbg);
    // Major 3, minor 3 is TLS 1.2.
    mbedtls_ssl_conf_min_version(&conf, MBEDTLS_SSL_MAJOR_VERSION_3, MBEDTLS_SSL_MINOR_VERSION_3);
    // The host name is sent to the server and is also what its certificate is checked against, so
    // it must be set before the handshake.
    if ((rc = mbedtls_ssl_setup(&ssl, &conf)) || (rc = mbedtls_ssl_set_hostname(&ssl, u.host.c_str()))) {
      fail("TLS set-up failed", rc);
    } else {
      mbedtls_ssl_set_bio(&ssl, &conn, &Conn::send, &Conn::recv, nullptr);
      while ((rc = mbedtls_ssl_handshake(&ssl)) == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
      }
      if (rc) {
        uint32_t flags = mbedtls_ssl_get_verify_result(&ssl);
        // All bits set means that no verification result exists, as when the handshake broke off
        // before the certificate.
        if (flags && flags != uint32_t(-1)) {
          char buf[256];
          mbedtls_x509_crt_verify_info(buf, sizeof buf, "", flags);
          std::string info(buf);
          while (!info.empty() && (info.back() == '\n' || info.back() == ' ')) info.pop_back();
          fail("the server's certificate is not trusted (" + info + ")", 0);
        } else {
          fail("TLS handshake failed", rc);
        }
      } else {
        std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
        if (u.port != "443") host += ":" + u.port;
        // "Connection: close" makes the server end the stream after its answer, which is what the
        // read loop waits for.
        std::string request = "GET " + u.path + " HTTP/1.1\r\nHost: " + host +
                              "\r\nUser-Agent: Gloomtale\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        size_t sent = 0;
        while (sent < request.size()) {
          rc = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(request.data()) + sent,
                                 request.size() - sent);
          // mbedtls expects the same data again after a WANT code, so `sent` stays unchanged.
          if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
          if (rc < 0) break;
          sent += size_t(rc);
        }
        if (sent < request.size()) {
          fail("sending failed", rc);
        } else {
          unsigned char buf[4096];
          bool done = false;
          while (!done) {
            rc = mbedtls_ssl_read(&ssl, buf, sizeof buf);
            if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) continue;
            if (rc == 0 || rc == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
              done = true;
            } else if (rc < 0) {
              fail("reading failed", rc);
              break;
            } else {
              raw.append(reinterpret_cast<const char*>(buf), size_t(rc));
              // `raw` also holds the headers and chunk sizes, hence the extra room; the exact
              // limit is applied to the decoded body below. With maxBytes 1000, reading stops once
              // more than 17384 bytes have come.
              if (raw.size() > options.maxBytes + 16384) {
                r.error = "the answer is too long";
                break;
              }
            }
          }
          // An answer cut off by an error or by the size limit is never parsed.
          if (done) {
            if (parseResponse(raw, r) && r.body.size() > options.maxBytes) {
              r.ok = false;
              r.body.clear();
              r.error = "the answer is too long";
            }
          }
          mbedtls_ssl_close_notify(&ssl);
        }
      }
    }
  }
  // Freed in reverse order of use: the session refers to the configuration, which refers to the
  // certificates and the generator.
  mbedtls_ssl_free(&ssl);
  mbedtls_ssl_config_free(&conf);
  mbedtls_x509_crt_free(&trust);
  mbedtls_ctr_drbg_free(&drbg);
  mbedtls_entropy_free(&entropy);
  ::close(conn.fd);
  // A failed request gives no body, not even the server's error page.
  if (!r.ok) r.body.clear();
  return r;
}

}  // namespace rt
