#include "settingsfile.h"

#include "application.h"
#include "profilefile.h"

#include <QDir>
#include <QFileInfo>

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

}  // namespace

void SetIniFilePath(const QString& fileName)
{
    const QString beside = joined(App::Path(), fileName);
    IniFilePath = QFileInfo::exists(beside) ? beside : joined(configFolder(), fileName);
}

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue)
{
    return Profile::readString(IniFilePath, section, key, defaultValue);
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value)
{
    return QDir().mkpath(QFileInfo(IniFilePath).absolutePath())
        && Profile::writeString(IniFilePath, section, key, value);
}
