#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/danmaku/DanmakuMediaItemViewModel.h"
#include "danmaku/sources/DanmakuSelection.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// The episode list of a chosen search result: the children with their preselection, clicks (with
// shift for a range), select all, and the episode offset of a season. Confirming hands the chosen
// children and the offset to the owner once.
class DanmakuEpisodeListViewModel : public rz::kit::ViewModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The episode list is made by the danmaku selector.")
    Q_PROPERTY(QList<QObject*> rows READ Rows CONSTANT)
    Q_PROPERTY(bool isSingle READ IsSingle CONSTANT)
    Q_PROPERTY(bool canConfirm READ CanConfirm NOTIFY selectionChanged)
    Q_PROPERTY(bool areAllSelected READ AreAllSelected NOTIFY selectionChanged)
    // The one chosen row, for scrolling it into view; -1 with none or several.
    Q_PROPERTY(int singleSelectedRow READ SingleSelectedRow NOTIFY selectionChanged)
    Q_PROPERTY(int offset READ Offset WRITE SetOffset NOTIFY offsetChanged)
public:
    using Confirmed = std::function<void(std::vector<danmaku::DanmakuMedia> chosen, std::int32_t offset)>;

    DanmakuEpisodeListViewModel(std::vector<danmaku::DanmakuMedia> candidates, int count, bool single,
                                std::optional<std::int32_t> preferIndex, QObject* parent = nullptr);

    QList<QObject*> Rows() const { return _rows; }
    bool IsSingle() const { return _single; }
    bool CanConfirm() const { return _picker.CanConfirm(); }
    bool AreAllSelected() const { return _picker.AreAllSelected(); }
    int SingleSelectedRow() const;
    int Offset() const { return _offset; }
    void SetOffset(int value) { SetProperty(_offset, value, &DanmakuEpisodeListViewModel::offsetChanged); }

    Q_INVOKABLE void click(int row, bool shift);
    Q_INVOKABLE void toggleAll();
    // Hands the choice to the handler; a second call, or one with nothing chosen, does nothing.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    void OnConfirmed(Confirmed handler) { _confirmed = std::move(handler); }
    void OnCancelled(std::function<void()> handler) { _cancelled = std::move(handler); }

signals:
    void selectionChanged();
    void offsetChanged();

private:
    void Sync();

    danmaku::EpisodePicker _picker;
    QList<QObject*> _rows;
    bool _single;
    int _offset = 0;
    bool _done = false;
    Confirmed _confirmed;
    std::function<void()> _cancelled;
};

}  // namespace rz::app
