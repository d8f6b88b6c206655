#pragma once

#include <thread>

// The windows name Windows fonts ("宋体", "Tahoma", "Verdana"); map them onto fonts a
// Linux desktop has, so captions keep their sizes and the Chinese text renders.
void installFontSubstitutes();

// The font configuration (every font file's names and faces) takes a few milliseconds to load,
// and the first font any window asks for waits for it. Made before the application object,
// this loads it on a thread of its own while the display connection is made.
class FontConfigurationLoader {
public:
    FontConfigurationLoader();
    ~FontConfigurationLoader() { wait(); }
    FontConfigurationLoader(const FontConfigurationLoader&) = delete;
    FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;
    // Returns once the configuration is loaded (or its loading failed: then the toolkit tries
    // again itself).
    void wait();

private:
    std::thread thread_;
};
