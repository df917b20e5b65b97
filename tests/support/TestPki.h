#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A throwaway certificate authority made by the test, and server certificates signed by it. The
// authority's certificate lies in a PEM file (`caFile()`) for the client under test to trust; the
// system's store does not know it.
class TestPki {
 public:
  struct Issued {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
  };

  TestPki() {
    caKey_ = EVP_RSA_gen(2048);
    ca_ = makeCert(caKey_, "Sudsy Test CA", nullptr, caKey_, 1, nullptr);
    char tmpl[] = "/tmp/sudsy-ca-XXXXXX.pem";
    const int fd = mkstemps(tmpl, 4);
    if (fd < 0) throw std::runtime_error("cannot make the CA file");
    ::close(fd);
    caFile_ = tmpl;
    FILE* f = std::fopen(caFile_.c_str(), "w");
    if (!f || !PEM_write_X509(f, ca_)) throw std::runtime_error("cannot write the CA file");
    std::fclose(f);
  }
  ~TestPki() {
    for (auto& i : issued_) {
      X509_free(i.cert);
      EVP_PKEY_free(i.key);
    }
    X509_free(ca_);
    EVP_PKEY_free(caKey_);
    std::error_code ec;
    std::filesystem::remove(caFile_, ec);
  }
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  // A server certificate for `dnsName` (its common name and only alternative name); owned here.
  Issued issue(const std::string& dnsName) {
    Issued i;
    i.key = EVP_RSA_gen(2048);
    i.cert = makeCert(i.key, dnsName.c_str(), ca_, caKey_, static_cast<long>(issued_.size()) + 2,
                      ("DNS:" + dnsName).c_str());
    issued_.push_back(i);
    return i;
  }

  const std::string& caFile() const { return caFile_; }

 private:
  static void addExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }

  // Self-signed (an authority) without an issuer, else a server certificate for `altName`.
  static X509* makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial,
                        const char* altName) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    if (!issuer) {
      addExt(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
      addExt(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      addExt(cert, issuer, NID_basic_constraints, "CA:FALSE");
      addExt(cert, issuer, NID_ext_key_usage, "serverAuth");
      addExt(cert, issuer, NID_subject_alt_name, altName);
    }
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
  }

  EVP_PKEY* caKey_ = nullptr;
  X509* ca_ = nullptr;
  std::string caFile_;
  std::vector<Issued> issued_;
};

}  // namespace testsupport
