/*
 * Builds the JSON answers that feed a fake media server and the lookups that read a test's
 * outcome. HomeItem and View each make one object, ItemsReply and BareList wrap several as an
 * answer, and HomePathsOf names the routes to serve them under. Afterwards PlayedIds and Joined
 * read back what was played and asked, and ShownItems what a window shows. UseStringTables sets a
 * kernel shared by the program, so its result must be held while texts are read.
 */
#include "HomeFixture.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <filesystem>

#include "app/common/ResourceToolkit.h"
#include "app/common/SnapshotItem.h"
#include "ui-kit/ShareDependencies.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::app::test {

// The values fill HomePaths by position, so their order must follow its fields. On Emby the items
// and latest routes are one path: a handler there has to tell the two requests apart by their
// query.
HomePaths HomePathsOf(core::ConnectorType type) {
    if (type == core::ConnectorType::Emby) {
        std::string user = "/emby/Users/" + kUserId;
        return {user + "/Views", user + "/Items", user + "/Items", user + "/Items/Resume", "/emby/Shows/NextUp",
                "/emby/Persons", "Limit", "ParentId", "SortBy"};
    }
    return {"/UserViews", "/Items", "/Items/Latest", "/UserItems/Resume", "/Shows/NextUp", "/Persons",
            "limit", "parentId", "sortBy"};
}

// Nothing is escaped, and extra is raw JSON members without a leading comma, such as
// "ChildCount":4.
std::string HomeItem(int n, const std::string& type, const std::string& name, const std::string& extra) {
    return R"({"Name":")" + (name.empty() ? "Item " + std::to_string(n) : name) + R"(","Id":")" + ItemId(n) +
           R"(","Type":")" + type + R"(","ImageTags":{"Primary":"p)" + std::to_string(n) + R"("})" +
           (extra.empty() ? "" : "," + extra) + "}";
}

std::string BareList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return "[" + out + "]";
}

std::string ItemsReply(const std::vector<std::string>& items) { return R"({"Items":)" + BareList(items) + "}"; }

std::string View(int n, const std::string& name, const std::string& collectionType) {
    return R"({"Name":")" + name + R"(","Id":")" + ItemId(n) + R"(","Type":"CollectionFolder","CollectionType":")" +
           collectionType + R"("})";
}

std::string Joined(const SeenRequest& request, const std::string& key) {
    std::string out;
    for (const auto& value : request.Values(key)) out += (out.empty() ? "" : ",") + value;
    return out;
}

std::vector<std::string> PlayedIds(const MediaSnapshot& played) {
    auto id = [](const SnapshotItem& item) {
        auto identity = ServerIdentityOf(item);
        // An item without an identity gives an empty id, which keeps the later ids in their
        // places.
        return identity ? identity->Id : std::string();
    };
    std::vector<std::string> ids{id(played.Data)};
    for (const auto& entry : played.Playlist) ids.push_back(id(entry));
    return ids;
}

std::shared_ptr<kit::Kernel> UseStringTables(const std::string& language) {
    kit::KernelBuilder builder;
    builder.AddSingleton<kit::ISettingsToolkit, kit::SharedSettingsToolkit>().AddSingleton<kit::IResourceToolkit>(
        [](kit::Kernel& k) -> std::shared_ptr<kit::IResourceToolkit> {
            return std::make_shared<ResourceToolkit>(k.GetRequiredService<kit::ISettingsToolkit>(),
                                                     std::filesystem::path(RZ_SOURCE_ASSETS) / "strings");
        });
    std::shared_ptr<kit::Kernel> kernel = builder.Build();
    kernel->GetRequiredService<kit::ISettingsToolkit>()->WriteLocalSetting("AppLanguage", language);
    kit::ShareDependencies::SetKernel(kernel);
    // The deleter owns the real kernel through its capture, so the kernel is still alive while the
    // shared one is reset.
    return std::shared_ptr<kit::Kernel>(kernel.get(), [kernel](kit::Kernel*) { kit::ShareDependencies::SetKernel(nullptr); });
}

std::vector<QQuickItem*> ShownItems(QQuickWindow& window, const char* name) {
    std::vector<QQuickItem*> out;
    std::vector<QQuickItem*> open{window.contentItem()};
    while (!open.empty()) {
        auto* item = open.back();
        open.pop_back();
        // A hidden item ends the walk there: its children are not visited.
        if (!item->isVisible()) continue;
        if (item->objectName() == QLatin1String(name)) out.push_back(item);
        for (auto* child : item->childItems()) open.push_back(child);
    }
    return out;
}

}  // namespace rz::app::test
