// Linked into every test program: the program runs in a private home (PrivateHome), made before main,
// so that test programs running at once share no settings and never write over the user's; a test
// that needs a home of its own still points RZ_HOME elsewhere (TempHome). The program fails when the
// home it was started with changed while its tests ran (HomeWatch::OfTheStartingHome: under CTest a
// home of its own, all of it; run by hand the user's data and cache folders). A program that
// a test program started (a death test's run, a run of itself) keeps its parent's private home: the
// parent watches the user's and removes its own, which such a child, ending with _Exit, could not.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/PrivateHome.h"

namespace {

class TestProgramHome : public ::testing::Environment {
public:
    TestProgramHome() {
        if (rz::test::PrivateHome::Inherited()) return;
        _watch = std::make_unique<rz::test::HomeWatch>(rz::test::HomeWatch::OfTheStartingHome());
        _home = std::make_unique<rz::test::PrivateHome>();
    }

    void TearDown() override {
        if (!_watch) return;
        const auto changes = _watch->Changes();
        if (changes.empty()) return;
        std::string list;
        for (const auto& change : changes) list += "\n  " + change;
        ADD_FAILURE() << "The tests wrote into the home they were started with, not into their private home "
                      << _home->Path().string()
                      << ":" << list;
    }

private:
    std::unique_ptr<rz::test::HomeWatch> _watch;
    std::unique_ptr<rz::test::PrivateHome> _home;
};

// GoogleTest deletes its environments when its own instance goes, after main and after what the
// tests left behind (an application, its caches), which was made later.
[[maybe_unused]] ::testing::Environment* const g_home = ::testing::AddGlobalTestEnvironment(new TestProgramHome);

}  // namespace
