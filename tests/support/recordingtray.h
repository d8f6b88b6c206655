#pragma once
// A notification area that records its icons instead of talking to a tray host.

#include "trayicon.h"

#include <vector>

struct RecordingTray {
    struct Balloon {
        QString title, text;
        int timeoutMs;
    };
    struct Icon : TrayIcon {
        RecordingTray* tray;
        QIcon picture;
        QString tip;
        bool shown = false;
        int adds = 0;  // times the icon went from hidden to shown
        std::vector<Balloon> balloons;
        explicit Icon(RecordingTray* t) : tray(t) { tray->icons.push_back(this); }
        ~Icon() override { std::erase(tray->icons, this); }
        void setPicture(const QIcon& p) override { picture = p; }
        void setToolTip(const QString& t) override { tip = t; }
        void setShown(bool s) override
        {
            adds += s && !shown;
            shown = s;
        }
        void showInfoBalloon(const QString& title, const QString& text, int timeoutMs) override
        {
            balloons.push_back({title, text, timeoutMs});
        }
        bool hostAvailable() const override { return tray->hostPresent; }
    };

    std::vector<Icon*> icons;  // the icons that exist now, shown or not
    bool hostPresent = true;   // whether the desktop has a notification area

    RecordingTray()
    {
        setTrayIconFactory([this] { return std::make_unique<Icon>(this); });
    }
    ~RecordingTray() { setTrayIconFactory({}); }
    std::vector<const Icon*> shown() const
    {
        std::vector<const Icon*> list;
        for (const Icon* icon : icons)
            if (icon->shown)
                list.push_back(icon);
        return list;
    }
    int shownCount() const { return int(shown().size()); }
    int balloonCount() const
    {
        size_t n = 0;
        for (const Icon* icon : icons)
            n += icon->balloons.size();
        return int(n);
    }
};
