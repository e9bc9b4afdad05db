// The rating prompt: shown only until the player rates, time frozen while open, the
// store page only for a good rating.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "services/AdConstants.h"
#include "services/RatingDialog.h"

// Drives the rating prompt end to end: the prompt calls an installed handler, the handler opens a
// dialog, and the dialog's answer lands in saved state, the clock and the list of opened
// addresses. Each test gets a fresh in-memory store, attached before the test body and detached
// before the store is destroyed. The handler list is static, so it is emptied after each test.
class Rating : public ::testing::Test {
protected:
    void SetUp() override { engine::SavedState::SetStore(store.get()); }
    void TearDown() override {
        ReviewPrompt::reviewDialogMethod().clear();
        engine::SavedState::SetStore(nullptr);
    }
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    engine::Runtime rt;
};

TEST_F(Rating, StarsDecideWhetherTheStorePageOpensAndThePromptStops) {
    // Three stars is the lowest tested rating that opens the page. It also writes 0 to the key,
    // while two stars leave it at 1.
    const struct {
        int stars;
        bool opened;
        int rateKey;
    } cases[] = {{2, false, 1}, {3, true, 0}, {5, true, 0}};
    for (const auto& c : cases) {
        engine::SavedState::SetInt(SavedKeys::kRate, 1);
        rt.app().openedUrls.clear();
        RatingDialog dialog;
        dialog.storePage = "https://store.example/app";
        int shown = 0;
        // The handler captures this pass's locals by reference, so each pass replaces it before
        // prompting again.
        ReviewPrompt::reviewDialogMethod() = {[&] {
            ++shown;
            dialog.Open();
        }};
        // A scale other than 1 shows that closing restores the earlier value instead of resetting
        // it.
        engine::Time::SetTimeScale(1.5f);
        ReviewPrompt::PromptRateMenu();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(engine::Time::timeScale(), 0.f) << "game time stops while the dialog is open";
        EXPECT_FALSE(dialog.Rate()) << "no star yet";
        // Nine is outside the star range and must not count as a choice.
        dialog.ChooseStar(9);
        EXPECT_FALSE(dialog.canRate());
        dialog.ChooseStar(c.stars);
        EXPECT_TRUE(dialog.Rate());
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_EQ(engine::Time::timeScale(), 1.5f);
        EXPECT_EQ(!engine::Application::openedUrls().empty(), c.opened) << c.stars;
        EXPECT_EQ(engine::SavedState::GetInt(SavedKeys::kRate, 1), c.rateKey) << c.stars;
        ReviewPrompt::PromptRateMenu();
        EXPECT_EQ(shown, c.rateKey == 1 ? 2 : 1) << "a rated game asks no more";
    }
}

TEST_F(Rating, LaterRestoresTimeAndKeepsThePrompt) {
    RatingDialog dialog;
    dialog.Open();
    // Picking a star alone records nothing, so the prompt stays due after Later.
    dialog.ChooseStar(4);
    dialog.Later();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
}
