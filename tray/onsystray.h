#pragma once
// The tray icon control: one icon in the notification area that is there while Visible is
// true, shows Icon with ToolTipText as its tooltip, and turns mouse actions on it into
// events. Its face (shown only where a window places it) is a small white framed square.

#include "usercontrol.h"

#include <QIcon>
#include <memory>
#include <optional>

class QTimer;
class TrayIcon;

class OnSystray : public UserControl {
    Q_OBJECT
public:
    explicit OnSystray(QWidget* parent = nullptr);
    ~OnSystray() override;

    // None (nullopt) or a picture; an empty QIcon is an empty picture, which still counts.
    const std::optional<QIcon>& Icon() const { return icon_; }
    void setIcon(const std::optional<QIcon>& picture);
    QString ToolTipText() const { return toolTipText_; }
    void setToolTipText(const QString& text);
    // The Visible property: whether the icon is in the notification area. (QWidget's own
    // setVisible shows or hides the control's face in its window.)
    bool Visible() const { return visible_; }
    void letVisible(bool visible);
    // Whether the desktop has a notification area to show the icon in now.
    bool HostAvailable() const;

signals:
    void DoubleClick();
    // Button is always 2, the right one.
    void RightButtonUp(short& Button);
    // Mouse moves over the icon. Neither XEmbed nor StatusNotifier hosts report them to
    // the program, so this is raised only where a host does.
    void IconMouseMove();
    // The notification area went away while the icon was in it: nothing shows the icon now.
    void HostLost();

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const PropertyBag& bag) override;
    void UserControl_WriteProperties(PropertyBag& bag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

private:
    void addIcon();
    void drawFace();
    void raiseRightButtonUp();
    void watchHost();

    std::optional<QIcon> icon_;
    QString toolTipText_ = "Brovane";
    bool visible_ = false;
    std::unique_ptr<TrayIcon> tray_;
    QTimer* hostCheck_ = nullptr;  // runs while the icon is shown
};
