#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>

#include "danmaku/sources/DanmakuMedia.h"
#include "ui-kit/ViewModelBase.h"

namespace rz::app {

// One row of the danmaku search results or of the episode list: a source's medium, the name of its
// service, and whether the row is chosen.
class DanmakuMediaItemViewModel : public kit::DataViewModelBase<danmaku::DanmakuMedia> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows are listed by the danmaku selector.")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString subtitle READ Subtitle CONSTANT)
    Q_PROPERTY(QString from READ From CONSTANT)
    Q_PROPERTY(int index READ Index CONSTANT)
    Q_PROPERTY(bool isSelected READ IsSelected NOTIFY isSelectedChanged)
public:
    explicit DanmakuMediaItemViewModel(danmaku::DanmakuMedia data, QObject* parent = nullptr);

    QString Title() const { return QString::fromStdString(Data().Title.value_or("")); }
    QString Subtitle() const { return QString::fromStdString(Data().Subtitle.value_or("")); }
    QString From() const { return _from; }
    int Index() const { return Data().Index; }
    bool IsSelected() const { return _isSelected; }
    void SetIsSelected(bool value) { SetProperty(_isSelected, value, &DanmakuMediaItemViewModel::isSelectedChanged); }

    // The localised name of a danmaku service.
    static QString ServiceName(data::DanmakuServiceType service);

signals:
    void isSelectedChanged();

private:
    QString _from;
    bool _isSelected = false;
};

}  // namespace rz::app
