#include "TdsListener.h"

#include "base/VbError.h"
#include "outside/data/ado/Connection.h"
#include "outside/data/ado/DataAccessSettings.h"
#include "tests/support/OdbcDrivers.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qz::ado {
namespace {

// The server road over FreeTDS, with Debian's freetds.conf ("tds version =
// auto") and stand-ins listening where a SQL Server would: the client's
// pre-login arrives at the port the server name says, 1433 for a host named
// alone. There is no SQL Server here, so the connection itself fails after
// the pre-login; what counts is where it went.
class FreeTdsRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::FreeTdsOdbcDriverInstalled()) GTEST_SKIP() << "tdsodbc is not installed: run scripts/install-deps.sh";
        ASSERT_TRUE(folder.isValid());
        const QString conf = folder.filePath(QStringLiteral("freetds.conf"));
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[global]\n\ttds version = auto\n");
        file.close();
        previousConf = qgetenv("FREETDSCONF");
        hadConf = qEnvironmentVariableIsSet("FREETDSCONF");
        qputenv("FREETDSCONF", QFile::encodeName(conf));
        DataAccessSettings settings;
        settings.sqlServerDriver = QStringLiteral("FreeTDS");
        SetDataAccessSettings(settings);
    }
    void TearDown() override {
        ResetDataAccessSettings();
        if (hadConf) qputenv("FREETDSCONF", previousConf);
        else qunsetenv("FREETDSCONF");
    }

    // Tries to connect to `server` as the program does, and leaves the failure
    // behind. The stand-ins hang up at once; the time-out only gives their
    // threads their turn on a loaded machine.
    static void TryServer(const QString& server) {
        auto cn = std::make_shared<Connection>();
        try {
            cn->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=\"%1\";Database =EMPRESA;UId=sa;Pwd=x;Connect Timeout=30;")
                         .arg(server));
            cn->Close();
        } catch (const VbError&) {
        }
    }

    QTemporaryDir folder;
    QByteArray previousConf;
    bool hadConf = false;
};

// The loopback network holds every 127.x.y.z: an address of its own keeps
// the test's ports 1433 and 1434 apart from anything else on the machine.
// `bind` takes an address and says whether it could listen there.
template <class Bind>
std::optional<QString> ALoopbackAddress(Bind bind) {
    for (int tries = 0; tries < 20; ++tries) {
        const QString address = QStringLiteral("127.%1.%2.%3")
                                    .arg(QRandomGenerator::global()->bounded(1, 255))
                                    .arg(QRandomGenerator::global()->bounded(0, 256))
                                    .arg(QRandomGenerator::global()->bounded(1, 255));
        if (bind(address)) return address;
    }
    return std::nullopt;
}

TEST_F(FreeTdsRoad, AServerNamedWithoutAPortIsReachedAt1433) {
    test::TdsListener sqlServer;
    const auto address = ALoopbackAddress([&](const QString& a) { return sqlServer.Listen(a, 1433); });
    if (!address) GTEST_SKIP() << "no loopback address could take port 1433";
    TryServer(*address);
    EXPECT_EQ(sqlServer.FirstPacketType(), 0x12) << "no pre-login reached " << address->toStdString() << ":1433";
}

TEST_F(FreeTdsRoad, HostCommaPortIsReachedAtThatPort) {
    test::TdsListener sqlServer;
    const auto address = ALoopbackAddress([&](const QString& a) { return sqlServer.Listen(a, 0); });
    ASSERT_TRUE(address);
    TryServer(QStringLiteral("%1,%2").arg(*address).arg(sqlServer.Port()));
    EXPECT_EQ(sqlServer.FirstPacketType(), 0x12) << "no pre-login reached the port named";
}

// An instance's port is what the server's browser service says; a port
// given with it is used without asking.
TEST_F(FreeTdsRoad, AnInstanceIsReachedAtThePortItsBrowserServiceGives) {
    struct Case {
        const char* name;
        bool portGiven;
    };
    for (const Case c : {Case{"instance alone", false}, Case{"instance and port", true}}) {
        SCOPED_TRACE(c.name);
        test::BrowserListener browser;
        const auto address = ALoopbackAddress([&](const QString& a) { return browser.Bind(a); });
        if (!address) GTEST_SKIP() << "no loopback address could take port 1434";
        test::TdsListener sqlServer;
        ASSERT_TRUE(sqlServer.Listen(*address, 0));
        browser.Answer(sqlServer.Port());
        TryServer(*address + QStringLiteral("\\ZELOTEK") +
                  (c.portGiven ? QStringLiteral(",%1").arg(sqlServer.Port()) : QString()));
        EXPECT_EQ(sqlServer.FirstPacketType(), 0x12) << "no pre-login reached the instance's port";
        EXPECT_EQ(browser.Asked(), c.portGiven ? QString() : QStringLiteral("ZELOTEK"));
    }
}

}  // namespace
}  // namespace qz::ado
