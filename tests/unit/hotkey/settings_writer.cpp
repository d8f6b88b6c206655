// Saves the settings file named on its command line again and again, in two versions by turns
// (the first hot key Ctrl + F6 with key code 117, then Ctrl + F5 with 116), until it is
// killed: read once, then nothing but writes, so that most kills land inside one. Prints
// "saved" (or "refused" when the write failed) after the first save. Runs with a user's file
// permissions also when started as root.
#include "filefaults.h"
#include "profilefile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const filefaults::WithoutRootPowers plainUser;
    const QString path = QString::fromLocal8Bit(argv[1]);
    Profile::ReadResult read = Profile::readFile(path);
    if (!read.failure.isEmpty())
        return 3;
    Profile::Document& document = read.document;
    for (long round = 0;; ++round) {
        const bool second = round % 2 == 0;
        document.setValue("RKHotKey", "RKHotKey1Text", second ? "Ctrl + F6" : "Ctrl + F5");
        document.setValue("RKHotKey", "RKHotKey1KeyCode", second ? "117" : "116");
        const bool saved = Profile::writeFile(path, document.bytes()).isEmpty();
        if (round == 0) {
            std::puts(saved ? "saved" : "refused");
            std::fflush(stdout);
        }
    }
}
