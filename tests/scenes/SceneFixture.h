// Any scene of the build, headless, on an in-memory store that survives restarts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "scenes/Scenes.h"

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SavedState::SetStore(store.get()); }
    void TearDown() override {
        rt.reset();
        engine::SavedState::SetStore(nullptr);
    }

    // Builds the scene and plays its first frame.
    void Start(const std::string& scene) {
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        scenes::RegisterAll(*rt);
        ASSERT_TRUE(rt->LoadSceneNow(scene));
        rt->Step();
    }
    // Quits and starts the scene again on the same saved state.
    void Restart(const std::string& scene) {
        rt->NotifyQuit();
        Start(scene);
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt;
    engine::LogCapture log;
};
