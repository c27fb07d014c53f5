#include "app/common/MediaSnapshot.h"

#include <stdexcept>

#include "app/common/SourceKind.h"
#include "core/EnumNames.h"
#include "core/Text.h"

namespace rz::app {

namespace {

[[noreturn]] void Unsupported(ConnectorType type) {
    throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(type)) + ".");
}

}  // namespace

const SourceKind* MediaSnapshot::Kind() const { return SourceKinds::Shared().Find(Type); }

bool MediaSnapshot::IsServerRequest() const {
    const auto* kind = Kind();
    return kind && kind->HasServerAccount;
}

bool MediaSnapshot::IsFileRequest() const {
    const auto* kind = Kind();
    return kind && kind->KeysItemsByPath;
}

std::string MediaSnapshot::ItemId() const {
    if (const auto* kind = Kind(); kind && kind->ItemId) return kind->ItemId(*this);
    if (auto identity = ServerIdentityOf(Data)) return identity->Id;
    Unsupported(Type);
}

std::string MediaSnapshot::ItemType() const {
    if (const auto* kind = Kind(); kind && kind->ItemType) return kind->ItemType(*this);
    if (auto identity = ServerIdentityOf(Data)) return identity->Type;
    Unsupported(Type);
}

std::string MediaSnapshot::ItemContainer(bool series) const {
    auto identity = ServerIdentityOf(Data);
    if (!identity) return {};
    return series ? identity->Series : identity->Season;
}

std::string MediaSnapshot::ItemKey() const {
    if (IsFileRequest()) return Config.Id.value_or("") + "_" + core::HashPath(Path.value_or(Name));
    return ItemId();
}

}  // namespace rz::app
