#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

#include "app/library/items/MediaBaseViewModel.h"

namespace rz::app {

// An item entry that plays straight from a list: the play command hands the application's player a
// request with the server's own record of the item and, for an item of a season, the season's episodes
// as its playlist; the other command opens the item's detail page. UI thread.
class MediaItemViewModelBase : public rz::app::MediaBaseViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Item entries are created by their pages.")
    Q_PROPERTY(rz::kit::Command* playCommand READ PlayCommand CONSTANT)
    Q_PROPERTY(rz::kit::Command* goToProductPageCommand READ GoToProductPageCommand CONSTANT)
public:
    // A play action of the entry's creator, run instead of the built-in one.
    using PlayFunc = std::function<QCoro::Task<>(MediaItemViewModelBase* item)>;

    void SetPlayFunc(PlayFunc play) { _playFunc = std::move(play); }

    kit::Command* PlayCommand();
    kit::Command* GoToProductPageCommand();

    // Runs the play action when one is set; else shows the loading tip, builds the request and awaits
    // the player. Failing to get the season's episodes plays without a playlist; failing to get the
    // item or to open the player fails the task.
    QCoro::Task<> PlayAsync();
    // Opens the item's detail page, or hands the item to the one already open.
    void GoToProductPage();

protected:
    using MediaBaseViewModel::MediaBaseViewModel;

private:
    PlayFunc _playFunc;
    kit::Command* _playCommand = nullptr;
    kit::Command* _goToProductPageCommand = nullptr;
};

}  // namespace rz::app
