#include "advancedsettings.h"

#include "clickoptionstext.h"
#include "settingsfile.h"

namespace {

const QString Section = "Advanced";

}  // namespace

ClickOptions loadClickOptions()
{
    SetIniFilePath("setting.ini");
    return clicktext::fromEntries([](const QString& key) { return ReadIniValue(Section, key, QString()); });
}

bool saveClickOptions(const ClickOptions& options)
{
    SetIniFilePath("setting.ini");
    for (const auto& [key, value] : clicktext::toEntries(options))
        if (!WriteIniValue(Section, key, value))
            return false;
    return true;
}
