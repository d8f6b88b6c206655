// Asks the one-copy-per-user question as the program does, prints the answer ("only",
// "another" or "unknown", then the reason on the next line) and holds whatever lock it
// took until its standard input closes.
#include "application.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    QString why;
    const App::Instance found = App::PrevInstance(&why);
    const char* word = found == App::Instance::OnlyCopy ? "only" : found == App::Instance::AnotherRuns ? "another" : "unknown";
    std::printf("%s\n%s\n", word, qPrintable(why.replace('\n', ' ')));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
