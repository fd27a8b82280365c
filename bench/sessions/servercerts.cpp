/*
 * Creates a throwaway ECDSA P-256 CA and, for each server address, a leaf certificate that the CA
 * signs, and writes them as PEM files. Key and Cert wrap the OpenSSL objects in unique_ptrs, so
 * every early return frees them. makeCert fills in and signs one certificate, adding each
 * extension through addExtension, and writePem writes either a certificate or a private key. The
 * CA has to exist before any leaf, because each leaf's issuer name, authority key identifier and
 * signature come from it.
 */
#include "bench/sessions/servercerts.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace vsc::bench {

namespace {

// One deleter serves both OpenSSL types: overload resolution picks the matching free function, so
// Key and Cert release their object on every return path.
struct Free {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

Key newKey() { return Key(EVP_EC_gen("P-256")); }

bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context names both issuer and subject, which the "hash" subject key identifier and
    // "keyid" authority key identifier values need; for the self-signed CA both are the same
    // certificate.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    const bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
    // X509_EXTENSION_free accepts null, so a failed X509V3_EXT_conf_nid needs no separate branch.
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for key, issued by issuer (itself when null) and signed with signer.
Cert makeCert(EVP_PKEY* key, const std::string& cn, long serial, X509* issuer, EVP_PKEY* signer,
              const std::vector<std::pair<int, std::string>>& extensions) {
    Cert cert(X509_new());
    // Version value 2 means X.509 v3, the version that carries extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // notBefore is set one hour back so that small clock differences are tolerated; notAfter is
    // 3600 * 24 * 365 seconds, one year, ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    for (const auto& [nid, value] : extensions)
        if (!addExtension(cert.get(), issuer ? issuer : cert.get(), nid, value.c_str())) return nullptr;
    if (X509_sign(cert.get(), signer, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

bool writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // Only one of the two is written: the certificate when cert is non-null, otherwise the key,
    // unencrypted because no cipher is given.
    const bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose runs even after a failed write, so the handle is never leaked; a failed close also
    // yields false, since buffered output may be lost.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// The CA key stays in memory only. Addresses are handled in order, so a failure leaves the files
// of earlier addresses already written.
bool WriteServerCertificates(const std::vector<std::string>& addresses, const std::string& dir,
                             const std::string& caFile, std::string* error) {
    const Key caKey = newKey();
    const Cert ca = caKey ? makeCert(caKey.get(), "vsc bench server CA", 1, nullptr, caKey.get(),
                                     {{NID_basic_constraints, "critical,CA:TRUE"},
                                      {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                      {NID_subject_key_identifier, "hash"}})
                          : nullptr;
    if (!ca || !writePem(caFile, ca.get(), nullptr)) {
        *error = "cannot make the benchmark's server CA";
        return false;
    }
    for (size_t i = 0; i < addresses.size(); ++i) {
        const Key key = newKey();
        // Serials follow the CA's 1: the first address gets 2 and the n-th gets n + 1.
        const Cert cert = key ? makeCert(key.get(), "sim " + addresses[i], long(i) + 2, ca.get(), caKey.get(),
                                         {{NID_basic_constraints, "critical,CA:FALSE"},
                                          {NID_key_usage, "critical,digitalSignature"},
                                          {NID_ext_key_usage, "serverAuth"},
                                          {NID_subject_key_identifier, "hash"},
                                          {NID_authority_key_identifier, "keyid"},
                                          {NID_subject_alt_name, "IP:" + addresses[i]}})
                              : nullptr;
        // For example, dir "/tmp/b" and i = 0 give "/tmp/b/s1-cert.pem" and "/tmp/b/s1-key.pem".
        const std::string base = dir + "/s" + std::to_string(i + 1);
        if (!cert || !writePem(base + "-cert.pem", cert.get(), nullptr) || !writePem(base + "-key.pem", nullptr, key.get())) {
            *error = "cannot make the certificate of " + addresses[i];
            return false;
        }
    }
    return true;
}

}  // namespace vsc::bench
