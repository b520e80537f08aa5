// A TLS server of the test's own on 127.0.0.1, with a throwaway self-signed
// certificate for "localhost" made at start and written into a temporary
// folder. It serves one connection at a time on a thread: reads a request,
// then answers with the bytes it was given (or keeps silent, to test time
// limits).
#pragma once

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <arpa/inet.h>
#include <mbedtls/x509_csr.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace nettest {

// Runs a real TLS endpoint on loopback, so a test can talk HTTPS without an outside network. The
// constructor seeds the random generator, makes the certificate, loads it into the TLS
// configuration and binds a free port. Each call of serve() then starts one thread that takes a
// single connection with that shared configuration and listening socket. The destructor joins the
// thread before it frees what the thread uses. Both that join and the next serve() wait for the
// running exchange, so a call of serve() must be followed by a connection.
class TlsServer {
 public:
  TlsServer() {
    mbedtls_entropy_init(&entropy_);
    mbedtls_ctr_drbg_init(&drbg_);
    mbedtls_pk_init(&key_);
    mbedtls_x509_crt_init(&cert_);
    mbedtls_ssl_config_init(&conf_);
    mbedtls_net_init(&listen_);
    // Must come before makeCertificate(), which draws on this generator for the key pair and for
    // the signature.
    mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_, nullptr, 0);
    makeCertificate();
    // The PEM parser wants the closing zero byte counted in the length, hence the + 1; without it
    // the buffer is not taken for PEM.
    mbedtls_x509_crt_parse(&cert_, reinterpret_cast<const unsigned char*>(certPem.c_str()), certPem.size() + 1);
    mbedtls_ssl_config_defaults(&conf_, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT);
    mbedtls_ssl_conf_rng(&conf_, mbedtls_ctr_drbg_random, &drbg_);
    // The configuration keeps pointers to cert_ and key_ instead of copies, so both have to
    // outlive it.
    mbedtls_ssl_conf_own_cert(&conf_, &cert_, &key_);
    // Port "0" lets the system pick a free port, so test runs don't collide; getsockname then
    // tells which one it was.
    mbedtls_net_bind(&listen_, "127.0.0.1", "0", MBEDTLS_NET_PROTO_TCP);
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    getsockname(listen_.fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  }
  ~TlsServer() {
    // Set before the join, because a silent serveOne() leaves its waiting loop only when it sees
    // this flag.
    stop = true;
    if (thread_.joinable()) thread_.join();
    mbedtls_net_free(&listen_);
    mbedtls_ssl_config_free(&conf_);
    mbedtls_x509_crt_free(&cert_);
    mbedtls_pk_free(&key_);
    mbedtls_ctr_drbg_free(&drbg_);
    mbedtls_entropy_free(&entropy_);
    std::filesystem::remove_all(folder);
  }

  // Serves one connection: answers the request with `reply`, or stays silent
  // until stopped when `silent` is set.
  void serve(std::string reply, bool silent = false) {
    // Assigning to a std::thread that is still joinable ends the program. The join also keeps two
    // threads from using listen_ and lastRequest at once.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, reply = std::move(reply), silent] { serveOne(reply, silent); });
  }

  // Uses the name and not the address, since the certificate is issued to "localhost" and a client
  // that checks host names compares the two.
  std::string url(const std::string& path) const { return "https://localhost:" + std::to_string(port) + path; }

  std::string certPem;
  std::filesystem::path folder;
  int port = 0;
  std::atomic<bool> stop{false};
  std::string lastRequest;

 private:
  void makeCertificate() {
    mbedtls_pk_setup(&key_, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
    mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key_), mbedtls_ctr_drbg_random, &drbg_);
    mbedtls_x509write_cert crt;
    mbedtls_x509write_crt_init(&crt);
    mbedtls_x509write_crt_set_version(&crt, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&crt, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&crt, &key_);
    // Subject and issuer share one key and one name, which makes the certificate self-signed.
    mbedtls_x509write_crt_set_issuer_key(&crt, &key_);
    mbedtls_x509write_crt_set_subject_name(&crt, "CN=localhost");
    mbedtls_x509write_crt_set_issuer_name(&crt, "CN=localhost");
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    mbedtls_mpi_lset(&serial, 1);
    mbedtls_x509write_crt_set_serial(&crt, &serial);
    mbedtls_x509write_crt_set_validity(&crt, "20200101000000", "20991231235959");
    // Marked as a CA with no limit on path length (-1), so a client can load this same certificate
    // as its trusted root.
    mbedtls_x509write_crt_set_basic_constraints(&crt, 1, -1);
    unsigned char buf[4096];
    mbedtls_x509write_crt_pem(&crt, buf, sizeof buf, mbedtls_ctr_drbg_random, &drbg_);
    // The PEM writer ends its output with a zero byte, so the buffer can be read as a C string.
    certPem = reinterpret_cast<char*>(buf);
    unsigned char kbuf[2048];
    mbedtls_pk_write_key_pem(&key_, kbuf, sizeof kbuf);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&crt);
    // The process id keeps test programs that run at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("px_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "cert.pem") << certPem;
    std::ofstream(folder / "key.pem") << reinterpret_cast<char*>(kbuf);
  }

  void serveOne(const std::string& reply, bool silent) {
    mbedtls_net_context client;
    mbedtls_net_init(&client);
    mbedtls_ssl_context ssl;
    mbedtls_ssl_init(&ssl);
    // Accept blocks until a client comes; the TLS setup is tried only once there is a connection.
    if (mbedtls_net_accept(&listen_, &client, nullptr, 0, nullptr) == 0 && mbedtls_ssl_setup(&ssl, &conf_) == 0) {
      mbedtls_ssl_set_bio(&ssl, &client, mbedtls_net_send, mbedtls_net_recv, nullptr);
      if (mbedtls_ssl_handshake(&ssl) == 0) {
        unsigned char buf[2048];
        std::string req;
        // A request may arrive in several pieces, so reading goes on until the blank line that
        // ends the headers, or until the peer closes or fails.
        while (req.find("\r\n\r\n") == std::string::npos) {
          int n = mbedtls_ssl_read(&ssl, buf, sizeof buf);
          if (n <= 0) break;
          req.append(reinterpret_cast<char*>(buf), size_t(n));
        }
        lastRequest = req;
        if (silent) {
          while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
          size_t sent = 0;
          // One write may take only part of the data: a TLS record holds at most 16384 bytes, so a
          // reply of 20000 needs at least two rounds.
          while (sent < reply.size()) {
            int n = mbedtls_ssl_write(&ssl, reinterpret_cast<const unsigned char*>(reply.data()) + sent,
                                      reply.size() - sent);
            if (n <= 0) break;
            sent += size_t(n);
          }
          // Tells the client that the reply ended on purpose and was not cut off.
          mbedtls_ssl_close_notify(&ssl);
        }
      }
    }
    // Reached on every path; both contexts were initialised up front, so freeing them is valid
    // even when accept failed.
    mbedtls_ssl_free(&ssl);
    mbedtls_net_free(&client);
  }

  mbedtls_entropy_context entropy_;
  mbedtls_ctr_drbg_context drbg_;
  mbedtls_pk_context key_;
  mbedtls_x509_crt cert_;
  mbedtls_ssl_config conf_;
  mbedtls_net_context listen_;
  std::thread thread_;
};

}  // namespace nettest
