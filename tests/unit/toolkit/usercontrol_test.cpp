#include "form.h"
#include "usercontrol.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Records the handlers the base runs, in order.
class Recorder : public UserControl {
public:
    using UserControl::UserControl;
    QStringList calls;
    QString caption = "none";

    void setCaption(const QString& c)
    {
        caption = c;
        PropertyChanged("Caption");
    }

protected:
    void UserControl_Initialize() override { calls << "Initialize"; }
    void UserControl_InitProperties() override { calls << "InitProperties"; }
    void UserControl_ReadProperties(const PropertyBag& bag) override
    {
        calls << "ReadProperties";
        caption = bag.ReadProperty("Caption", "none").toString();
    }
    void UserControl_WriteProperties(PropertyBag& bag) override
    {
        calls << "WriteProperties";
        bag.WriteProperty("Caption", caption, "none");
    }
    void UserControl_Resize() override { calls << "Resize"; }
    void UserControl_Terminate() override { calls << "Terminate"; }
    void UserControl_AmbientChanged(const QString& name) override { calls << "AmbientChanged:" + name; }
};

class Holder : public Form {
public:
    Recorder* control = new Recorder(this);
};

}  // namespace

TEST(UserControl, LifeCycleRunsEachHandlerInOrder)
{
    Recorder placed;
    placed.placeNew();
    EXPECT_EQ(placed.calls, (QStringList{"Initialize", "InitProperties"}));

    PropertyBag stored;
    stored.WriteProperty("Caption", "开始", "none");
    Recorder loaded;
    loaded.loadProperties(stored);
    EXPECT_EQ(loaded.caption, "开始");
    EXPECT_EQ(loaded.saveProperties().ReadProperty("caption").toString(), "开始");
    loaded.terminate();
    loaded.terminate();
    EXPECT_EQ(loaded.calls, (QStringList{"Initialize", "ReadProperties", "WriteProperties", "Terminate"}));
}

TEST(UserControl, WindowUnloadTerminatesItsControls)
{
    auto* holder = new Holder;
    holder->control->placeNew();
    QStringList* calls = &holder->control->calls;
    holder->Load();
    ASSERT_TRUE(holder->Unload());
    EXPECT_EQ(calls->last(), "Terminate");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UserControl, SurfaceKeepsDrawingAcrossResizeAndPaintsIt)
{
    Recorder c;
    c.setSurfaceBackColor(QColor(1, 2, 3));
    c.resize(10, 10);
    c.surface().fill(QColor(200, 0, 0));
    c.resize(20, 12);
    EXPECT_EQ(c.surface().size(), QSize(20, 12));
    EXPECT_EQ(c.surface().pixelColor(9, 9), QColor(200, 0, 0));
    EXPECT_EQ(c.surface().pixelColor(15, 11), QColor(1, 2, 3));
    c.show();  // a hidden control gets its Resize when it is shown
    EXPECT_TRUE(c.calls.contains("Resize"));
    const QImage shown = c.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(200, 0, 0));
}

TEST(UserControl, AmbientChangesAndPropertyNotices)
{
    Recorder c;
    QSignalSpy changed(&c, &UserControl::propertyChanged);
    c.setCaption("x");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Caption");

    c.setAmbientDisplayAsDefault(true);
    c.setAmbientDisplayAsDefault(true);  // unchanged: no notice
    c.setAmbientUserMode(false);
    EXPECT_EQ(c.calls, (QStringList{"AmbientChanged:DisplayAsDefault", "AmbientChanged:UserMode"}));
    EXPECT_FALSE(c.ambient().userMode);
}
