// A real shop scene, headless, on an in-memory store that survives restarts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/NpcCustomer.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "engine/UI.h"
#include "player/InteractableObjects.h"
#include "player/ShelfManager.h"
#include "scenes/Scenes.h"

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SavedState::SetStore(store.get());
        Start();
    }
    void TearDown() override {
        rt.reset();
        engine::SavedState::SetStore(nullptr);
    }

    // Builds the shop and plays its first frame.
    void Start(std::uint32_t seed = 1) {
        engine::RuntimeConfig config;
        config.seed = seed;
        rt = std::make_unique<engine::Runtime>(config);
        scenes::RegisterAll(*rt);
        ASSERT_TRUE(rt->LoadSceneNow("Gameplay"));
        rt->Step();
    }
    // Quits and starts again on the same saved state.
    void Restart() {
        rt->NotifyQuit();
        rt.reset();
        Start();
    }

    GameManager& gm() { return *GameManager::instance; }
    InteractableObjects& Obj(const std::string& name) {
        engine::GameObject* go = rt->Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go->GetComponent<InteractableObjects>();
    }
    InteractableObjects& desk() { return *gm().cashierInteractableScript; }
    InteractableObjects& board() { return Obj("StoreBoard"); }

    // Puts `count` products of a kind on a section, as the player would.
    void Stock(const std::string& section, const std::string& product, int count) {
        InteractableObjects& s = Obj(section);
        auto tmpl = gm().productList->GetProductPrefab(product);
        ASSERT_NE(tmpl, nullptr) << product;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* p = rt->Instantiate(*tmpl, s.transform().position(), engine::Quaternion(1, 0, 0, 0));
            p->name = product;
            s.PlaceTheProductOnTheShelf(p);
        }
        s.UpdateProductPrice();
        rt->RunFor(1.1);  // let the products glide into their slots
    }

    // Keeps a single customer in the pool and sends it to the given unit.
    NpcCustomer& OnlyCustomer() {
        while (gm().customersObjectPooling.size() > 1) gm().customersObjectPooling.pop_back();
        return *gm().customersObjectPooling[0]->GetComponent<NpcCustomer>();
    }

    // The message on the HUD's toast; empty while none is shown.
    std::string ToastShown() {
        const engine::Text* t = engine::UI::FindText("ToastText");
        return t ? t->text : std::string();
    }

    void OpenShop() {
        if (gm().storeState != enums::StoreState::open) board().BoardInteract();
    }

    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Runtime> rt;
    engine::LogCapture log;
};
