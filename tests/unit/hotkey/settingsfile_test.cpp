#include "application.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvironmentValue() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A settings file name of this process alone: the tests run side by side, and the folder
// beside the program is shared by them all.
QString OwnIniName(const char* test)
{
    return QString("zp-%1-%2.ini").arg(test).arg(QCoreApplication::applicationPid());
}

}  // namespace

TEST(SettingsFile, LivesInTheConfigurationFolderUnlessOneStandsBesideTheProgram)
{
    QTemporaryDir config;
    EnvironmentValue xdg("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString name = OwnIniName("beside");
    SetIniFilePath(name);
    EXPECT_EQ(IniFilePath, config.path() + "/zorvikpelvano/" + name);

    const QString beside = App::Path() + "/" + name;
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetIniFilePath(name);
    EXPECT_EQ(IniFilePath, beside);
    QFile::remove(beside);
}

// Only a regular file beside the program is a settings file: a folder, a FIFO or a device
// of that name there leaves the configuration folder's file in use.
TEST(SettingsFile, WhatIsNotARegularFileBesideTheProgramIsPassedOver)
{
    QTemporaryDir config;
    EnvironmentValue xdg("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString name = OwnIniName("not-regular");
    const QString beside = App::Path() + "/" + name;
    const std::pair<const char*, std::function<bool()>> things[] = {
        {"a folder", [&] { return QDir().mkdir(beside); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(beside).constData(), 0600) == 0; }},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", beside); }},
    };
    for (const auto& [name, make] : things) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(make());
        SetIniFilePath(name);
        EXPECT_EQ(IniFilePath, config.path() + "/zorvikpelvano/" + name);
        QFileInfo(beside).isDir() && !QFileInfo(beside).isSymLink() ? QDir().rmdir(beside) : QFile::remove(beside);
    }
}

TEST(SettingsFile, WithoutAUsableXdgConfigHomeTheHomeFolderHoldsIt)
{
    for (const QByteArray& value : {QByteArray(), QByteArray(""), QByteArray("relative/path")}) {
        EnvironmentValue xdg("XDG_CONFIG_HOME", value);
        SetIniFilePath("setting.ini");
        EXPECT_EQ(IniFilePath, QDir::homePath() + "/.config/zorvikpelvano/setting.ini") << value.constData();
    }
}

TEST(SettingsFile, WritingMakesTheFolderAndReadsBack)
{
    QTemporaryDir config;
    EnvironmentValue xdg("XDG_CONFIG_HOME", config.filePath("new/folder").toUtf8());
    SetIniFilePath("setting.ini");
    EXPECT_EQ(ReadIniValue("RKHotKey", "RKHotKey1Text", "无"), "无");
    ASSERT_TRUE(WriteIniValue("RKHotKey", "RKHotKey1Text", "Ctrl + F5"));
    EXPECT_EQ(ReadIniValue("rkhotkey", "rkhotkey1text", "无"), "Ctrl + F5");
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir config;
    QFile blocker(config.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EnvironmentValue xdg("XDG_CONFIG_HOME", config.filePath("file").toUtf8());
    SetIniFilePath("setting.ini");
    EXPECT_FALSE(WriteIniValue("RKHotKey", "RKHotKey1Text", "A"));
}
