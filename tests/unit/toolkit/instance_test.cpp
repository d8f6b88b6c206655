// The one-copy-per-user lock with real files and real processes: each copy is a probe
// process that asks as the program does and holds its lock while it runs. As root the
// probes run as another user (nobody), so that folder permissions bind them.
#include "application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

constexpr uid_t ProbeUser = 65534;  // nobody, when the tests run as root
constexpr uid_t OtherUser = 4242;

bool asRoot()
{
    return geteuid() == 0;
}

// A folder of the probes' user with the given permissions.
QString folderOfProbeUser(const QString& path, mode_t mode)
{
    QDir().mkpath(path);
    if (asRoot()) {
        EXPECT_EQ(chown(QFile::encodeName(path).constData(), ProbeUser, ProbeUser), 0);
    }
    EXPECT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
}

class Probe {
public:
    explicit Probe(const QProcessEnvironment& env)
    {
        const QString probe = QCoreApplication::applicationDirPath() + "/instanceprobe";
        process_.setProcessEnvironment(env);
        if (asRoot())
            process_.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", probe});
        else
            process_.start(probe, {});
        process_.waitForStarted(5000);
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (out.count('\n') < 2 && clock.elapsed() < 10000 && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            out += process_.readAllStandardOutput();
        }
        const QList<QByteArray> lines = out.split('\n');
        answer_ = QString::fromUtf8(lines.value(0));
        why_ = QString::fromUtf8(lines.value(1));
    }
    ~Probe()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    std::string answer() const { return answer_.toStdString(); }
    QString why() const { return why_; }

private:
    QProcess process_;
    QString answer_, why_;
};

struct LockCase {
    const char* name;
    bool runtimeSet;
    mode_t runtimeMode;
    mode_t cacheMode;          // of the user's cache folder
    bool squattedTemp;         // another user holds the old shared name in the temporary folder
    bool cacheFolderOfOther;   // another user made the program's cache folder first
    const char* first;         // what the first copy finds
    const char* second;        // and a second one, while the first runs
};

void PrintTo(const LockCase& c, std::ostream* out)
{
    *out << c.name;
}

class InstanceLock : public ::testing::TestWithParam<LockCase> {};

}  // namespace

TEST_P(InstanceLock, OneCopyRunsAndNoneWhenNoLockCanBeHad)
{
    const LockCase& c = GetParam();
    if ((c.squattedTemp || c.cacheFolderOfOther) && !asRoot())
        GTEST_SKIP() << "another user's files need root to make";
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    chmod(QFile::encodeName(top.path()).constData(), 0755);
    const QString runtime = folderOfProbeUser(top.path() + "/runtime", c.runtimeMode);
    const QString home = folderOfProbeUser(top.path() + "/home", 0700);
    const QString cache = folderOfProbeUser(home + "/cache", c.cacheMode);
    const QString temp = top.path() + "/tmp";
    QDir().mkpath(temp);
    chmod(QFile::encodeName(temp).constData(), 01777);

    int squatFd = -1;
    if (c.squattedTemp) {  // the name a copy without a runtime folder used to take
        const QByteArray name = QFile::encodeName(QString("%1/zorvikpelvano-%2.lock").arg(temp).arg(ProbeUser));
        squatFd = open(name.constData(), O_RDWR | O_CREAT, 0666);
        ASSERT_GE(squatFd, 0);
        ASSERT_EQ(fchown(squatFd, OtherUser, OtherUser), 0);
        ASSERT_EQ(fchmod(squatFd, 0666), 0);
        ASSERT_EQ(flock(squatFd, LOCK_EX), 0);
    }
    if (c.cacheFolderOfOther) {
        QDir().mkpath(cache + "/zorvikpelvano");
        ASSERT_EQ(chown(QFile::encodeName(cache + "/zorvikpelvano").constData(), OtherUser, OtherUser), 0);
        chmod(QFile::encodeName(cache + "/zorvikpelvano").constData(), 0755);
    }

    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("HOME", home);
    env.insert("XDG_CACHE_HOME", cache);
    env.insert("TMPDIR", temp);
    if (c.runtimeSet)
        env.insert("XDG_RUNTIME_DIR", runtime);

    {
        Probe first(env);
        EXPECT_EQ(first.answer(), std::string(c.first)) << first.why().toStdString();
        Probe second(env);
        EXPECT_EQ(second.answer(), std::string(c.second)) << second.why().toStdString();
        if (QString(c.first) == "unknown") {
            // The reason names each place that was tried.
            EXPECT_TRUE(first.why().contains(c.runtimeSet ? runtime : "$XDG_RUNTIME_DIR")) << first.why().toStdString();
            EXPECT_TRUE(first.why().contains(cache + "/zorvikpelvano")) << first.why().toStdString();
        }
    }
    if (squatFd >= 0)
        close(squatFd);
    // A copy that ended leaves no lock behind.
    if (QString(c.first) == "only") {
        Probe next(env);
        EXPECT_EQ(next.answer(), std::string("only")) << next.why().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, InstanceLock,
    ::testing::Values(
        LockCase{"PrivateRuntimeFolder", true, 0700, 0700, false, false, "only", "another"},
        LockCase{"ReadOnlyRuntimeFolder", true, 0500, 0700, false, false, "only", "another"},
        LockCase{"NoRuntimeFolderAndTheOldSharedNameHeldByAnotherUser", false, 0700, 0700, true, false, "only", "another"},
        LockCase{"RuntimeFolderOthersCanWriteIn", true, 0777, 0700, false, false, "only", "another"},
        LockCase{"NothingWritable", true, 0500, 0500, false, false, "unknown", "unknown"},
        LockCase{"ReadOnlyRuntimeAndTheCacheFolderMadeByAnotherUser", true, 0500, 0700, false, true, "unknown", "unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ending at once still does the work registered for it first, in order and once: work that
// itself ends at once does not start it over.
TEST(EndAtOnce, DoesTheWorkRegisteredForItFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            App::beforeEndingAtOnce([] { std::fprintf(stderr, "first\n"); });
            App::beforeEndingAtOnce([] {
                std::fprintf(stderr, "second\n");
                App::EndAtOnce(4);
            });
            App::EndAtOnce(3);
        },
        testing::ExitedWithCode(4), "first\nsecond\n");
}
