#pragma once
// Base of every self-drawn user control: a child widget that paints from a persistent
// pixel surface, keeps its design-time properties in a PropertyBag, knows its container's
// ambient properties and its extender (name, tooltip), and runs the control life cycle:
//   new placement:  Initialize, InitProperties
//   loading:        Initialize, ReadProperties
//   saving:         WriteProperties
//   unloading:      Terminate (once)
// Subclasses override the UserControl_* handlers they need.

#include "propertybag.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class UserControl : public QWidget {
    Q_OBJECT
public:
    explicit UserControl(QWidget* parent = nullptr);
    ~UserControl() override;

    // --- life cycle, driven by the holding window ---
    void placeNew();                             // first placement on a window at design time
    void loadProperties(const PropertyBag& bag); // a window with stored form data loads
    PropertyBag saveProperties();                // a window stores its form data
    void terminate();                            // the holding window unloads

    // --- persistent drawing surface (pixels) ---
    // The surface always has the control's size, also before a hidden control has had its
    // resize event (Qt delivers that when the control is first shown).
    QImage& surface();
    const QImage& surface() const { return const_cast<UserControl*>(this)->surface(); }
    // Colour the surface is cleared to when it is created or grows.
    void setSurfaceBackColor(const QColor& c) { surfaceBackColor_ = c; }
    QColor surfaceBackColor() const { return surfaceBackColor_; }
    // Copies the surface to the screen (the surface itself is kept).
    void refreshSurface() { update(); }

    // --- ambient properties of the container ---
    struct Ambient {
        bool userMode = true;          // run mode; false while a designer hosts the control
        QFont font;                    // the container's font
        QString displayName;           // the name the container knows the control by
        bool displayAsDefault = false; // the control is the window's default button
    };
    const Ambient& ambient() const { return ambient_; }
    // Container side: each change raises AmbientChanged with the property's name.
    void setAmbientUserMode(bool userMode);
    void setAmbientFont(const QFont& font);
    void setAmbientDisplayAsDefault(bool isDefault);

    // --- extender ---
    QString extenderName() const { return objectName(); }
    QString extenderToolTip() const { return extenderToolTip_; }
    void setExtenderToolTip(const QString& tip) { extenderToolTip_ = tip; }

    // --- access keys: letters or digits that reach the control as Alt+key (or bare
    // when it is in an option group); a press raises AccessKeyPress ---
    void setAccessKeys(const QString& keys);
    QString accessKeys() const { return accessKeys_; }

    bool isTerminated() const { return terminated_; }

signals:
    // Sent by PropertyChanged after every property write.
    void propertyChanged(const QString& name);

protected:
    // Tells the container that a stored property changed.
    void PropertyChanged(const QString& name) { emit propertyChanged(name); }

    virtual void UserControl_Initialize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(const PropertyBag&) {}
    virtual void UserControl_WriteProperties(PropertyBag&) {}
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}
    virtual void UserControl_Hide() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_Terminate() {}
    virtual void UserControl_AmbientChanged(const QString&) {}
    virtual void UserControl_AccessKeyPress(int /*keyAscii*/) {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ensureInitialized();
    void resizeSurface(QSize size);

    QImage surface_;
    QColor surfaceBackColor_ = Qt::white;
    Ambient ambient_;
    QString extenderToolTip_;
    QString accessKeys_;
    QList<int> shortcutIds_;
    bool initialized_ = false;
    bool terminated_ = false;
};
