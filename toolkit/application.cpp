#include "application.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace App {

QString Path()
{
    return QCoreApplication::applicationDirPath();
}

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Empty when the folder is a real folder of this user in which no one else may create a
// file; otherwise what is wrong with it.
QString notPrivate(const QString& folder, bool followLink)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(folder);
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return systemError(errno);
    if (!S_ISDIR(info.st_mode))
        return "不是文件夹";
    if (info.st_uid != getuid())
        return "不属于当前用户";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "其他用户也能写入";
    return {};
}

// A home shared between machines must not hold one lock for all of them.
QString hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return QString::fromLocal8Bit(name).replace('/', '_');
}

// Where a lock file can go, or why none can go there.
struct LockPlace {
    QString path;
    QString problem;
};

LockPlace runtimeLockPlace()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {"$XDG_RUNTIME_DIR", "未设置"};
    return {QString("%1/zorvikpelvano-%2.lock").arg(runtime).arg(getuid()), notPrivate(runtime, true)};
}

// In $XDG_CACHE_HOME/zorvikpelvano (~/.cache/zorvikpelvano), a folder made private to the user.
LockPlace cacheLockPlace()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return {"~/.cache/zorvikpelvano", "没有主文件夹"};
    const QString folder = base + "/zorvikpelvano";
    LockPlace place{folder + "/instance-" + hostName() + ".lock", {}};
    QDir().mkpath(base);
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        place.problem = systemError(errno);
    else
        place.problem = notPrivate(folder, false);
    return place;
}

enum class LockTaken { Yes, HeldByAnother, Failed };

// An existing lock file opens in a read-only folder too: flock needs no write access.
LockTaken takeLock(const QString& path, int* fd, QString* problem)
{
    *fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (*fd < 0) {
        *problem = systemError(errno);
        return LockTaken::Failed;
    }
    if (flock(*fd, LOCK_EX | LOCK_NB) == 0)
        return LockTaken::Yes;
    const int error = errno;
    ::close(*fd);
    *fd = -1;
    if (error == EWOULDBLOCK)
        return LockTaken::HeldByAnother;
    *problem = systemError(error);
    return LockTaken::Failed;
}

Instance checkInstance(QString* why)
{
    static int lockFd = -1;  // held open for the life of the process
    QStringList problems;
    for (LockPlace (*placeOf)() : {runtimeLockPlace, cacheLockPlace}) {
        LockPlace place = placeOf();
        if (place.problem.isEmpty()) {
            switch (takeLock(place.path, &lockFd, &place.problem)) {
            case LockTaken::Yes:
                return Instance::OnlyCopy;
            case LockTaken::HeldByAnother:
                return Instance::AnotherRuns;
            case LockTaken::Failed:
                break;
            }
        }
        problems << place.path + "：" + place.problem;
    }
    *why = "无法建立运行锁，不能确认本程序是否已经在运行：\n" + problems.join('\n');
    return Instance::Unknown;
}

}  // namespace

Instance PrevInstance(QString* why)
{
    static std::optional<Instance> answer;
    static QString reason;
    if (!answer)
        answer = checkInstance(&reason);
    if (why)
        *why = reason;
    return *answer;
}

namespace {
std::function<int(int)> chooseEndAtOnceExitCode;
std::vector<std::function<void()>> workBeforeEndingAtOnce;
}

void beforeEndingAtOnce(std::function<void()> work)
{
    workBeforeEndingAtOnce.push_back(std::move(work));
}

void setEndAtOnceExitCode(std::function<int(int)> choose)
{
    chooseEndAtOnceExitCode = std::move(choose);
}

void doWorkBeforeEndingAtOnce()
{
    // Taken out first, so that work which itself ends at once cannot run twice.
    const std::vector<std::function<void()>> work = std::exchange(workBeforeEndingAtOnce, {});
    for (const auto& step : work)
        step();
}

void EndAtOnce(int exitCode)
{
    doWorkBeforeEndingAtOnce();
    std::fflush(nullptr);
    std::_Exit(chooseEndAtOnceExitCode ? chooseEndAtOnceExitCode(exitCode) : exitCode);
}

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace App

bool App::LoadChineseTranslations()
{
    // Qt's base catalogue holds the dialog buttons and the edit menus.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
