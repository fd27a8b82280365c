#pragma once
// Certificates for the benchmark's simulated servers: a CA of the benchmark's own and,
// for every server address, a certificate that names that address alone (as a real
// server's does), ECDSA P-256 like the build's test certificates.

#include <string>
#include <vector>

namespace vsc::bench {

// Writes caFile (the CA the console trusts) and, in dir, "s<n>-cert.pem" and
// "s<n>-key.pem" for the n-th address (from 1). False with a reason on a failure.
bool WriteServerCertificates(const std::vector<std::string>& addresses, const std::string& dir,
                             const std::string& caFile, std::string* error);

}  // namespace vsc::bench
