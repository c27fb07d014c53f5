#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

namespace rz::kit {

// The installed font families.
class IFontToolkit {
public:
    virtual ~IFontToolkit() = default;
    // The families with a regular (upright, normal weight) style, in the font database's order.
    // Filled on the first call; every call returns the same list. Blocking and thread-safe:
    // concurrent first calls wait for one fill.
    virtual const std::vector<std::string>& GetFonts() = 0;
    // The same from the UI thread: the first fill runs on the background pool.
    QCoro::Task<const std::vector<std::string>*> GetFontsAsync();
};

// The family fontconfig resolves the generic sans-serif name to: the default of the text the program
// draws over the video (subtitles, danmaku). UI thread.
std::string DefaultFontFamily();

class SharedFontToolkit : public IFontToolkit {
public:
    const std::vector<std::string>& GetFonts() override;

    // How many times the list was filled (0 or 1).
    int FillCount() const;

private:
    std::once_flag _once;
    std::vector<std::string> _fonts;
    int _fills = 0;
};

}  // namespace rz::kit
