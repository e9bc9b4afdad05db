#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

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

// The shop on a store kept in a fresh folder, opened at the path OpenStore() gives.
class FileShopTest : public ShopTest {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save-warning-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        store = engine::KeyValueStore::Open(StorePath());
        ShopTest::SetUp();
    }
    void TearDown() override {
        ShopTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    virtual fs::path StorePath() { return dir / engine::kStoreFileName; }
    fs::path dir;
};

// The shop started on a store that cannot save: its HUD says so in one line.
class UnsavedShopTest : public FileShopTest {
protected:
    fs::path StorePath() override {
        std::ofstream(dir / "blocker") << "a file where the data folder should be";
        return dir / "blocker" / "data" / engine::kStoreFileName;
    }
};

TEST_F(UnsavedShopTest, TheHudSaysProgressWillNotBeSaved) {
    const engine::Text* line = engine::UI::FindText(scenes::kSaveWarningName);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Progress will not be saved: the save folder cannot be made");
    EXPECT_TRUE(line->gameObject().activeInHierarchy());
}

// Files may grow no further while it lives, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing us
        rlimit full = old_;
        full.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit old_{};
    sighandler_t old_handler_ = SIG_DFL;
};

// A shop saving to a real file.
using SavedShopTest = FileShopTest;

TEST_F(SavedShopTest, TheLineComesWhileSavesFailAndGoesWhenOneGetsThrough) {
    const auto shown = [] { return engine::UI::FindText(scenes::kSaveWarningName); };
    EXPECT_EQ(shown(), nullptr);
    ASSERT_TRUE(engine::SavedState::Save());
    {
        FullDisk full;
        engine::SavedState::SetString("Shelves", std::string(1 << 16, 's'));
        EXPECT_FALSE(engine::SavedState::Save());
    }
    rt->Step();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->text, "Progress will not be saved: the save file cannot be written");
    EXPECT_TRUE(engine::SavedState::Save());
    rt->Step();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(log.Contains("Store: saving to " + (dir / engine::kStoreFileName).string() + " again"));
}

}  // namespace
