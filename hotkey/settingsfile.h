#pragma once
// The hot keys' settings file: one path for the whole process, and one value read or
// written at a time in the file's section/key form.

#include <QString>

// The settings file's absolute path as SetIniFilePath last made it; empty before.
extern QString IniFilePath;

// The file beside the program when one of that name already stands there (portable use,
// a file brought from the Windows program); otherwise the one in the user's configuration
// folder, $XDG_CONFIG_HOME/zorvikpelvano (~/.config/zorvikpelvano when unset).
void SetIniFilePath(const QString& fileName);

QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue);
// False when the file cannot be written; its folder is made when missing.
bool WriteIniValue(const QString& section, const QString& key, const QString& value);
