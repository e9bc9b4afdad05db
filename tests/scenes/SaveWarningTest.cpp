#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ShopFixture.h"
#include "engine/UI.h"
#include "scenes/SaveWarning.h"

namespace {

namespace fs = std::filesystem;

// The shop started on a store that cannot save: its HUD says so in one line.
class UnsavedShopTest : public ShopTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save-warning-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        std::ofstream(dir / "blocker") << "a file where the data folder should be";
        store = engine::KeyValueStore::Open(dir / "blocker" / "data" / engine::kStoreFileName);
        ShopTest::SetUp();
    }
    void TearDown() override {
        ShopTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(UnsavedShopTest, TheHudSaysProgressWillNotBeSaved) {
    const engine::Text* line = engine::UI::FindText(scenes::kSaveWarningName);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Progress will not be saved: the save folder cannot be made");
    EXPECT_TRUE(line->gameObject().activeInHierarchy());
}

TEST_F(ShopTest, ASavingStoreShowsNoSaveWarning) { EXPECT_EQ(engine::UI::FindText(scenes::kSaveWarningName), nullptr); }

}  // namespace
