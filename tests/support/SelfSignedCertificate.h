/*
 * Makes a P-256 key and an X.509 certificate in memory with OpenSSL, signs the certificate with
 * that same key, then saves both through one shared lambda. A failed allocation, signing or write
 * throws std::runtime_error.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace rz::test {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
inline void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!key || !cert) throw std::runtime_error("OpenSSL allocation failed");
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Offsets are seconds from now: the certificate is valid from an hour ago until an hour ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer equals subject, as self-signing requires. The signature covers these fields, so set
    // them before X509_sign.
    X509_set_issuer_name(cert.get(), name);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("X509_sign failed");
    auto write = [](const std::string& path, auto&& writer) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) throw std::runtime_error("cannot write " + path);
        const int ok = writer(file);
        std::fclose(file);
        if (!ok) throw std::runtime_error("cannot write " + path);
    };
    write(certificatePath, [&](FILE* f) { return PEM_write_X509(f, cert.get()); });
    // The null cipher leaves the key unencrypted, so loading it needs no passphrase.
    write(keyPath, [&](FILE* f) { return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

}  // namespace rz::test
