#include "fonts.h"

#include <QFont>
#include <QStringList>

#include <fontconfig/fontconfig.h>

void installFontSubstitutes()
{
    const QStringList chinese = {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "Droid Sans Fallback"};
    const QStringList latin = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};
    for (const char* name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), chinese);
    for (const char* name : {"Tahoma", "Verdana", "MS Sans Serif", "Microsoft Sans Serif"})
        QFont::insertSubstitutions(name, latin + chinese);
}

FontConfigurationLoader::FontConfigurationLoader()
    : thread_([] { FcInit(); })  // fontconfig makes its configuration current atomically
{
}

void FontConfigurationLoader::wait()
{
    if (thread_.joinable())
        thread_.join();
}
