#include "settingsfile.h"

#include "application.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

QString IniFilePath;

namespace {

// Exactly one separator between a folder and a name, also when the folder is the root.
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString configFolder()
{
    // A relative $XDG_CONFIG_HOME is invalid and is ignored, as the base-directory rules say.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = joined(QDir::homePath(), ".config");
    return joined(base, "zorvikpelvano");
}

QString named(const QString& path) { return "文件“" + path + "”"; }

struct SharedRead {
    int scopes = 0;
    std::optional<SettingsFile> file;
};

SharedRead& sharedRead()
{
    static SharedRead shared;
    return shared;
}

}  // namespace

void SetIniFilePath(const QString& fileName)
{
    // Only a regular file (or a link to one) beside the program counts: a folder, a FIFO or
    // a device of that name is not a settings file.
    const QString beside = joined(App::Path(), fileName);
    IniFilePath = QFileInfo(beside).isFile() ? beside : joined(configFolder(), fileName);
}

// --- SettingsFile ---

SettingsFile SettingsFile::open()
{
    SharedRead& shared = sharedRead();
    if (shared.scopes > 0 && shared.file && shared.file->path() == IniFilePath)
        return *shared.file;
    SettingsFile file(IniFilePath);
    if (shared.scopes > 0)
        shared.file = file;
    return file;
}

SettingsFile::SettingsFile(const QString& path) : path_(path)
{
    Profile::ReadResult read = Profile::readFile(path);
    document_ = std::move(read.document);
    readFailure_ = read.failure;
    if (!readable())
        error_ = named(path_) + readFailure_;
}

QString SettingsFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Profile::clipped(longValue(section, key, defaultValue));
}

QString SettingsFile::longValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    return document_.value(section, key).value_or(defaultValue);
}

bool SettingsFile::setValue(const QString& section, const QString& key, const QString& value)
{
    return document_.setValue(section, key, value);
}

bool SettingsFile::save()
{
    if (!readable()) {
        error_ = named(path_) + readFailure_;
        return false;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (path_.isEmpty() || !QDir().mkpath(folder)) {
        error_ = named(path_) + "不能写入（无法创建文件夹“" + folder + "”）";
        return false;
    }
    if (const Profile::Failure failure = Profile::writeFile(path_, document_.bytes()); !failure.isEmpty()) {
        error_ = named(path_) + "不能写入（" + failure + "）";
        return false;
    }
    error_.clear();
    SharedRead& shared = sharedRead();
    if (shared.scopes > 0 && shared.file && shared.file->path() == path_)
        shared.file = *this;
    return true;
}

SettingsFileReadOnce::SettingsFileReadOnce() { ++sharedRead().scopes; }

SettingsFileReadOnce::~SettingsFileReadOnce()
{
    if (--sharedRead().scopes == 0)
        sharedRead().file.reset();
}

// --- one value at a time ---

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue)
{
    return SettingsFile::open().value(section, key, defaultValue);
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value)
{
    SettingsFile file = SettingsFile::open();
    return file.setValue(section, key, value) && file.save();
}
