// SPDX-License-Identifier: MIT
// Passwords stay out of the bridge's log, its command line and the topics; TLS to a broker that
// asks for it.
#include <signal.h>

#include <fstream>
#include <sstream>

#include "BridgeFixture.h"

namespace {

// The same constants set up the broker's account and serve as the text searched for in the output,
// so the password has to be a string that nothing else would print.
constexpr const char* kBrokerUser = "bridge-user";
constexpr const char* kBrokerPassword = "broker-secret-0815";

// Arguments in `cmdline` are separated by NUL bytes; copying the stream buffer into a std::string
// keeps them, so a later find() looks past the first argument. A file that cannot be opened gives
// an empty string, not an error.
std::string ProcFileText(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class BridgeSecretsTest : public BridgeFixture {
  protected:
    // The newline is not part of the password: the broker is given the password without it, so the
    // login succeeds only if the bridge drops the line end.
    std::string BrokerPasswordFile(const std::string& password) {
        return m_directory.Write("broker-password", password + "\n").string();
    }
    // [broker] on the broker's TLS listener, trusting the certificates `caFile` signed, and
    // showing the certificate in `client` (its certificate and key) when given.
    std::string TlsBrokerSection(const std::filesystem::path& caFile,
                                 const std::optional<TlsFiles>& client = std::nullopt) const {
        // This uses the broker's TLS port, where BrokerSection is for the tests that connect
        // without TLS.
        std::string section = "[broker]\nport = " + std::to_string(m_broker->TlsPort()) +
                              "\nclient_id = \"" + kClientId + "\"\nca_file = \"" +
                              caFile.string() + "\"\n";
        // Certificate and key are written together or not at all; without `client` the bridge has
        // nothing to show a broker that asks.
        if (client) {
            section += "cert_file = \"" + client->clientCertificate.string() + "\"\nkey_file = \"" +
                       client->clientKey.string() + "\"\n";
        }
        return section + "\n";
    }
};

TEST_F(BridgeSecretsTest, BrokerWithPasswordLetsTheBridgeInAndNoPasswordShowsAnywhere) {
    StartBroker({std::pair{std::string(kBrokerUser), std::string(kBrokerPassword)}, {}});
    StartModule();
    StartBridge(BrokerSection(std::string("username = \"") + kBrokerUser +
                              "\"\npassword_file = \"" + BrokerPasswordFile(kBrokerPassword) +
                              "\"") +
                ModuleSections());
    // This broker admits no one without the account, so the watcher logs in with it too. It
    // subscribes to "#" so that the search below covers the module's topics and the bridge's own.
    const std::unique_ptr<TopicWatcher> watcher =
        Watch("#", std::pair{std::string(kBrokerUser), std::string(kBrokerPassword)});
    // A published state means that both passwords have been used, one at the broker and one at the
    // module, before anything is searched for them.
    ASSERT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));

    // The command line has to be read while the bridge runs, since its /proc entry goes away with
    // the process.
    const std::string commandLine = ProcFileText(m_bridge->Pid(), "cmdline");
    // An empty text would pass every search below without having shown anything.
    EXPECT_FALSE(commandLine.empty());
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* secret : {kBrokerPassword, kModulePassword}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(commandLine.find(secret), std::string::npos);
        EXPECT_EQ(outcome.err.find(secret), std::string::npos);
        EXPECT_EQ(outcome.out.find(secret), std::string::npos);
        for (const ReceivedMessage& message : watcher->Messages()) {
            EXPECT_EQ(message.payload.find(secret), std::string::npos) << message.topic;
        }
    }
}

TEST_F(BridgeSecretsTest, RefusedPasswordsAreReportedWithoutShowingThem) {
    StartBroker({std::pair{std::string(kBrokerUser), std::string(kBrokerPassword)}, {}});
    // The module is built here rather than by StartModule so that it expects a password other than
    // kModulePassword, which the bridge will send.
    testsupport::LoopbackModule module("the-module-wants-another");
    ASSERT_TRUE(module.Start()) << module.Error();
    const std::string wrongBrokerPassword = "not-the-broker-password-1234";
    const std::string modulePasswordFile =
        m_directory.Write("module-password", std::string(kModulePassword) + "\n").string();
    StartBridge(
        BrokerSection(std::string("username = \"") + kBrokerUser + "\"\npassword_file = \"" +
                      BrokerPasswordFile(wrongBrokerPassword) + "\"") +
        "[[module]]\nname = \"refusing\"\naddress = \"127.0.0.1\"\nport = " +
        std::to_string(module.Port()) + "\npassword_file = \"" + modulePasswordFile + "\"\n");
    // Both refusals must be in the log before the bridge is stopped, otherwise the searches below
    // could pass on a log written before either password was tried.
    EXPECT_TRUE(m_bridge->WaitForError("the broker refused the connection", kWait));
    EXPECT_TRUE(m_bridge->WaitForError("module refusing: login refused", kWait));
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    EXPECT_EQ(outcome.err.find(wrongBrokerPassword), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find(kModulePassword), std::string::npos) << outcome.err;
}

TEST_F(BridgeSecretsTest, TlsBrokerIsReachedWithTheConfiguredCa) {
    const std::optional<TlsFiles> tls = MakeTlsFiles(m_directory.Path());
    ASSERT_TRUE(tls);
    StartBroker({std::nullopt, tls});
    StartModule();
    StartBridge(TlsBrokerSection(tls->caCertificate) + ModuleSections());
    // The watcher listens on the broker's plain listener; the bridge can only come by TLS.
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    EXPECT_TRUE(watcher->WaitFor(BridgeStatusTopic(), "online", kWait));
    EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
}

TEST_F(BridgeSecretsTest, TlsBrokerWithAnotherCaIsNotTrusted) {
    const std::optional<TlsFiles> tls = MakeTlsFiles(m_directory.Path());
    ASSERT_TRUE(tls);
    TemporaryDirectory other;
    // The second CA gets a directory of its own, so its files cannot replace those the broker
    // uses.
    const std::optional<TlsFiles> stranger = MakeTlsFiles(other.Path());
    ASSERT_TRUE(stranger);
    StartBroker({std::nullopt, tls});
    StartModule();
    // The broker shows a certificate signed by the first CA while the bridge trusts only the
    // second, so it is the bridge that has to refuse.
    StartBridge(TlsBrokerSection(stranger->caCertificate) + ModuleSections());
    EXPECT_TRUE(m_bridge->WaitForError("cannot connect to the broker", kWait));
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    // A wait that is expected to fail lasts its full time on every good run, hence two seconds
    // here instead of kWait.
    EXPECT_FALSE(watcher->WaitFor(BridgeStatusTopic(), "online", std::chrono::seconds(2)));
}

enum class ClientCertificate { Own, None, FromAnotherCa };

// `name` becomes the end of the test's name, so it must be unique and made of characters
// GoogleTest accepts there; `admitted` is the expected outcome.
struct CertificateCase {
    const char* name;
    ClientCertificate certificate;
    bool admitted;
};

class BridgeClientCertificateTest : public BridgeSecretsTest,
                                    public ::testing::WithParamInterface<CertificateCase> {};

// A broker that asks every client for a certificate signed by its CA admits the bridge with one,
// and no other.
TEST_P(BridgeClientCertificateTest, BrokerRequiringCertificatesAdmitsOnlyASignedOne) {
    const std::optional<TlsFiles> tls = MakeTlsFiles(m_directory.Path());
    ASSERT_TRUE(tls);
    TemporaryDirectory other;
    const std::optional<TlsFiles> stranger = MakeTlsFiles(other.Path());
    ASSERT_TRUE(stranger);
    // The third value makes the broker demand a client certificate, which the other TLS tests
    // leave off.
    StartBroker({std::nullopt, tls, true});
    StartModule();
    // For None this stays empty, and TlsBrokerSection then leaves out `cert_file` and `key_file`.
    std::optional<TlsFiles> shown;
    switch (GetParam().certificate) {
        case ClientCertificate::Own:
            shown = tls;
            break;
        case ClientCertificate::None:
            break;
        case ClientCertificate::FromAnotherCa:
            shown = stranger;
            break;
    }
    // The bridge trusts the broker's real CA in all three cases, so the certificate it shows is
    // the only thing that differs between them.
    StartBridge(TlsBrokerSection(tls->caCertificate, shown) + ModuleSections());
    const std::unique_ptr<TopicWatcher> watcher = Watch();
    if (GetParam().admitted) {
        EXPECT_TRUE(watcher->WaitFor(BridgeStatusTopic(), "online", kWait));
        EXPECT_TRUE(watcher->WaitFor(ModuleTopic(1, "state"), std::nullopt, kWait));
    } else {
        EXPECT_TRUE(m_bridge->WaitForError("cannot connect to the broker", kWait));
        EXPECT_FALSE(watcher->WaitFor(BridgeStatusTopic(), "online", std::chrono::seconds(2)));
    }
    m_bridge->Signal(SIGTERM);
    const ProcessOutcome outcome = m_bridge->Finish();
    // Being turned away by the broker does not end the bridge: it keeps running until SIGTERM and
    // exits with 0, admitted or not.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, BridgeClientCertificateTest,
    ::testing::Values(CertificateCase{"Own", ClientCertificate::Own, true},
                      CertificateCase{"None", ClientCertificate::None, false},
                      CertificateCase{"FromAnotherCa", ClientCertificate::FromAnotherCa, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
