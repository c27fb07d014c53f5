/*
 * Checks the kit's layout decisions as plain functions, fed from tables of inputs and expected
 * results, and then the navigation item's identity, change signal and command. The layout
 * functions keep no state of their own: the title bar test has to pass each result back in as the
 * next input. No window or QML scene is needed.
 */
#include "ui-kit/AppNavigationItemViewModel.h"
#include "ui-kit/KitLayout.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace rz::kit {
namespace {

TEST(KitLayoutTest, CardStatesTestPressAndHoverInDifferentOrders) {
    using S = KitLayout::CardState;
    struct Case {
        bool Pressed, Over;
        S Expected;
    };
    // Being pressed alone fixes the first two values at 50 and -2. The other three also depend on
    // the pointer: 12, 0.14, 4 with it over the card, 2, 0.09, 0 without.
    for (const auto& c : std::vector<Case>{
             {false, false, S{250, 0, 6, 0.02, 2}},
             {false, true, S{240, -4, 12, 0.14, 4}},
             // A mouse press sinks the card but keeps the hover shadow.
             {true, true, S{50, -2, 12, 0.14, 4}},
             // A keyboard or touch press without the pointer over it.
             {true, false, S{50, -2, 2, 0.09, 0}},
         })
        EXPECT_EQ(KitLayout::CardShadowState(c.Pressed, c.Over), c.Expected) << c.Pressed << c.Over;
}

TEST(KitLayoutTest, TitleBarTurnsCompactAndExpandsAtTheRememberedWidth) {
    struct Step {
        double Width, Desired, Available;
        bool HasContent;
        double Threshold;  // expected after the step
    };
    // Carried from step to step, so the order of the rows matters. 0 stands for expanded; any
    // other value is the width at which the bar turned compact.
    double threshold = 0;
    for (const auto& s : std::vector<Step>{
             {800, 300, 400, true, 0},    // fits
             {600, 300, 300, true, 600},  // no longer fits: compact at 600
             {500, 300, 250, true, 600},  // narrower: stays compact
             {599, 300, 320, true, 600},  // not yet as wide as before
             {600, 300, 320, true, 0},    // back at 600: expanded
             {300, 900, 100, false, 0},   // without content nothing changes
         }) {
        // Desired 300 with 300 available already counts as not fitting, so the second step returns
        // its width, 600. At 599 the 320 available would be enough, but the bar stays compact
        // until the width reaches 600 again, which keeps it from flickering around the limit.
        threshold = KitLayout::TitleBarThreshold(threshold, s.Width, s.Desired, s.Available, s.HasContent);
        EXPECT_EQ(threshold, s.Threshold) << "width " << s.Width;
    }
}

TEST(KitLayoutTest, SettingsCardArrangementByWidth) {
    struct Case {
        int Alignment;
        double Width;
        const char* Arrangement;
        bool SpacingWithText, SpacingWithoutText;
    };
    // The widths sit on both sides of each limit: 476 is still "Right" and 475 wraps, 286 keeps
    // the icon and 285 drops it. Alignments 1 and 2 are tried at one width each, a narrow and a
    // wide one.
    for (const auto& c : std::vector<Case>{{0, 800, "Right", false, false},
                                           {0, 476, "Right", false, false},
                                           {0, 475, "RightWrapped", true, false},
                                           {0, 286, "RightWrapped", true, false},
                                           {0, 285, "RightWrappedNoIcon", true, false},
                                           {1, 200, "Left", false, false},
                                           {2, 900, "Vertical", true, false}}) {
        auto arrangement = KitLayout::SettingsCardArrangement(c.Alignment, c.Width);
        EXPECT_EQ(arrangement, c.Arrangement) << c.Width;
        // Spacing is expected only when content and text are both present and the arrangement puts
        // one above the other, as the wrapped and vertical ones do.
        EXPECT_EQ(KitLayout::SettingsCardContentSpacing(arrangement, true, true), c.SpacingWithText);
        EXPECT_EQ(KitLayout::SettingsCardContentSpacing(arrangement, true, false), c.SpacingWithoutText);
        EXPECT_FALSE(KitLayout::SettingsCardContentSpacing(arrangement, false, true)) << "no content, no spacing";
    }
}

TEST(AppNavigationItemViewModelTest, IdentityIsThePageAndEqualValuesNotifyNothing) {
    QString openedPage;
    QVariant openedWith;
    // Captures the two locals by reference, so they are declared before the view models that keep
    // this callback.
    auto navigate = [&](const QString& page, const QVariant& parameter) {
        openedPage = page;
        openedWith = parameter;
    };
    AppNavigationItemViewModel home(navigate, "rz::app::HomePage", "Home", "Home", true, "", true);
    AppNavigationItemViewModel other(navigate, "rz::app::HomePage", "Start", "Home", false, "", true);
    AppNavigationItemViewModel search(navigate, "rz::app::SearchPage", "Home", "Search", false, "", true);
    // Same page but a different title still counts as equal; the same title "Home" on a different
    // page does not.
    EXPECT_TRUE(home.Equals(other));
    EXPECT_FALSE(home.Equals(search));

    QSignalSpy titles(&home, &AppNavigationItemViewModel::titleChanged);
    home.SetTitle("Home");
    EXPECT_EQ(titles.count(), 0);
    home.SetTitle("Start");
    EXPECT_EQ(titles.count(), 1);
    EXPECT_FALSE(home.ShowUnread());

    auto* command = home.NavigateCommand();
    EXPECT_EQ(command, home.NavigateCommand()) << "created once";
    // The command supplies the item's own page and passes its argument on as the navigation
    // parameter.
    command->execute(QVariant(3));
    EXPECT_EQ(openedPage, "rz::app::HomePage");
    EXPECT_EQ(openedWith.toInt(), 3);
}

}  // namespace
}  // namespace rz::kit
