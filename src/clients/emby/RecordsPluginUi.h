/*
 * Value types describe a plug-in page from the view down: UIViewInfo holds the commands, the tab
 * pages and a container for the edited object, while the editors hang under EditObjectContainer.
 * RunUICommand names a page and a command by the PageId and CommandId that the view records also
 * carry. Records refer to one another by text ids, not pointers, so a changed id has to be changed
 * wherever it is used.
 */
#pragma once

// Emby records: the configuration pages of server plug-ins: views, tab pages, commands, editors and their conditions.
// Members are listed in wire order; the descriptors are in RecordsPluginUi.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "core/json/Any.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct ActionsPostbackAction {
    json::Text TargetEditorId;
    json::Text PostbackCommandId;
    json::Text CommandParameterPropertyId;
};

struct ConditionsPropertyCondition {
    json::Text AffectedPropertyId;
    emby::ConditionsPropertyConditionType ConditionType{};
    json::Text TargetPropertyId;
    // This and ValueCondition both start at their zero value, so a zero does not show which of the
    // two was supplied.
    emby::AttributesSimpleCondition SimpleCondition{};
    emby::AttributesValueCondition ValueCondition{};
    json::Any Value;
};

// What every editor carries after its own members. Not a record itself.
struct EditorMembers {
    emby::CommonEditorTypes EditorType{};
    json::Text Name;
    json::Text Id;
    std::optional<bool> AllowEmpty;
    std::optional<bool> IsReadOnly;
    std::optional<bool> IsAdvanced;
    json::Text DisplayName;
    json::Text Description;
    std::optional<bool> FeatureRequiresPremiere;
    json::Text ParentId;
};

// Adds nothing to EditorMembers but is a type of its own, and so a record of its own. It converts
// to EditorMembers, not to EditorsEditorBase.
struct EditorsEditorButtonItem : EditorMembers {};

struct EditorsEditorBase : EditorMembers {};

// The inherited members come first in memory and in aggregate initialisation, although the
// descriptor lists them after the four declared here. Positional initialisation therefore has to
// begin with the EditorMembers part.
struct EditorsEditorRoot : EditorMembers {
    json::List<emby::ConditionsPropertyCondition> PropertyConditions;
    json::List<emby::ActionsPostbackAction> PostbackActions;
    std::optional<emby::EditorsEditorButtonItem> TitleButton;
    // Items are stored by value with the shared editor members only. They have no item list of
    // their own, so these types allow one level below the root.
    json::List<emby::EditorsEditorBase> EditorItems;
};

// Differs from GenericEditIEditObjectContainer by EditorRoot alone. No inheritance links the two,
// so a change to the three common members has to be made in both.
struct EditObjectContainer {
    json::Any Object;
    json::Any DefaultObject;
    json::Text TypeName;
    std::optional<emby::EditorsEditorRoot> EditorRoot;
};

struct GenericEditIEditObjectContainer {
    json::Any Object;
    json::Any DefaultObject;
    json::Text TypeName;
};

struct RunUICommand {
    json::Text PageId;
    json::Text CommandId;
    // Text rather than json::Any, so a structured payload has to be turned into a string before it
    // is stored here.
    json::Text Data;
    json::Text ItemId;
    json::Text ClientLocale;
};

struct UICommand {
    emby::EnumsUICommandType CommandType{};
    json::Text CommandId;
    std::optional<bool> IsVisible;
    std::optional<bool> IsEnabled;
    json::Text Caption;
    std::optional<bool> SetFocus;
    json::Text ConfirmationPrompt;
};

struct UITabPageInfo {
    json::Text PageId;
    json::Text DisplayName;
    json::Text PluginId;
    json::Text Href;
    json::Text NavKey;
    std::optional<std::int32_t> Index;
};

struct UIViewInfo {
    json::Text ViewId;
    json::Text PageId;
    json::Text Caption;
    json::Text SubCaption;
    json::Text PluginId;
    emby::EnumsUIViewType ViewType{};
    std::optional<bool> ShowDialogFullScreen;
    std::optional<bool> IsInSequence;
    json::Text RedirectViewUrl;
    // The member is named like the struct EditObjectContainer but has the other container type,
    // the one without EditorRoot. The editors can therefore not be reached through this member.
    std::optional<emby::GenericEditIEditObjectContainer> EditObjectContainer;
    json::List<emby::UICommand> Commands;
    json::List<emby::UITabPageInfo> TabPageInfos;
    std::optional<bool> IsPageChangeInfo;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::ActionsPostbackAction)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConditionsPropertyCondition)
RZ_EMBY_DECLARE_RECORD(rz::emby::EditorsEditorButtonItem)
RZ_EMBY_DECLARE_RECORD(rz::emby::EditorsEditorBase)
RZ_EMBY_DECLARE_RECORD(rz::emby::EditorsEditorRoot)
RZ_EMBY_DECLARE_RECORD(rz::emby::EditObjectContainer)
RZ_EMBY_DECLARE_RECORD(rz::emby::GenericEditIEditObjectContainer)
RZ_EMBY_DECLARE_RECORD(rz::emby::RunUICommand)
RZ_EMBY_DECLARE_RECORD(rz::emby::UICommand)
RZ_EMBY_DECLARE_RECORD(rz::emby::UITabPageInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::UIViewInfo)
