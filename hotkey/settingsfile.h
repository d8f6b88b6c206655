#pragma once
// The program's settings file ("setting.ini"): one path for the whole process, and a
// document API over it. The file is shared with the Windows program, so the hot keys stay
// in its format (section "RKHotKey", virtual-key codes and MOD_ masks); other sections
// ("Advanced") live beside it and every line that a save does not change stays as it was.
//
// Use: read the file once, read and set any number of values in any sections, write once.
//
//     SettingsFile file = SettingsFile::open();           // reads IniFilePath once
//     if (!file.readable()) ... file.errorText() ...     // exists but unreadable: say so
//     int hold = file.value("Advanced", "Hold", "0").toInt();
//     file.setValue("Advanced", "Hold", "120");
//     file.setValue("RKHotKey", "RKHotKey1Text", "Ctrl + F5");
//     if (!file.save()) MsgBox(... file.errorText() ...);  // old file kept byte for byte
//
// A save writes a new file beside the old one and renames it over it, so a full disk, a
// read-only folder or a kill at any moment leaves the old file whole or the new one whole.
// A file that exists but cannot be read (no permission, not a regular file, over 1 MB)
// gives default values and refuses to save, so it is never replaced by what little we know.

#include "profilefile.h"

#include <QString>

// The settings file's absolute path as SetIniFilePath last made it; empty before.
extern QString IniFilePath;

// The regular file beside the program when one of that name stands there (portable use,
// a file brought from the Windows program); otherwise the one in the user's configuration
// folder, $XDG_CONFIG_HOME/zorvikpelvano (~/.config/zorvikpelvano when unset).
void SetIniFilePath(const QString& fileName);

class SettingsFile {
public:
    // Reads the file at IniFilePath (see SettingsFileReadOnce for sharing one read).
    static SettingsFile open();
    // Reads the file at path.
    explicit SettingsFile(const QString& path);

    const QString& path() const { return path_; }

    // False when the file exists but could not be read; values are then the defaults.
    bool readable() const { return readFailure_.isEmpty(); }

    // A value as the Windows program's reader gives it: cut to 254 bytes of UTF-8; the
    // default when the section or the key is missing. Names match without case.
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    // The same, whole: for values of our own that may be longer (lists).
    QString longValue(const QString& section, const QString& key, const QString& defaultValue) const;

    // Sets a value in memory; save() writes it. The section and the key are made when
    // missing. False for a name the file format cannot hold (empty, or with "=", "]", a
    // line break, or a leading ";" or "[" in a key).
    bool setValue(const QString& section, const QString& key, const QString& value);

    // Writes the whole document in one atomic replace, making the folder when missing.
    // False when it could not: the old file stays byte for byte and errorText() says why.
    // Refused when the file could not be read.
    bool save();

    // What went wrong, in the user's words, naming the file: "文件“…”没有读取权限",
    // "文件“…”不能写入（磁盘空间不足）". Empty when nothing did.
    const QString& errorText() const { return error_; }

private:
    QString path_;
    Profile::Document document_;
    Profile::Failure readFailure_;
    QString error_;
};

// While one lives, SettingsFile::open() of the same path hands out the document read by the
// first open instead of reading the file again: a dialog whose several controls load their
// values reads the file once. A save made meanwhile replaces the shared document.
class SettingsFileReadOnce {
public:
    SettingsFileReadOnce();
    ~SettingsFileReadOnce();
    SettingsFileReadOnce(const SettingsFileReadOnce&) = delete;
    SettingsFileReadOnce& operator=(const SettingsFileReadOnce&) = delete;
};

// One value at a time, as the Windows profile functions work: each call reads the whole
// file, and a write also writes it whole. For more than one value, use SettingsFile.
QString ReadIniValue(const QString& section, const QString& key, const QString& defaultValue);
// False when the file could not be read or written; its folder is made when missing.
bool WriteIniValue(const QString& section, const QString& key, const QString& value);
