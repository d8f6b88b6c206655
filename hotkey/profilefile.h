#pragma once
// Reading and writing one value of an INI ("profile") file with the semantics Windows
// programs rely on: section and key names match without case; blanks around names and
// values are ignored; a value in matching quotes loses them; ";" lines are comments; the
// first section and the first key of a name win; a missing file, section or key gives the
// default. Writing replaces the value in place, adds a new key at the end of its section
// and a new section at the end of the file, and keeps every other line as it was.
// Files are written as UTF-8; a file that is not valid UTF-8 is read as GBK, the code page
// of the Windows program whose files we still read.

#include <QString>

namespace Profile {

// Longest value handed back, in bytes of UTF-8: what a 255-byte buffer holds before its NUL.
constexpr int MaxValueBytes = 254;

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue);

// False when the file cannot be written (nothing changes then).
bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value);

}  // namespace Profile
