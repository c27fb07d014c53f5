/*
 * Runs the AI services dialog in a real window, operates it with keys, clicks and QML properties,
 * and checks both the view models behind it and where its items lie. The fixture registers the
 * page's view model and initialises the modules on the engine before a test calls Open(), which
 * loads the dialog and waits until it is open. Tests then choose a tab and a service, look up
 * visible items by object name, and let the interface settle before they read from it. The general
 * tests run for each language and window size, the typing tests at one size.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLocale>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

#include "SettingsTestSupport.h"
#include "ai-settings/ProviderTypes.h"
#include "app/settings/SettingsModule.h"
#include "app/settings/ai/AISettingsPageViewModel.h"
#include "app/shell/App.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"

namespace rz::app::ai {
namespace {

using rz::app::test::Settle;
using rz::app::test::WaitFor;

// One run of the suite: the language goes to the settings fixture, the size to the window. The
// first letter of the language and the width also make up the test's name.
struct WindowCase {
    const char* language;
    int width;
    int height;
};

// The AI services dialog in a window of its own, as the settings page opens it. With
// RZ_SCREENSHOT_DIR set, each state is also saved there.
class AIServicesQmlTest : public ::testing::TestWithParam<WindowCase> {
protected:
    AIServicesQmlTest() : f(GetParam().language) {
        page = f.Kernel().GetRequiredService<AISettingsPageViewModel>();
        // The registered function captures this, so it must not outlive the fixture; the
        // destructor unregisters it. Registration comes before Open() so that the view model can
        // be found by name when the dialog is created.
        kit::ViewModels::Register(QStringLiteral("AISettingsPageViewModel"), [this] { return page.get(); });
        InitializeAppModule(engine);
        InitializeSettingsModule(engine);
        window.resize(GetParam().width, GetParam().height);
        window.setColor(QColor("#121317"));
    }
    ~AIServicesQmlTest() override {
        // The QML tree goes first, while the engine, the window and the page it uses still exist.
        // Pending events are then drained, and only after that is the view model's name withdrawn.
        root.reset();
        rz::test::DrainEvents();
        kit::ViewModels::Unregister(QStringLiteral("AISettingsPageViewModel"));
    }

    // Loads the dialog inside a plain Item, which can be parented to the window's content. Returns
    // null, after reporting the component's errors, when the QML cannot be created, so callers
    // assert the result before using it.
    QObject* Open() {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport RarezoRurozo.Settings.AI\nItem { AIServicesDialog { objectName: \"dialog\" } }",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (!root) return nullptr;
        // The root has to be in a window before open() is invoked, because a popup opens in the
        // window of the item it belongs to.
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        window.show();
        auto* dialog = root->findChild<QObject*>(QStringLiteral("dialog"));
        QMetaObject::invokeMethod(dialog, "open");
        // A popup's opened property turns true only when its enter transition has ended, so
        // positions read after this are no longer those of a moving dialog.
        EXPECT_TRUE(WaitFor([&] { return dialog->property("opened").toBool(); }));
        Settle();
        return dialog;
    }
    // Searches depth first and returns the first visible item with the name. An item under a
    // hidden parent is not visible either, so null means absent or hidden, and the tests use it to
    // check both. A null start is allowed, which lets calls be nested without a check between
    // them.
    static QQuickItem* FindIn(QQuickItem* item, const QString& name) {
        if (!item) return nullptr;
        if (item->objectName() == name && item->isVisible()) return item;
        for (auto* child : item->childItems())
            if (auto* found = FindIn(child, name)) return found;
        return nullptr;
    }
    // Searches the window's items, the popups' included.
    QQuickItem* Find(const QString& name) const {
        // Popups lie beside the content item in the window's overlay, not below it, so the search
        // starts at the topmost parent.
        QQuickItem* top = window.contentItem();
        while (top->parentItem()) top = top->parentItem();
        return FindIn(top, name);
    }

    // Returns null when the kind's list does not hold the provider. The lists are filled as their
    // tabs are opened, so a kind's tab has to be opened before this is asked; Open() does that for
    // chat.
    AIServiceItemViewModel* Service(ServiceKind kind, int provider) {
        for (auto* item : page->Services(kind))
            if (item->ProviderType() == provider) return item;
        return nullptr;
    }
    void Select(QObject* dialog, ServiceKind kind, int provider) {
        auto* tabs = Find(QStringLiteral("kindTabs"));
        ASSERT_TRUE(tabs);
        // The tab index is the numeric value of the kind, so the order of the tabs must match the
        // ServiceKind enumeration.
        tabs->setProperty("currentIndex", int(kind));
        Settle();
        // The index is looked up only after the tab has settled, since the tab change is what
        // fills the list. Looked up earlier, the service could be missing and indexOf would give
        // -1.
        dialog->setProperty("selected", int(page->Services(kind).indexOf(Service(kind, provider))));
        Settle();
    }
    // Nothing of the dialog lies beside the window (scrolled content may lie below it).
    void ExpectInside(const char* name) {
        auto* item = Find(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        // The item's rectangle is mapped to scene coordinates, so scrolling and nesting are taken
        // into account. Half a unit is allowed for rounding: in a window 640 wide, a right edge at
        // 640.4 passes and one at 641 fails.
        const auto rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(rect.left(), -0.5) << name;
        // Lists the item and its ancestors with their x and width, so that a failure shows which
        // level first became too wide.
        std::string chain;
        for (auto* p = item; p; p = p->parentItem())
            chain += std::string(p->metaObject()->className()) + "@" + std::to_string(int(p->x())) + "w" + std::to_string(int(p->width())) + " ";
        EXPECT_LE(rect.right(), window.width() + 0.5) << name << " " << chain;
    }
    // Does nothing unless the variable is set, so an ordinary run does not pay for the extra
    // waiting. The state "chat" in the small English window gives ai-en-US-640x480-chat.png.
    void Shot(const std::string& state) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        Settle();
        QThread::msleep(150);  // a picture for a person: the transitions have run out
        Settle();
        window.grabWindow().save(dir + QStringLiteral("/ai-%1-%2x%3-%4.png")
                                           .arg(QString::fromLatin1(GetParam().language))
                                           .arg(GetParam().width)
                                           .arg(GetParam().height)
                                           .arg(QString::fromStdString(state)));
    }

    // The order of these members matters. The page is resolved from the fixture declared first,
    // and destruction runs backwards: root, window, engine, page, fixture.
    rz::app::test::SettingsFixture f;
    std::shared_ptr<AISettingsPageViewModel> page;
    kit::QmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_P(AIServicesQmlTest, TypingAKeyCompletesTheServiceAndClosingStoresIt) {
    auto* dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(page->ChatServices().size(), 24) << "opening the dialog opens the chat tab";
    Select(dialog, ServiceKind::Chat, int(rz::ai::ChatProviderType::DeepSeek));
    auto* deepSeek = Service(ServiceKind::Chat, int(rz::ai::ChatProviderType::DeepSeek));
    ASSERT_TRUE(deepSeek->HasConfig()) << "the editor loaded the service";
    // Checked before typing, so that the mark found later must come from the key.
    EXPECT_FALSE(Find(QStringLiteral("completionMark")));

    auto* keyCard = Find(QStringLiteral("field_Key"));
    ASSERT_TRUE(keyCard);
    auto* box = FindIn(keyCard, QStringLiteral("box"));
    ASSERT_TRUE(box);
    // 2 is the value of TextInput.Password.
    EXPECT_EQ(box->property("echoMode").toInt(), 2) << "a key is typed into a masked box";
    box->forceActiveFocus();
    // The keys are sent to the window and reach whichever item has the focus, so the box must be
    // focused first.
    for (char c : std::string("sk-123")) QTest::keyClick(&window, c);
    Settle();
    // The service is complete while the dialog is still open: typing alone re-checks it, without a
    // confirm step.
    EXPECT_TRUE(deepSeek->IsCompleted());
    EXPECT_TRUE(Find(QStringLiteral("completionMark")));
    for (const char* name : {"field_Key", "logo", "serviceName", "providerList", "customModels"}) ExpectInside(name);
    Shot("chat");

    QMetaObject::invokeMethod(dialog, "close");
    // Saving goes on after the dialog has closed. IsSaving() alone could be false because the save
    // has not begun, so the wait also requires the service's key in the container.
    ASSERT_TRUE(WaitFor([&] { return !page->IsSaving() && platform::SettingsContainer::Open(
        AISettingsPageViewModel::ContainerName)->Contains(AISettingsPageViewModel::StoreKey(ServiceKind::Chat, "deepseek")); }));
}

TEST_P(AIServicesQmlTest, EveryEditorAndBothModelDialogsFitTheWindow) {
    auto* dialog = Open();
    ASSERT_TRUE(dialog);
    // The chat services were filled when the dialog opened, so the service can be fetched before
    // it is selected.
    auto* ollama = Service(ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
    Select(dialog, ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
    ollama->AddCustomModel(std::make_shared<rz::ai::ChatModel>(rz::ai::ChatModel{"llama3.1:8b", "Llama 3.1", true, false}));
    Settle();
    EXPECT_FALSE(Find(QStringLiteral("field_Key"))) << "a local server asks for no key";
    ExpectInside("customModels");
    Shot("ollama");

    auto* editor = Find(QStringLiteral("serviceEditor"));
    ASSERT_TRUE(editor);
    // Calls the editor's own function and not its button, so that the test does not depend on
    // where the button lies in a small window.
    QMetaObject::invokeMethod(editor, "addModel");
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("nameBox")) != nullptr; })) << "the chat model dialog opens";
    ExpectInside("nameBox");
    ExpectInside("toolBox");
    Shot("chat-model-dialog");
    // Closes the model dialog before the loop moves on to the other tabs.
    QTest::keyClick(&window, Qt::Key_Escape);
    Settle();

    for (auto kind : {ServiceKind::Audio, ServiceKind::Translate, ServiceKind::Draw}) {
        auto* tabs = Find(QStringLiteral("kindTabs"));
        ASSERT_TRUE(tabs);
        // Opens the tab before the loop below reads the kind's list, which is filled by this step.
        tabs->setProperty("currentIndex", int(kind));
        Settle();
        for (int i = 0; i < page->Services(kind).size(); ++i) {
            dialog->setProperty("selected", i);
            Settle();
            auto* service = page->Services(kind)[i];
            SCOPED_TRACE(service->ProviderName().toStdString());
            // Selecting a service loads it, so by now each available one has a record, and an
            // unavailable one has none.
            EXPECT_EQ(service->HasConfig(), !service->Spec().Unavailable.has_value());
            ExpectInside("serviceName");
            // Cards are named "field_" plus the member, such as field_Key. The joined temporary
            // lives until the call returns, so the const char* parameter stays valid.
            if (!service->Fields().isEmpty()) ExpectInside("field_" + service->Fields().back()->Member().toLatin1());
            if (service->Spec().Unavailable) {
                ExpectInside("unavailableReason");
                Shot("audio-unavailable");
            }
        }
    }

    // Draw was the last kind in the loop, so its services are already filled here.
    auto* zhiPu = Service(ServiceKind::Draw, int(rz::ai::DrawProviderType::ZhiPu));
    Select(dialog, ServiceKind::Draw, int(rz::ai::DrawProviderType::ZhiPu));
    zhiPu->AddCustomModel(std::make_shared<rz::ai::DrawModel>(rz::ai::DrawModel{"cogview-4", "CogView 4", {{1024, 1024}, {768, 1344}}}));
    Settle();
    Shot("draw");
    auto* drawModel = zhiPu->CustomModels().front();
    // A QML function with untyped parameters takes QVariant arguments, so the model is wrapped as
    // a QObject pointer inside a QVariant. Other argument types would not match the method's
    // signature.
    QMetaObject::invokeMethod(Find(QStringLiteral("serviceEditor")), "editModel",
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(drawModel)));
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("addSizeButton")) != nullptr; })) << "the draw model dialog opens";
    ExpectInside("addSizeButton");
    ExpectInside("sizeList");
    Shot("draw-model-dialog");
}

// Confirm on an empty custom model keeps the dialog open and says why inside it; a name and an
// identifier then add the model.
TEST_P(AIServicesQmlTest, AnEmptyCustomModelSaysWhyItIsNotAdded) {
    auto* dialog = Open();
    ASSERT_TRUE(dialog);
    auto* ollama = Service(ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
    Select(dialog, ServiceKind::Chat, int(rz::ai::ChatProviderType::Ollama));
    // The count is compared with its starting value, so the test does not assume that the list is
    // empty.
    const auto before = ollama->CustomModels().size();
    QMetaObject::invokeMethod(Find(QStringLiteral("serviceEditor")), "addModel");
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("nameBox")) != nullptr; }));
    // Clicks the middle of an item. Scene coordinates are what the window expects, so this also
    // works for items inside a popup.
    auto click = [&](QQuickItem* item) {
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // The message must be absent before the first confirm; otherwise finding it afterwards would
    // prove nothing.
    EXPECT_FALSE(Find(QStringLiteral("failureText")));
    auto* confirm = Find(QStringLiteral("confirmButton"));
    ASSERT_TRUE(confirm);
    click(confirm);
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("failureText")) != nullptr; })) << "the dialog says why";
    EXPECT_FALSE(Find(QStringLiteral("failureText"))->property("text").toString().isEmpty());
    EXPECT_TRUE(Find(QStringLiteral("nameBox"))) << "the dialog stays open";
    ExpectInside("failureText");
    EXPECT_EQ(ollama->CustomModels().size(), before);
    Shot("chat-model-refused");

    // The texts are set as properties, without typing, since this test is about confirming. The
    // confirm button found earlier can be used again because the refused dialog stayed open.
    Find(QStringLiteral("nameBox"))->setProperty("text", QStringLiteral("Qwen"));
    Find(QStringLiteral("idBox"))->setProperty("text", QStringLiteral("qwen2.5:7b"));
    click(confirm);
    // Only visible items are found, so null here means that the dialog has closed.
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("nameBox")) == nullptr; })) << "the dialog closes";
    EXPECT_EQ(ollama->CustomModels().size(), before + 1);
}

// The size boxes of the draw model dialog read what is typed in the user's locale, and mark text that
// is no number.
class DrawSizeTypingTest : public AIServicesQmlTest {
protected:
    // The default locale belongs to the whole process. It is put back to C even when a test stops
    // early, so that later tests do not read numbers by the last row's rules.
    ~DrawSizeTypingTest() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(DrawSizeTypingTest, SizeBoxesReadTypedNumbersInTheUsersLocale) {
    // Each row gives a locale, the two typed texts and the values expected in the view model. The
    // same signs change meaning: in en_US "1,024" is 1024 because the comma groups digits, while
    // in de_DE "1024,5" is 1024.5 and "1.536" is 1536. An expected 0 stands for refused text.
    const struct {
        const char* locale;
        const char* width;
        const char* height;
        double widthValue, heightValue;
    } cases[] = {
        {"en_US", "640.5", "480", 640.5, 480},
        {"en_US", "1,024", "768", 1024, 768},
        {"de_DE", "1024,5", "1.536", 1024.5, 1536},
        // Text that is no number is not read in part ("abc1e9" lost its letters and read 1e9): it is
        // no size (0), marked.
        {"en_US", "abc1e9", "480", 0, 480},
        {"de_DE", "1024", "7x", 1024, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.width + " x " + c.height);
        // The locale is set before Open(), so each row's dialog is created under its own locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        auto* dialog = Open();
        ASSERT_TRUE(dialog);
        Select(dialog, ServiceKind::Draw, int(rz::ai::DrawProviderType::ZhiPu));
        auto* zhiPu = Service(ServiceKind::Draw, int(rz::ai::DrawProviderType::ZhiPu));
        ASSERT_TRUE(zhiPu);
        // The page lives through all the rows while the dialog is rebuilt for each, so the model
        // is added in the first row and found again in the later ones.
        if (zhiPu->CustomModels().isEmpty())
            zhiPu->AddCustomModel(std::make_shared<rz::ai::DrawModel>(rz::ai::DrawModel{"cogview-4", "CogView 4", {{1024, 1024}}}));
        Settle();
        QMetaObject::invokeMethod(Find(QStringLiteral("serviceEditor")), "editModel",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(zhiPu->CustomModels().front())));
        ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("widthBox")) != nullptr; }));
        auto* drawDialog = Find(QStringLiteral("serviceEditor"))->findChild<QObject*>(QStringLiteral("drawModelDialog"));
        ASSERT_TRUE(drawDialog);
        // The numbers are read from the dialog's view model, since the box itself would only give
        // back the typed text.
        auto* sizes = drawDialog->property("viewModel").value<QObject*>();
        ASSERT_TRUE(sizes);
        // An item gets active focus only in an active window, and the wait below depends on that.
        window.requestActivate();
        for (auto [name, typed] : {std::pair{"widthBox", c.width}, std::pair{"heightBox", c.height}}) {
            auto* box = Find(QString::fromLatin1(name));
            ASSERT_TRUE(box) << name;
            box->forceActiveFocus();
            ASSERT_TRUE(WaitFor([&] { return box->hasActiveFocus(); })) << name;
            // Clears what the box already holds, so that the typed text stands alone and is not
            // joined to an earlier size.
            QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&window, Qt::Key_Backspace);
            for (const char* k = typed; *k; ++k) QTest::keyClick(&window, *k);
        }
        Settle();
        for (auto [name, expected] : {std::pair{"width", c.widthValue}, std::pair{"height", c.heightValue}}) {
            EXPECT_DOUBLE_EQ(sizes->property(name).toDouble(), expected) << name;
            // The property name leads to the box: "width" belongs to "widthBox".
            auto* box = Find(QString::fromLatin1(name) + QStringLiteral("Box"));
            // The mark goes with the value 0. In the last row the width box reads 1024 and is not
            // marked, while the height box, with "7x", gives 0 and is.
            EXPECT_EQ(box->property("refused").toBool(), expected == 0) << name;
        }
        // A size can be added only when both numbers are positive, so one refused box is enough to
        // prevent it.
        EXPECT_EQ(sizes->property("canAddSize").toBool(), c.widthValue > 0 && c.heightValue > 0);
        if (c.widthValue == 0) Shot("size-refused");
        QTest::keyClick(&window, Qt::Key_Escape);
        Settle();
        // Destroys this row's dialog, so that the next Open() builds a new one and no text or
        // focus is carried over.
        root.reset();
    }
}

// Every box of every service's editor, of each kind, takes the keyboard with one click and keeps what
// is typed, box after box.
TEST_P(DrawSizeTypingTest, EveryEditorsBoxesTakeWhatIsTypedAfterOneClick) {
    auto* dialog = Open();
    ASSERT_TRUE(dialog);
    window.requestActivate();
    // A click gives a box active focus only when the window is active, so the test stops here if
    // it never becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (auto kind : {ServiceKind::Chat, ServiceKind::Audio, ServiceKind::Translate, ServiceKind::Draw}) {
        // Counted per kind, so that a search which finds no boxes cannot pass unnoticed: the loops
        // below would then simply have nothing to check.
        int boxes = 0;
        // The kind's tab opened first fills its services.
        auto* tabs = Find(QStringLiteral("kindTabs"));
        ASSERT_TRUE(tabs);
        tabs->setProperty("currentIndex", int(kind));
        Settle();
        ASSERT_FALSE(page->Services(kind).isEmpty()) << int(kind);
        for (auto* service : page->Services(kind)) {
            SCOPED_TRACE(std::to_string(int(kind)) + "/" + std::to_string(service->ProviderType()));
            Select(dialog, kind, service->ProviderType());
            auto* editorScroll = Find(QStringLiteral("editorScroll"));
            ASSERT_TRUE(editorScroll);
            auto* flick = editorScroll->property("contentItem").value<QQuickItem*>();
            // Guarded pointers become null if the editor replaces a box while the test types, so
            // the later checks fail without touching a deleted item.
            std::vector<QPointer<QQuickItem>> fields;
            // Held in a std::function so that the lambda can call itself. It stops at a field card
            // and does not search below it, so each card gives at most one box; a card without
            // one, such as a switch, is passed over.
            std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
                if (item->objectName().startsWith(QLatin1String("field_")) && item->isVisible()) {
                    if (auto* box = FindIn(item, QStringLiteral("box"))) fields.emplace_back(box);
                    return;
                }
                for (auto* child : item->childItems()) collect(child);
            };
            collect(editorScroll);
            int n = 0;
            std::vector<QString> typed;
            for (const auto& box : fields) {
                ASSERT_TRUE(box);
                if (flick) {
                    // The position is measured inside the scrolled content, so it does not change
                    // with the current scroll offset. Scrolling to y - 40 leaves some room above
                    // the box, and the limit keeps contentY from going negative: y = 300 gives
                    // 260, y = 25 gives 0.
                    const double y = box->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
                    flick->setProperty("contentY", std::max(0.0, y - 40));
                }
                Settle();
                // The click point is worked out only after the scrolled layout is final; a centre
                // taken earlier could belong to another box.
                ASSERT_TRUE(rz::test::WaitLaidOut(window));
                const auto centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint();
                QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
                ASSERT_TRUE(box->hasActiveFocus()) << "box " << n << " after one click";
                // Selects the old text, so that the first key replaces it.
                QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
                // Each box of a service gets its own text, v0, v1 and so on, so text that lands in
                // the wrong box is noticed.
                typed.push_back(QStringLiteral("v%1").arg(n++));
                for (const QChar ch : typed.back()) QTest::keyClick(&window, ch.toLatin1());
                ++boxes;
            }
            Settle();
            // Compared only after all boxes are filled, so it also shows that typing in a later
            // box did not reset an earlier one. A box that is gone counts as empty and fails.
            for (std::size_t i = 0; i < fields.size(); ++i)
                EXPECT_EQ(fields[i] ? fields[i]->property("text").toString() : QString(), typed[i]) << "box " << i;
        }
        EXPECT_GE(boxes, page->Services(kind).size()) << "a box or more per service of kind " << int(kind);
    }
}

// A derived fixture is a suite of its own and is not covered by the instantiation of its base
// class, so it needs this one to run at all.
INSTANTIATE_TEST_SUITE_P(OneSize, DrawSizeTypingTest, ::testing::Values(WindowCase{"en-US", 1600, 1000}),
                         [](const auto&) { return std::string("English1600"); });

// The editor's logo is the full one at the provider's height; the list shows avatars. The CUDA switch of
// the local model shows only once the host offers CUDA, and then stores what the user switches.
TEST_P(AIServicesQmlTest, LogosAndTheCudaSwitchFollowTheProvider) {
    auto* dialog = Open();
    ASSERT_TRUE(dialog);
    auto* list = Find(QStringLiteral("providerList"));
    ASSERT_TRUE(list);
    // The logo as drawn: its item in the editor's row and the mark's shape inside it.
    auto logoHeight = [&] {
        auto* logo = Find(QStringLiteral("logo"));
        auto* mark = FindIn(logo, QStringLiteral("avatar"));
        return logo && mark && mark->height() == logo->height() ? logo->height() : -1.0;
    };
    // The endpoint providers with a logo height of their own, and the others at the default 40.
    for (auto [provider, height] : {std::pair{rz::ai::ChatProviderType::Anthropic, 16.0},
                                    {rz::ai::ChatProviderType::AzureAI, 25.0},
                                    {rz::ai::ChatProviderType::Gemini, 40.0},
                                    {rz::ai::ChatProviderType::Ollama, 40.0},
                                    {rz::ai::ChatProviderType::OpenAI, 40.0},
                                    {rz::ai::ChatProviderType::Anthropic, 16.0}}) {
        // Anthropic comes first and last, so the logo must also shrink back from 40 to 16 and not
        // merely grow from its first height.
        Select(dialog, ServiceKind::Chat, int(provider));
        EXPECT_TRUE(WaitFor([&] { return logoHeight() == height; })) << int(provider) << ": " << logoHeight();
        auto* logo = Find(QStringLiteral("logo"));
        ASSERT_TRUE(logo);
        EXPECT_FALSE(logo->property("isAvatar").toBool());
        EXPECT_EQ(logo->property("avatarPadding").toDouble(), 6.0);
    }

    auto* onnx = Service(ServiceKind::Chat, int(rz::ai::ChatProviderType::Onnx));
    Select(dialog, ServiceKind::Chat, int(rz::ai::ChatProviderType::Onnx));
    ASSERT_TRUE(onnx->HasConfig());
    // The record is loaded, yet the card is absent: its visibility depends on the host's option
    // and not on the record.
    EXPECT_FALSE(Find(QStringLiteral("field_UseCuda")));
    // Set while the editor is open, so the card has to appear without selecting the service again.
    onnx->SetShowCudaOption(true);
    ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("field_UseCuda")) != nullptr; }));
    Settle();
    ExpectInside("field_UseCuda");
    auto* toggle = FindIn(Find(QStringLiteral("field_UseCuda")), QStringLiteral("switch"));
    ASSERT_TRUE(toggle);
    auto* editorScroll = Find(QStringLiteral("editorScroll"));
    ASSERT_TRUE(editorScroll);
    // Bring the switch into view before pressing it.
    if (auto* flick = editorScroll->property("contentItem").value<QQuickItem*>()) {
        // The position is taken relative to the scrolled content, as in the typing test. A switch
        // outside the view would not receive the click.
        const double y = toggle->mapToItem(flick->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        flick->setProperty("contentY", std::max(0.0, y - 40));
        Settle();
    }
    const QPointF center = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, center.toPoint());
    // The test holds the same record as the service, so the wait below sees the switch's value as
    // soon as it is stored.
    auto record = std::dynamic_pointer_cast<rz::ai::OnnxChatConfig>(onnx->Config());
    ASSERT_TRUE(record);
    EXPECT_TRUE(WaitFor([&] { return record->UseCuda; })) << "the switch stores its state";
    Shot("onnx-cuda");
    onnx->SetShowCudaOption(false);
    // Withdrawing the option hides the card again in the open editor.
    EXPECT_TRUE(WaitFor([&] { return Find(QStringLiteral("field_UseCuda")) == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AIServicesQmlTest,
                         ::testing::Values(WindowCase{"en-US", 1600, 1000}, WindowCase{"en-US", 640, 480},
                                           WindowCase{"zh-CN", 1600, 1000}, WindowCase{"zh-CN", 640, 480}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "en-US" cannot be used as it is. The four cases become English1600,
                             // English640, Chinese1600 and Chinese640. Names must be unique, so a
                             // new case has to differ in language or width; another height alone
                             // is not enough.
                             return std::string(info.param.language[0] == 'e' ? "English" : "Chinese") +
                                    std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace rz::app::ai
