/*
 * Holds name and value rows as child objects of a view model. The emby and jellyfin constructors
 * convert their stream to StreamFacts and delegate to one common constructor, so both servers
 * share a single path.
 */
#include "app/library/detail/sources/StreamInformationViewModel.h"

#include "app/common/ResourceToolkit.h"
#include "app/sources/ServerSourceSupport.h"

namespace rz::app {

NameValueItemViewModel::NameValueItemViewModel(QString name, QString value, QObject* parent)
    : rz::kit::ViewModelBase(parent), _name(std::move(name)), _value(std::move(value)) {}

StreamInformationViewModel::StreamInformationViewModel(const StreamFacts& stream, QObject* parent)
    : rz::kit::ViewModelBase(parent) {
    Fill(stream);
}

StreamInformationViewModel::StreamInformationViewModel(const emby::MediaStream& stream, QObject* parent)
    : StreamInformationViewModel(connectors::FactsOf(stream), parent) {}

StreamInformationViewModel::StreamInformationViewModel(const jellyfin::MediaStream& stream, QObject* parent)
    : StreamInformationViewModel(connectors::FactsOf(stream), parent) {}

// An empty value adds no row and emits nothing. Each added row is a child of this object and
// announces itself with its own itemsChanged.
void StreamInformationViewModel::TryAddItem(StringNames key, const std::string& value) {
    if (value.empty()) return;
    _items.append(new NameValueItemViewModel(ResourceToolkit::Text(key), QString::fromStdString(value), this));
    emit itemsChanged();
}

void StreamInformationViewModel::Fill(const StreamFacts& stream) { (void)stream; }

}  // namespace rz::app
