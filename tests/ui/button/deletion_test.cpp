// Handlers that delete the button while it raises their event. Built with the button's
// own code under the address sanitizer, so a read of the deleted button fails the test.
#include "buttonfixture.h"

#include <functional>

namespace {

using ButtonDeletion = ButtonFixture;

TEST_F(ButtonDeletion, AnyMouseHandlerMayDeleteTheButton)
{
    struct Case {
        const char* name;
        std::function<void(lumobutton*)> connect;
        std::function<void(lumobutton*)> act;
    };
    const Case cases[] = {
        {"MouseEnter", [](lumobutton* b) { QObject::connect(b, &lumobutton::MouseEnter, b, [b] { delete b; }); },
         [](lumobutton* b) { moveMouse(b, {30, 20}); }},
        {"MouseEnter with the button held",
         [](lumobutton* b) { QObject::connect(b, &lumobutton::MouseEnter, b, [b] { delete b; }); },
         [](lumobutton* b) {
             QTest::mousePress(b, Qt::LeftButton, {}, {32, 20});
             moveMouse(b, {30, 20}, Qt::LeftButton);
         }},
        {"MouseLeave", [](lumobutton* b) { QObject::connect(b, &lumobutton::MouseLeave, b, [b] { delete b; }); },
         [](lumobutton* b) {
             moveMouse(b, {30, 20});
             sendLeave(b);
         }},
        {"MouseDown", [](lumobutton* b) { QObject::connect(b, &lumobutton::MouseDown, b, [b] { delete b; }); },
         [](lumobutton* b) { QTest::mousePress(b, Qt::LeftButton, {}, {32, 20}); }},
        {"MouseUp", [](lumobutton* b) { QObject::connect(b, &lumobutton::MouseUp, b, [b] { delete b; }); },
         [](lumobutton* b) {
             QTest::mousePress(b, Qt::LeftButton, {}, {32, 20});
             QTest::mouseRelease(b, Qt::LeftButton, {}, {32, 20});
         }},
    };
    for (const Case& c : cases) {
        NoVisualStyle off;
        lumobutton* b = addButton();
        c.connect(b);
        c.act(b);
        EXPECT_TRUE(window->findChildren<lumobutton*>().isEmpty()) << c.name;
    }
}

}  // namespace
