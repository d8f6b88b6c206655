#pragma once
// Each test gets a configuration folder and a runtime folder of its own, so the settings it
// writes and the one-copy lock never meet the user's or another test's.

#include <QTemporaryDir>

struct PrivateConfig {
    QTemporaryDir config, runtime;
    PrivateConfig()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
};
