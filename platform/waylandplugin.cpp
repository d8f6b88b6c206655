#include "waylandplugin.h"

#include "wayland/plugin.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

namespace {

using CreateInput = decltype(&zorvikpelvanoWaylandInput);
using CreateHotKeys = decltype(&zorvikpelvanoWaylandHotKeys);

void complain(const QString& line)
{
    std::fprintf(stderr, "zorvikpelvano: %s\n", qPrintable(line));
}

QStringList placesToLook()
{
    // Installed, it lives in the library folder of the program's prefix, whatever prefix.
    const QString programDir = QCoreApplication::applicationDirPath();
    return {programDir, programDir + QStringLiteral("/../" ZP_PLUGIN_DIR_FROM_PREFIX)};
}

// Loaded once; stays loaded for the program's life, as the backends it made live in it.
QLibrary* plugin()
{
    static QLibrary* loaded = [] () -> QLibrary* {
        QString errors;
        for (const QString& place : placesToLook()) {
            auto* library = new QLibrary(place + QStringLiteral("/libzorvikpelvano-wayland.so"));
            if (library->load())
                return library;
            errors += QStringLiteral("\n  ") + library->errorString();
            delete library;
        }
        complain(QStringLiteral("the Wayland plugin cannot be loaded:") + errors);
        return nullptr;
    }();
    return loaded;
}

}  // namespace

namespace waylandplugin {

std::unique_ptr<InputBackend> createInput(InputKind kind)
{
    QLibrary* library = plugin();
    auto create = library ? reinterpret_cast<CreateInput>(library->resolve("zorvikpelvanoWaylandInput")) : nullptr;
    if (!create)
        return nullptr;
    QString why;
    std::unique_ptr<InputBackend> backend(create(int(kind), &why));
    if (!backend && !why.isEmpty())
        complain(why);
    return backend;
}

std::unique_ptr<HotKeyBackend> createHotKeys()
{
    QLibrary* library = plugin();
    auto create = library ? reinterpret_cast<CreateHotKeys>(library->resolve("zorvikpelvanoWaylandHotKeys")) : nullptr;
    if (!create)
        return nullptr;
    QString why;
    std::unique_ptr<HotKeyBackend> backend(create(&why));
    if (!backend && !why.isEmpty())
        complain(why);
    return backend;
}

}  // namespace waylandplugin
