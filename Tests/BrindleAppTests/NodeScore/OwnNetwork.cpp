#include "OwnNetwork.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const char *marker = "BRINDLE_TEST_OWN_NETWORK";
const QStringList systemFolders{u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s, u"/bin"_s};
} // namespace

bool OwnNetwork::inside() { return qEnvironmentVariableIsSet(marker); }

void OwnNetwork::runAgainInside(const QStringList &addresses, const QHash<QString, QString> &variables) {
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s, systemFolders);
    const QString ip = QStandardPaths::findExecutable(u"ip"_s, systemFolders);
    if (unshare.isEmpty() || ip.isEmpty()) GTEST_SKIP() << "needs unshare and ip to make a network of its own";
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
    // The shell only brings the namespace's loopback up; the addresses and the program are its
    // arguments, never part of its script.
    QString script =
        u"\"$IP\" link set lo up || exit 97; for a in $ADDRESSES; do \"$IP\" addr add \"$a\" dev lo || exit 97; done; exec \"$@\""_s;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QString::fromLatin1(marker), u"1"_s);
    environment.insert(u"IP"_s, ip);
    QStringList withPrefix;
    for (const QString &address : addresses)
        withPrefix.append(address + (address.contains(u':') ? u"/128"_s : u"/32"_s));
    environment.insert(u"ADDRESSES"_s, withPrefix.join(u' '));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(unshare, {u"-rn"_s, u"/bin/sh"_s, u"-c"_s, script, u"sh"_s, QCoreApplication::applicationFilePath(),
                            u"--gtest_filter="_s + filter});
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        FAIL() << "the run in its own network did not end";
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitCode() != 0 && output.contains(u"unshare:"_s))
        GTEST_SKIP() << "a network namespace was refused here: " << output.trimmed().toStdString();
    if (process.exitCode() == 97) GTEST_SKIP() << "loopback could not be set up: " << output.trimmed().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}
