#pragma once

// A fake Emby server holding movies, each with its poster (answered at the width asked, 2:3; 600
// pixels wide when none is), and its movies page shown in a 1280 x 800 window.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "app/library/lists/LibraryListPageViewModel.h"
#include "ui-kit/Kernel.h"

namespace rz::app::test {

class MovieGrid {
public:
    // Serves `total` movies; the window is made by Show.
    explicit MovieGrid(int total);
    ~MovieGrid();

    // Opens the movies page in a window; false (the reason on stderr) when the page does not load.
    bool Show();
    // Until the page is loaded and every cover in view has its picture (or 10 s passed), then a turn
    // of the event loop, as the program's: cards the grid let go are deleted there.
    void Settle();

    FakeLibrary& Library() { return *_library; }
    LibraryListPageViewModel& Movies() { return *_movies; }
    QQuickWindow* Window() { return _window.get(); }
    QQuickItem* Grid() { return _grid; }
    // Closes the window (cards, pictures, renderer go with it).
    void CloseWindow() { _window.reset(); }
    // The widths the covers were asked at ("none" without one), with their counts.
    std::map<std::string, int> Widths() const;
    // The covers of the visible cards of the window, shown or loading.
    std::vector<QQuickItem*> Covers() const;

private:
    int _total;
    std::shared_ptr<kit::Kernel> _strings;
    std::shared_ptr<FakeLibrary> _library;
    mutable std::mutex _widthsMutex;
    std::map<std::string, int> _widths;
    QQmlEngine _engine;
    std::unique_ptr<LibraryListPageViewModel> _movies;
    std::unique_ptr<QQuickWindow> _window;
    QQuickItem* _grid = nullptr;
};

}  // namespace rz::app::test
