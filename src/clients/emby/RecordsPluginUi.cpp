// Descriptors of the Emby records: the configuration pages of server plug-ins: views, tab pages, commands, editors
// and their conditions.
#include "clients/emby/RecordsPluginUi.h"

// The members every editor lists after its own.
#define RZ_EMBY_EDITOR_FIELDS \
    RZ_FIELD(EditorType), RZ_FIELD(Name), RZ_FIELD(Id), RZ_FIELD(AllowEmpty), RZ_FIELD(IsReadOnly), \
    RZ_FIELD(IsAdvanced), RZ_FIELD(DisplayName), RZ_FIELD(Description), RZ_FIELD(FeatureRequiresPremiere), \
    RZ_FIELD(ParentId)

// Each plug-in page struct gets its JSON field list from RZ_RECORD, followed by
// RZ_EMBY_DEFINE_RECORD for the same type. The three editor records share one field macro, so a
// member added to EditorMembers is added there once; EditorsEditorRoot puts its own four fields
// before it. Object is the one member with an explicit wire name, "_Object", in both containers
// that have it. That field, DefaultObject and the condition's Value go through
// TypedOnlyAnyConverter, so reading and writing are not symmetrical: a record read from the server
// and written again loses those raw values.
RZ_RECORD(rz::emby::ActionsPostbackAction,
          RZ_FIELD(TargetEditorId),
          RZ_FIELD(PostbackCommandId),
          RZ_FIELD(CommandParameterPropertyId))
RZ_EMBY_DEFINE_RECORD(rz::emby::ActionsPostbackAction)

// The untyped members keep what the server sent as raw JSON; such a value is not written back (nothing
// sends these records), only a typed value the program set.
RZ_RECORD(rz::emby::ConditionsPropertyCondition,
          RZ_FIELD(AffectedPropertyId),
          RZ_FIELD(ConditionType),
          RZ_FIELD(TargetPropertyId),
          RZ_FIELD(SimpleCondition),
          RZ_FIELD(ValueCondition),
          RZ_FIELD(Value, rz::json::TypedOnlyAnyConverter))
RZ_EMBY_DEFINE_RECORD(rz::emby::ConditionsPropertyCondition)

RZ_RECORD(rz::emby::EditorsEditorButtonItem, RZ_EMBY_EDITOR_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::EditorsEditorButtonItem)

RZ_RECORD(rz::emby::EditorsEditorBase, RZ_EMBY_EDITOR_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::EditorsEditorBase)

RZ_RECORD(rz::emby::EditorsEditorRoot,
          RZ_FIELD(PropertyConditions),
          RZ_FIELD(PostbackActions),
          RZ_FIELD(TitleButton),
          RZ_FIELD(EditorItems),
          RZ_EMBY_EDITOR_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::EditorsEditorRoot)

RZ_RECORD(rz::emby::EditObjectContainer,
          RZ_FIELD_AS(Object, "_Object", rz::json::TypedOnlyAnyConverter),
          RZ_FIELD(DefaultObject, rz::json::TypedOnlyAnyConverter),
          RZ_FIELD(TypeName),
          RZ_FIELD(EditorRoot))
RZ_EMBY_DEFINE_RECORD(rz::emby::EditObjectContainer)

RZ_RECORD(rz::emby::GenericEditIEditObjectContainer,
          RZ_FIELD_AS(Object, "_Object", rz::json::TypedOnlyAnyConverter),
          RZ_FIELD(DefaultObject, rz::json::TypedOnlyAnyConverter),
          RZ_FIELD(TypeName))
RZ_EMBY_DEFINE_RECORD(rz::emby::GenericEditIEditObjectContainer)

RZ_RECORD(rz::emby::RunUICommand,
          RZ_FIELD(PageId),
          RZ_FIELD(CommandId),
          RZ_FIELD(Data),
          RZ_FIELD(ItemId),
          RZ_FIELD(ClientLocale))
RZ_EMBY_DEFINE_RECORD(rz::emby::RunUICommand)

RZ_RECORD(rz::emby::UICommand,
          RZ_FIELD(CommandType),
          RZ_FIELD(CommandId),
          RZ_FIELD(IsVisible),
          RZ_FIELD(IsEnabled),
          RZ_FIELD(Caption),
          RZ_FIELD(SetFocus),
          RZ_FIELD(ConfirmationPrompt))
RZ_EMBY_DEFINE_RECORD(rz::emby::UICommand)

RZ_RECORD(rz::emby::UITabPageInfo,
          RZ_FIELD(PageId),
          RZ_FIELD(DisplayName),
          RZ_FIELD(PluginId),
          RZ_FIELD(Href),
          RZ_FIELD(NavKey),
          RZ_FIELD(Index))
RZ_EMBY_DEFINE_RECORD(rz::emby::UITabPageInfo)

RZ_RECORD(rz::emby::UIViewInfo,
          RZ_FIELD(ViewId),
          RZ_FIELD(PageId),
          RZ_FIELD(Caption),
          RZ_FIELD(SubCaption),
          RZ_FIELD(PluginId),
          RZ_FIELD(ViewType),
          RZ_FIELD(ShowDialogFullScreen),
          RZ_FIELD(IsInSequence),
          RZ_FIELD(RedirectViewUrl),
          RZ_FIELD(EditObjectContainer),
          RZ_FIELD(Commands),
          RZ_FIELD(TabPageInfos),
          RZ_FIELD(IsPageChangeInfo))
RZ_EMBY_DEFINE_RECORD(rz::emby::UIViewInfo)
