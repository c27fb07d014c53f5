/*
 * Exercises the view models of the chat and draw model dialogs without showing a window. Values go
 * in through setters, and accept() either builds Model() and returns true, or returns false and
 * leaves the user a tip. For draw models, sizes first pass through rounding and a duplicate check
 * in addSize(). Each tip log is declared before its dialog, because the sink keeps a pointer to
 * the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AiTestSupport.h"
#include "app/settings/ai/ModelDialogs.h"

namespace rz::app::ai {
namespace {

// Stands for an emptied number box. NaN is not equal to itself, so the tests check for it with
// isnan rather than with EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChatModelDialog, AcceptTrimsAndRefusesEmptyInput) {
    test::EnsureApplication();
    struct Case {
        const char* name;
        const char* id;
        bool accepted;
    } cases[] = {{"  Mine  ", " m-1 ", true}, {"   ", "m-1", false}, {"Mine", "", false}, {"", "", false}};
    for (const auto& c : cases) {
        // A new log per case, so the whole list of tips can be compared.
        test::TipLog tips;
        ChatModelDialogViewModel dialog(false, tips.Sink());
        dialog.SetName(c.name);
        dialog.SetId(c.id);
        EXPECT_EQ(dialog.accept(), c.accepted) << c.name << "/" << c.id;
        if (c.accepted) {
            ASSERT_TRUE(dialog.Model());
            EXPECT_EQ(dialog.Model()->Name, "Mine");
            EXPECT_EQ(dialog.Model()->Id, "m-1");
            EXPECT_TRUE(tips.shown.empty());
        } else {
            EXPECT_FALSE(dialog.Model());
            // One tip per refused accept, even in the last case, where both name and identifier
            // are empty.
            EXPECT_EQ(tips.shown, std::vector<StringNames>{StringNames::AIModelNameOrIdCanNotBeEmpty});
        }
    }
}

TEST(ChatModelDialog, InFolderModeTheIdentifierIsThePickedFolder) {
    test::TipLog tips;
    ChatModelDialogViewModel dialog(true, tips.Sink());
    dialog.SetName("Phi");
    // The typed identifier does not count in this mode: accept() still refuses until a folder is
    // picked.
    dialog.SetId("typed but not used");
    EXPECT_FALSE(dialog.accept()) << "no folder picked yet";
    // The picked URL is turned into a local path and decoded: %20 is a space and the 3 after it
    // belongs to the name, so "phi%203" ends as "phi 3".
    dialog.pickFolder("file:///home/ann/models/phi%203");
    ASSERT_TRUE(dialog.accept());
    EXPECT_EQ(dialog.Model()->Id, "/home/ann/models/phi 3");
}

TEST(ChatModelDialog, ModifyModeKeepsTheFlagsAndALockedIdentifier) {
    test::TipLog tips;
    rz::ai::ChatModel model{"/models/x", "X", true, false};
    ChatModelDialogViewModel dialog(model, false, tips.Sink());
    EXPECT_FALSE(dialog.IsIdEditable());
    // Nothing is set on the dialog before this, so name, identifier and both flags have to come
    // from the given model.
    ASSERT_TRUE(dialog.accept());
    EXPECT_EQ(dialog.Model()->Id, "/models/x");
    EXPECT_TRUE(dialog.Model()->IsToolSupport);
    EXPECT_FALSE(dialog.Model()->IsVisionSupport);
}

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -0.5 gives 0. The result must
// fit 32 bits, so 2147483647 is kept while 2147483648, one more, gives no value, as does NaN.
TEST(DrawModelDialog, WholeNumbersRoundHalfToEven) {
    struct Case {
        double value;
        std::optional<std::int32_t> whole;
    } cases[] = {{2.5, 2},      {3.5, 4},          {1.5, 2},       {0.4, 0},        {-0.5, 0},
                 {NaN, std::nullopt}, {2147483647.0, 2147483647}, {2147483648.0, std::nullopt},
                 {-1e12, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(DrawModelDialogViewModel::WholeNumber(c.value), c.whole) << c.value;
}

TEST(DrawModelDialog, TheSameSizeTwiceGivesOneEntryAndOneTip) {
    test::TipLog tips;
    DrawModelDialogViewModel dialog(tips.Sink());
    EXPECT_FALSE(dialog.CanAddSize());
    // The first pass adds 1024 x 1024, and the second is refused with a tip. The boxes are 0
    // afterwards, so a refused duplicate clears them too, unlike a refused NaN in the next test.
    for (int i = 0; i < 2; ++i) {
        dialog.setWidth(1024);
        dialog.setHeight(1024);
        EXPECT_TRUE(dialog.CanAddSize());
        EXPECT_EQ(dialog.addSize(), i == 0);
    }
    EXPECT_EQ(dialog.Sizes(), (std::vector<rz::ai::DrawSize>{{1024, 1024}}));
    EXPECT_EQ(tips.shown, std::vector<StringNames>{StringNames::AISizeAlreadyExist});
    EXPECT_EQ(dialog.Width(), 0);
    EXPECT_EQ(dialog.Height(), 0);
    EXPECT_FALSE(dialog.CanAddSize());
}

TEST(DrawModelDialog, TheAddButtonFollowsRoundedValuesAndIgnoresAnEmptyBox) {
    test::TipLog tips;
    DrawModelDialogViewModel dialog(tips.Sink());
    // 0.4 rounds to 0, which is no usable width, so the button stays off despite the height; 1.5
    // rounds to 2 and turns it on.
    dialog.setWidth(0.4);
    dialog.setHeight(512);
    EXPECT_FALSE(dialog.CanAddSize());
    dialog.setWidth(1.5);
    EXPECT_TRUE(dialog.CanAddSize());
    dialog.setWidth(NaN);
    EXPECT_TRUE(dialog.CanAddSize()) << "an emptied box leaves the button as it was";
    // The button can be on while a box is empty, so addSize() checks the values itself and its
    // result matters.
    EXPECT_FALSE(dialog.addSize());
    EXPECT_TRUE(dialog.Sizes().empty());
    EXPECT_TRUE(std::isnan(dialog.Width())) << "a refused add keeps the boxes";
}

TEST(DrawModelDialog, AcceptNeedsNameIdAndASize) {
    test::TipLog tips;
    DrawModelDialogViewModel dialog(tips.Sink());
    dialog.SetName("Grok");
    dialog.SetId("grok-2");
    EXPECT_FALSE(dialog.accept());
    dialog.setWidth(512);
    dialog.setHeight(512);
    dialog.addSize();
    // Takes out the only entry again, so the second accept() meets a list that was filled and then
    // emptied.
    dialog.removeSize(0);
    EXPECT_TRUE(dialog.IsSizeListEmpty());
    EXPECT_FALSE(dialog.accept());
    // Trims to nothing. The size list is still empty here, yet the tip is about the name or
    // identifier, so that check comes before the one for sizes.
    dialog.SetId(" ");
    EXPECT_FALSE(dialog.accept());
    EXPECT_EQ(tips.shown, (std::vector<StringNames>{StringNames::AIDrawSizeCanNotBeEmpty,
                                                    StringNames::AIDrawSizeCanNotBeEmpty,
                                                    StringNames::AIModelNameOrIdCanNotBeEmpty}));
}

TEST(DrawModelDialog, ModifyModeReturnsACopyOfTheSizesInOrder) {
    test::TipLog tips;
    rz::ai::DrawModel model{"m", "M", {{512, 512}, {1024, 768}}};
    DrawModelDialogViewModel dialog(model, true, tips.Sink());
    EXPECT_EQ(dialog.SizeList().size(), 2);
    ASSERT_TRUE(dialog.accept());
    EXPECT_EQ(dialog.Model()->Sizes, model.Sizes);
    // Removed after accept(): the dialog's own list shrinks, while the model already built keeps
    // both sizes.
    dialog.removeSize(0);
    EXPECT_EQ(dialog.Model()->Sizes.size(), 2u) << "later edits do not reach the result";
}

}  // namespace
}  // namespace rz::app::ai
