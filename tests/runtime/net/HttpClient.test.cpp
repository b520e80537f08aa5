// The HTTPS client against a local TLS server of the test's own: a body by
// length or in chunks, an error status, a server that keeps silent past the
// time limit, a certificate nobody trusts, and addresses it refuses.
#include <gtest/gtest.h>

#include <chrono>

#include "runtime/net/TlsServer.h"
#include "runtime/net/HttpClient.h"

using rt::HttpClient;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClient::Options trusting() {
    HttpClient::Options o;
    o.trustedPem = server.certPem;
    o.timeoutMs = 5000;
    return o;
  }
  nettest::TlsServer server;
};

TEST_F(HttpClientTest, FetchesBodiesByLengthAndInChunks) {
  struct Case {
    const char* reply;
    const char* body;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n7.6.9", "7.6.9"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n7.6.9 and more", "7.6.9"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n7.6\r\n2\r\n.9\r\n0\r\n\r\n", "7.6.9"},
      {"HTTP/1.0 200 OK\r\n\r\nuntil the end", "until the end"},
  };
  for (const Case& c : cases) {
    server.serve(c.reply);
    rt::HttpResponse r = HttpClient::get(server.url("/lib/version.txt"), trusting());
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, c.body);
  }
  EXPECT_EQ(server.lastRequest.rfind("GET /lib/version.txt HTTP/1.1\r\n", 0), 0u) << server.lastRequest;
  EXPECT_NE(server.lastRequest.find("\r\nHost: localhost:" + std::to_string(server.port) + "\r\n"), std::string::npos);
}

TEST_F(HttpClientTest, FailuresComeBackAsErrors) {
  server.serve("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone");
  rt::HttpResponse r = HttpClient::get(server.url("/x"), trusting());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.error, "HTTP status 404");
  EXPECT_TRUE(r.body.empty());

  server.serve("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort");
  r = HttpClient::get(server.url("/x"), trusting());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the answer ended early");

  HttpClient::Options small = trusting();
  small.maxBytes = 4;
  server.serve("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n7.6.9");
  r = HttpClient::get(server.url("/x"), small);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "the answer is too long");
}

TEST_F(HttpClientTest, ASilentServerEndsAtTheTimeLimit) {
  server.serve("", true);
  HttpClient::Options o = trusting();
  o.timeoutMs = 300;
  auto start = std::chrono::steady_clock::now();
  rt::HttpResponse r = HttpClient::get(server.url("/"), o);
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  server.stop = true;
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "timed out");
  EXPECT_LT(took, 3.0);
}

TEST_F(HttpClientTest, AnUntrustedCertificateIsRefused) {
  server.serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno");
  HttpClient::Options o;
  o.timeoutMs = 5000;  // the system's trust store, which does not hold the test's certificate
  rt::HttpResponse r = HttpClient::get(server.url("/"), o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not trusted"), std::string::npos) << r.error;
  // Nor does a name the certificate is not made out to pass.
  server.serve("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno");
  r = HttpClient::get("https://127.0.0.1:" + std::to_string(server.port) + "/", trusting());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not trusted"), std::string::npos) << r.error;
}

TEST(HttpClientAddresses, OnlyPlainHttpsAddressesAreFetched) {
  for (const char* url : {"http://localhost/", "ftp://x/", "https://", "https://user@localhost/", "https://host:port/",
                          "https://ho st/", "localhost"}) {
    rt::HttpResponse r = HttpClient::get(url);
    EXPECT_FALSE(r.ok) << url;
    EXPECT_FALSE(r.error.empty()) << url;
  }
  // Nothing listens on the port: a quick error, not a hang.
  rt::HttpResponse r = HttpClient::get("https://127.0.0.1:1/", HttpClient::Options{2000});
  EXPECT_FALSE(r.ok);
}

}  // namespace
