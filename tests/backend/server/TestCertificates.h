// A certificate authority of the test's own and a server certificate it signed for localhost
// and 127.0.0.1, made with the openssl command in a folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace server::testing {

// The three paths are filled in even when a command failed, so check ok before using them.
struct TestCertificates {
    std::string caFile;
    std::string certificateFile;
    std::string keyFile;
    bool ok = false;
};

inline TestCertificates MakeTestCertificates(const std::filesystem::path& folder)
{
    const std::string d = folder.string();
    const std::string quiet = " >/dev/null 2>&1";
    // The keys are written without a passphrase, so nothing stops to ask for one.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // The steps are joined with && so the first failure ends the script and its exit status
    // reaches ok. The authority signs itself, then signs the server's request; the host names come
    // from server.ext at that last step. The folder must already exist.
    std::string script = "cd '" + d + "' && openssl req -x509" + ec
        + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Zephon test authority'"
          " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
        + quiet + " && openssl req" + ec + " -keyout server.key -out server.csr -subj '/CN=localhost'" + quiet
        + " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > server.ext"
          " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
          " -extfile server.ext -out server.pem"
        + quiet;
    TestCertificates c;
    c.ok = std::system(script.c_str()) == 0;
    c.caFile = d + "/ca.pem";
    c.certificateFile = d + "/server.pem";
    c.keyFile = d + "/server.key";
    return c;
}

} // namespace server::testing
