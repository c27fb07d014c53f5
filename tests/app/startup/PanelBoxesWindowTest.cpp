// The boxes of the startup page's QR panels, clicked once and typed into as a user does.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StartupPageTestSupport.h"
#include "app/common/BiliAccount.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "support/LaidOut.h"

namespace rz::app::test {
namespace {

// Scrolls the item's view until the item shows whole in its middle, as the wheel does.
void BringIntoView(QQuickItem* item) {
    QQuickItem* view = item->parentItem();
    while (view && !view->inherits("QQuickFlickable")) view = view->parentItem();
    if (!view) return;
    auto* content = view->property("contentItem").value<QQuickItem*>();
    const double top = item->mapToItem(content, QPointF(0, 0)).y();
    const double most = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
    view->setProperty("contentY", std::clamp(top - (view->height() - item->height()) / 2, 0.0, most));
}

struct Box {
    QString Card;  // the card's object name: the setting's key
    QString Typed;
    std::function<std::string()> Stored;
};

// Every box of the Bilibili and 115 panels takes the keyboard with one click and keeps what is
// typed, box after box, twice round: storing a box's text (which starts the sign-in again) takes
// nothing from the box clicked next.
TEST(PanelBoxesWindowTest, EveryBoxOfTheQrPanelsTakesWhatIsTypedAfterOneClick) {
    StartupFixture f("en-US", [](kit::KernelBuilder& b) {
        b.AddSingleton<BiliAccount>([](kit::Kernel&) { return BiliAccount::Create(); });
        b.AddSingleton<OneOneFiveClientFactory>();
    });
    auto account = f.Kernel().GetRequiredService<BiliAccount>();
    StartupWindowUnderTest under(f);
    ASSERT_NE(under.Shell(), nullptr);
    auto* window = under.Window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));

    auto setting = [](SettingNames key) { return [key] { return SettingsToolkit::ReadLocalSetting<std::string>(key, ""); }; };
    struct Panel {
        const char* Name;
        int Type;
        std::function<std::vector<Box>(int round)> Boxes;
    } panels[] = {
        {"biliBiliConfigPanel", 5,
         [&](int round) {
             std::vector<Box> boxes;
             for (const auto& key : BiliAccount::SettingKeys()) {
                 const QString name = QString::fromLatin1(key.Name);
                 const QString typed = key.Number ? QString::number(7000 + round) : name + QStringLiteral("-%1").arg(round);
                 boxes.push_back({name, typed, [account, k = std::string(key.Name)] { return account->ReadSetting(k); }});
             }
             return boxes;
         }},
        {"oneOneFiveConfigPanel", 6,
         [&](int round) {
             return std::vector<Box>{
                 {QStringLiteral("OneOneFive_ApiAddress"), QStringLiteral("api-%1.invalid").arg(round),
                  setting(SettingNames::OneOneFive_ApiAddress)},
                 {QStringLiteral("OneOneFive_ClientId"), QStringLiteral("client-%1").arg(round),
                  setting(SettingNames::OneOneFive_ClientId)}};
         }},
    };
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.Name);
        f.Page().SetCurrentConnectorTypeValue(panel.Type);
        QQuickItem* shown = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            shown = FindItem(window->contentItem(), panel.Name);
            return shown && shown->isVisible() && FindItem(shown, "signInSettings");
        }, 5000));
        for (int round = 0; round < 2; ++round) {
            const auto boxes = panel.Boxes(round);
            for (const auto& box : boxes) {
                SCOPED_TRACE(box.Card.toStdString());
                QQuickItem* field = nullptr;
                ASSERT_TRUE(QTest::qWaitFor([&] {
                    field = FindItem(FindItem(shown, box.Card), "text");
                    return field && field->isVisible() && field->width() > 0;
                }, 5000));
                // Storing the box before restarts the sign-in, whose sentence can still change the
                // panel's height after the scroll.
                const auto centre = rz::test::SettledCentre(*window, *field, [&] { BringIntoView(field); });
                ASSERT_TRUE(centre);
                QTest::mouseClick(window, Qt::LeftButton, {}, *centre);
                ASSERT_TRUE(field->hasActiveFocus()) << "after one click";
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                for (const QChar ch : box.Typed) QTest::keyClick(window, ch.toLatin1());
                EXPECT_EQ(field->property("text").toString(), box.Typed);
            }
            // The last box's edit ends as the keyboard leaves it.
            QTest::keyClick(window, Qt::Key_Tab);
            for (const auto& box : boxes) {
                SCOPED_TRACE(box.Card.toStdString());
                EXPECT_EQ(box.Stored(), box.Typed.toStdString());
                EXPECT_EQ(FindItem(FindItem(shown, box.Card), "text")->property("text").toString(), box.Typed);
            }
        }
        f.Page().SetCurrentConnectorType(std::nullopt);
    }
}

}  // namespace
}  // namespace rz::app::test
