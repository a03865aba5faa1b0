/*
 * Builds a self-signed X.509 certificate with OpenSSL and writes it and its RSA key as PEM files.
 * Owned frees the OpenSSL objects on every way out, while check() and fail() turn a failed step
 * into an exception. Every field and extension is set before signing, because the signature covers
 * them. The files are touched only after signing, so an earlier failure leaves an existing pair as
 * it was.
 */
#include "sim/tls.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace sim::tls {

namespace {

struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(BIO* p) const { BIO_free_all(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

// Reports the oldest entry of OpenSSL's error queue, then empties the queue so that a later
// failure is not explained by a leftover reason.
[[noreturn]] void fail(const std::string& step) {
    std::string reason = "OpenSSL: " + step;
    if (const unsigned long code = ERR_get_error(); code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason += ": ";
        reason += text;
    }
    ERR_clear_error();
    throw std::runtime_error(reason);
}

// Only 1 counts as success, so both 0 and negative results throw.
void check(int ok, const char* step) {
    if (ok != 1) {
        fail(step);
    }
}

// The certificate is passed as issuer and subject alike, since it signs itself. The "hash" key
// identifier is computed from its public key, so the key must be set before this is called for it.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    if (!ext) {
        fail(std::string("extension ") + OBJ_nid2sn(nid));
    }
    // X509_add_ext stores a copy, so ext is still freed here; -1 appends.
    check(X509_add_ext(cert, ext.get(), -1), "adding an extension");
}

template <typename Write>
void writePem(const std::string& path, mode_t mode, Write write) {
    // Created anew with its mode, so that the key is never readable by others.
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        throw std::runtime_error("cannot write " + path);
    }
    Owned<BIO> out(BIO_new_fd(fd, BIO_CLOSE));
    // BIO_CLOSE hands the descriptor to the BIO, but without a BIO nobody owns it and it must be
    // closed by hand.
    if (!out) {
        ::close(fd);
        fail("cannot write " + path);
    }
    check(write(out.get()), ("writing " + path).c_str());
    check(BIO_flush(out.get()) == 1 ? 1 : 0, ("writing " + path).c_str());
}

}  // namespace

CertificateFiles writeSelfSignedCertificate(const std::string& folder, int days) {
    if (days < 1) {
        throw std::invalid_argument("the certificate must be valid for a day at least");
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path dir(folder);
    CertificateFiles files{(dir / "simulador-cert.pem").string(),
                           (dir / "simulador-key.pem").string()};

    Owned<EVP_PKEY> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)));
    if (!key) {
        fail("generating the RSA key");
    }

    Owned<X509> cert(X509_new());
    if (!cert) {
        fail("X509_new");
    }
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    check(X509_set_version(cert.get(), 2), "X509_set_version");
    // A random positive serial, so that a client never meets two
    // certificates of the same issuer and serial.
    Owned<BIGNUM> serial(BN_new());
    if (!serial || BN_rand(serial.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) == nullptr) {
        fail("the serial number");
    }
    // Both times are relative to now: with days = 30 the certificate ends 30 days from now and
    // spans 30 days and 60 seconds.
    if (X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60) == nullptr ||
        X509_time_adj_ex(X509_getm_notAfter(cert.get()), days, 0, nullptr) == nullptr) {
        fail("the validity period");
    }
    check(X509_set_pubkey(cert.get(), key.get()), "X509_set_pubkey");
    // This pointer belongs to the certificate and must not be freed. The subject is completed
    // before it is copied as the issuer, so that the two names are equal.
    X509_NAME* name = X509_get_subject_name(cert.get());
    check(
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0),
        "the subject");
    check(X509_set_issuer_name(cert.get(), name), "the issuer");
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_key_usage,
                 "critical,digitalSignature,keyEncipherment,keyCertSign");
    addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // X509_sign returns the signature length (256 bytes for this key), not 1, so check() cannot be
    // used.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        fail("signing the certificate");
    }

    writePem(files.privateKey, 0600, [&key](BIO* out) {
        return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    writePem(files.certificate, 0644,
             [&cert](BIO* out) { return PEM_write_bio_X509(out, cert.get()); });
    return files;
}

}  // namespace sim::tls
