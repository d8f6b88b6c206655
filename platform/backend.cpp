#include "input.h"
#include "inputchoice.h"
#include "waylandplugin.h"
#include "x11/x11input.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::unique_ptr<InputBackend> openX11(bool inWaylandSession)
{
    try {
        auto backend = std::make_unique<X11Input>();
        if (inWaylandSession)
            backend->setLimitation(QStringLiteral(
                "这个桌面没有给本程序点击和移动鼠标的途径：点击只能落在 X11 窗口上，"
                "原生 Wayland 窗口收不到。"));
        return backend;
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace

std::unique_ptr<InputBackend> createInputBackend()
{
    const SessionFacts facts = currentSessionFacts();
    QString mistake;
    const std::vector<InputKind> kinds = inputKindsToTry(facts, &mistake);
    if (!mistake.isEmpty())
        std::fprintf(stderr, "zorvikpelvano: %s\n", qPrintable(mistake));
    for (InputKind kind : kinds) {
        if (kind == InputKind::X11)
            return openX11(facts.wayland);
        if (auto backend = waylandplugin::createInput(kind))
            return backend;
    }
    return nullptr;
}
