#include "application.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace App {

QString Path()
{
    return QCoreApplication::applicationDirPath();
}

bool PrevInstance()
{
    static int lockFd = -1;
    static bool another = false;
    if (lockFd >= 0 || another)
        return another;
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    const QString name = QString("%1/zorvikpelvano-%2.lock").arg(dir).arg(getuid());
    lockFd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return false;  // no lock to be had: let this copy run rather than refuse it
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        lockFd = -1;
        another = true;
    }
    return another;
}

void EndAtOnce(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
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
