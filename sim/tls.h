#pragma once

#include <string>

// Certificates for the simulators that serve HTTPS (ServiceSimulator::startTls).
namespace sim::tls {

struct CertificateFiles {
    std::string certificate;  // PEM, the self-signed certificate (also its own CA)
    std::string privateKey;   // PEM, unencrypted, readable by the owner only
};

// Writes a fresh self-signed certificate for 127.0.0.1 and its private key
// into `folder` (created when missing) as simulador-cert.pem and
// simulador-key.pem, replacing earlier ones. A 2048-bit RSA key; subject and
// issuer CN=127.0.0.1, subjectAltName IP:127.0.0.1 and DNS:localhost; valid
// from a minute ago for `days` days; signed with SHA-256. A client that trusts
// the certificate file (as its CA) verifies the simulator's host name.
// Throws std::runtime_error with OpenSSL's reason when a step fails.
CertificateFiles writeSelfSignedCertificate(const std::string& folder, int days = 30);

}  // namespace sim::tls
