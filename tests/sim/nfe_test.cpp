// The NF-e simulator's answers by the final digits of the customer CNPJ that
// the module has to cope with (errors, long and slow replies, odd ones), the
// delay of every answer, and the simulator over HTTPS.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "sim/nfe.h"
#include "sim/tls.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kCompany = "11222333000181";

// The query as the module sends it, on a client of the library the
// simulator is built on (any number of them from several threads, and HTTPS).
template <typename AnyClient>
httplib::Result query(AnyClient& client, const std::string& target,
                      const std::string& password = sim::demo::kNfePassword) {
    client.set_basic_auth(sim::demo::kNfeUser, password.c_str());
    return client.Get(std::string(sim::NfeSimulator::kPath) + "?grupo=1&cnpj=" + kCompany +
                          "&CNPJConsCad=" + target + "&UF=SP",
                      {{"encode", "true"}, {"cnpj", kCompany}, {"grupo", "1"}});
}

// The text of every <name>...</name>, in order.
std::vector<std::string> allOf(const std::string& xml, const std::string& name) {
    std::vector<std::string> out;
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const auto start = at + open.size();
        out.push_back(xml.substr(start, xml.find(close, start) - start));
    }
    return out;
}

std::vector<std::string> repeated(std::vector<std::string> head, std::size_t size,
                                  const std::string& rest) {
    head.resize(size, rest);
    return head;
}

}  // namespace

TEST(NfeKinds, finalDigitsOfTheCnpjChooseTheAnswer) {
    struct Case {
        const char* target;
        const char* contentType;
        std::vector<std::string> cStat;
        std::vector<std::string> cSit;
        std::vector<std::string> ie;
        bool longerThan4000;
        const char* body;  // the whole body when not empty
    };
    const std::vector<std::string> longIes = {"123456780110", "123456780111", "123456780112",
                                              "123456780113", "123456780114", "123456780115",
                                              "123456780116", "123456780117", "123456780118",
                                              "123456780119", "123456780120", "123456780121"};
    const Case cases[] = {
        {"12345678000197",
         "text/plain; charset=utf-8",
         {},
         {},
         {},
         false,
         "EspdManNFeException|Erro na comunicação com a SEFAZ da UF"},
        {"12345678000196",
         "text/xml; charset=utf-8",
         {"112"},
         repeated({"1"}, 12, "0"),
         longIes,
         true,
         ""},
        {"12345678000195", "text/xml; charset=utf-8", {"111"}, {"1"}, {"123456780110"}, false, ""},
        {"12345678000194", "text/xml; charset=utf-8", {"112"}, {}, {}, false, ""},
        {"12345678000199",
         "text/xml; charset=utf-8",
         {"112"},
         {"0", "1"},
         {"123456780110", "123456780111"},
         false,
         ""},
        // a CPF takes the first rules only: these endings are enabled
        {"12345678997", "text/xml; charset=utf-8", {"111"}, {"1"}, {"123456789110"}, false, ""},
        {"12345678996", "text/xml; charset=utf-8", {"111"}, {"1"}, {"123456789110"}, false, ""},
        {"12345678994", "text/xml; charset=utf-8", {"111"}, {"1"}, {"123456789110"}, false, ""},
    };
    sim::NfeSimulator::Options options;
    options.slowReplyMs = 0;
    sim::NfeSimulator nfe(options);
    nfe.start();
    httplib::Client client(nfe.baseUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto r = query(client, c.target);
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->get_header_value("Content-Type"), c.contentType);
        EXPECT_EQ(allOf(r->body, "cStat"), c.cStat);
        EXPECT_EQ(allOf(r->body, "cSit"), c.cSit);
        EXPECT_EQ(allOf(r->body, "IE"), c.ie);
        EXPECT_EQ(allOf(r->body, "infCad").size(), c.cSit.size());
        EXPECT_EQ(r->body.size() > 4000, c.longerThan4000) << r->body.size();
        if (*c.body != '\0') {
            EXPECT_EQ(r->body, c.body);
        }
    }
    // what a test sets for a CNPJ comes before its digits
    nfe.setRegistrations("12345678000197", {{"1", "0", "A"}});
    EXPECT_EQ(allOf(query(client, "12345678000197")->body, "cSit"),
              (std::vector<std::string>{"0"}));
}

TEST(NfeKinds, endingIn95AnswersAfterTheSlowReplyTime) {
    EXPECT_EQ(sim::NfeSimulator::Options{}.slowReplyMs, 15000);
    EXPECT_EQ(sim::NfeSimulator().slowReplyMs(), 15000);

    sim::NfeSimulator::Options options;
    options.slowReplyMs = 5000;
    sim::NfeSimulator nfe(options);
    EXPECT_EQ(nfe.slowReplyMs(), 5000);
    nfe.start();
    // A client that waits less gives up; the others answer at once.
    httplib::Client impatient(nfe.baseUrl());
    impatient.set_read_timeout(std::chrono::milliseconds(300));
    const auto gaveUp = query(impatient, "12345678000195");
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(gaveUp.error(), httplib::Error::Read);
    const auto other = query(impatient, "12345678000193");
    ASSERT_TRUE(other) << httplib::to_string(other.error());
    EXPECT_EQ(allOf(other->body, "cSit"), (std::vector<std::string>{"1"}));

    // Once the wait is shorter, the same client gets the enabled registration.
    nfe.setSlowReplyMs(10);
    const auto answered = query(impatient, "12345678000195");
    ASSERT_TRUE(answered) << httplib::to_string(answered.error());
    EXPECT_EQ(allOf(answered->body, "cStat"), (std::vector<std::string>{"111"}));
    EXPECT_EQ(allOf(answered->body, "cSit"), (std::vector<std::string>{"1"}));
    // stopping ends the reply still waiting for the first client at once
}

TEST(NfeReplyDelay, requestsInFlightAreDelayedSideBySide) {
    constexpr int kDelayMs = 300;
    constexpr int kRequests = 4;
    sim::NfeSimulator nfe;
    nfe.setReplyDelay(kDelayMs);
    EXPECT_EQ(nfe.replyDelay(), kDelayMs);
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    // The log line is written when a request arrives, before its delay.
    nfe.setRequestLog([&](const std::string&) {
        std::lock_guard lock(mutex);
        arrivals.push_back(Clock::now());
    });
    nfe.start();

    std::vector<Clock::time_point> replies(kRequests);
    std::vector<int> statuses(kRequests, 0);
    const auto begin = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client(nfe.baseUrl());
            const auto r = query(client, "1234567800019" + std::to_string(i));
            replies[i] = Clock::now();
            statuses[i] = r ? r->status : -1;
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const auto total = Clock::now() - begin;
    ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kRequests));
    EXPECT_EQ(statuses, std::vector<int>(kRequests, 200));
    // Every request was in the simulator before the first reply left it,
    for (const auto& arrival : arrivals) {
        EXPECT_LT(arrival, *std::min_element(replies.begin(), replies.end()));
    }
    // each waited the delay, and all of them together far less than in turn.
    for (const auto& reply : replies) {
        EXPECT_GE(reply - begin, std::chrono::milliseconds(kDelayMs));
    }
    EXPECT_LT(total, std::chrono::milliseconds(kRequests * kDelayMs * 9 / 10));

    // A refusal waits as well.
    httplib::Client client(nfe.baseUrl());
    const auto start = Clock::now();
    const auto refused = query(client, "12345678000191", "wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->body.rfind("EXCEPTION|", 0), 0u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kDelayMs));
}

namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};

std::unique_ptr<X509, X509Free> readCertificate(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return nullptr;
    }
    std::unique_ptr<X509, X509Free> cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return cert;
}

}  // namespace

TEST(NfeTls, selfSignedCertificateNamesTheLoopbackAddress) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.filePath(QStringLiteral("certs")).toStdString();
    const auto files = sim::tls::writeSelfSignedCertificate(folder, 3);
    EXPECT_EQ(files.certificate, folder + "/simulador-cert.pem");
    EXPECT_EQ(files.privateKey, folder + "/simulador-key.pem");
    struct stat key {};
    ASSERT_EQ(::stat(files.privateKey.c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    const auto cert = readCertificate(files.certificate);
    ASSERT_TRUE(cert);
    char cn[64] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert.get()), NID_commonName, cn, sizeof cn);
    EXPECT_STREQ(cn, "127.0.0.1");
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "example.org", 0, 0, nullptr), 0);
    // valid now, for the days asked, and signed by its own key
    EXPECT_LT(X509_cmp_current_time(X509_get0_notBefore(cert.get())), 0);
    const time_t inTwoDays = std::time(nullptr) + 2 * 86400, inFourDays = inTwoDays + 2 * 86400;
    EXPECT_GT(X509_cmp_time(X509_get0_notAfter(cert.get()), const_cast<time_t*>(&inTwoDays)), 0);
    EXPECT_LT(X509_cmp_time(X509_get0_notAfter(cert.get()), const_cast<time_t*>(&inFourDays)), 0);
    EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_sha256WithRSAEncryption);
    EXPECT_EQ(X509_verify(cert.get(), X509_get0_pubkey(cert.get())), 1);

    // A second call replaces both files with a new pair.
    const auto again = sim::tls::writeSelfSignedCertificate(folder);
    const auto other = readCertificate(again.certificate);
    ASSERT_TRUE(other);
    EXPECT_NE(X509_cmp(cert.get(), other.get()), 0);
}

TEST(NfeTls, answersOverHttpsAClientThatTrustsTheCertificate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto files = sim::tls::writeSelfSignedCertificate(dir.filePath("a").toStdString());
    const auto stranger = sim::tls::writeSelfSignedCertificate(dir.filePath("b").toStdString());

    sim::NfeSimulator nfe;
    EXPECT_THROW(nfe.startTls(0, dir.filePath("none.pem").toStdString(), files.privateKey),
                 std::runtime_error);
    EXPECT_THROW(nfe.startTls(0, files.certificate, stranger.privateKey), std::runtime_error);
    EXPECT_FALSE(nfe.running());
    nfe.startTls(0, files.certificate, files.privateKey);
    EXPECT_TRUE(nfe.tls());
    EXPECT_EQ(nfe.baseUrl(), "https://127.0.0.1:" + std::to_string(nfe.port()));

    httplib::SSLClient trusting("127.0.0.1", nfe.port());
    trusting.set_ca_cert_path(files.certificate.c_str());
    trusting.enable_server_certificate_verification(true);
    const auto ok = query(trusting, "12345678000199");
    ASSERT_TRUE(ok) << httplib::to_string(ok.error());
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(allOf(ok->body, "cStat"), (std::vector<std::string>{"112"}));

    // Trusting another certificate, or none but the system's, fails the
    // verification; nothing reaches the simulator.
    httplib::SSLClient other("127.0.0.1", nfe.port());
    other.set_ca_cert_path(stranger.certificate.c_str());
    other.enable_server_certificate_verification(true);
    const auto refused = query(other, "12345678000199");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
    httplib::SSLClient system("127.0.0.1", nfe.port());
    system.enable_server_certificate_verification(true);
    EXPECT_EQ(query(system, "12345678000199").error(), httplib::Error::SSLServerVerification);
    EXPECT_EQ(nfe.requestCount(), 1u);

    // Stopped and started again over plain HTTP, it says so.
    nfe.stop();
    EXPECT_FALSE(nfe.tls());
    nfe.start();
    EXPECT_EQ(nfe.baseUrl().rfind("http://", 0), 0u);
}
