// Saves the settings file named on its command line again and again, in two versions by turns
// (the first hot key Ctrl + F6 with key code 117, then Ctrl + F5 with 116), until it is
// killed. Prints "saved" (or "refused" when the save failed) after the first save. Runs
// with a user's file permissions also when started as root.
#include "filefaults.h"
#include "settingsfile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const filefaults::WithoutRootPowers plainUser;
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (long round = 0;; ++round) {
        const bool second = round % 2 == 0;
        SettingsFile file(path);
        file.setValue("RKHotKey", "RKHotKey1Text", second ? "Ctrl + F6" : "Ctrl + F5");
        file.setValue("RKHotKey", "RKHotKey1KeyCode", second ? "117" : "116");
        const bool saved = file.save();
        if (round == 0) {
            std::puts(saved ? "saved" : "refused");
            std::fflush(stdout);
        }
    }
}
