// Scenes: loading at the end of the frame, surviving objects, stable ids across runs,
// prefabs by name, finding components by class.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

using namespace engine;

namespace {

class Singleton : public Behaviour {
public:
    static Singleton* instance;
    void Awake() override {
        // A duplicate asks for its own destruction and returns before claiming the instance or
        // marking itself as a survivor, so the first one made stays in charge.
        if (instance && instance != this) {
            Destroy(&gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
    void OnDestroy() override {
        // Only the current holder clears the pointer. Without the test, a duplicate being
        // destroyed would wipe out the surviving instance.
        if (instance == this) instance = nullptr;
    }
};
Singleton* Singleton::instance = nullptr;

// Makes two shelves of three sections each, the six ids that the id test expects, plus a manager
// that outlives the scene.
void BuildShop(Runtime& rt) {
    GameObject* root = rt.CreateObject("Shop");
    for (int unit = 0; unit < 2; ++unit) {
        GameObject* shelf = rt.CreateObject("Shelf", &root->transform());
        shelf->tag = "Shelf";
        for (int s = 0; s < 3; ++s) rt.CreateObject("Section", &shelf->transform());
    }
    rt.CreateObject("Manager")->AddComponent<Singleton>();
}

void RegisterScenes(Runtime& rt) {
    // Each entry gives the name, the build index, the function that fills the scene and any
    // further names it answers to. The tests load by index as well as by name, so the 1 and 3
    // matter.
    rt.RegisterScene({"menu", 1, [](Runtime& r) { r.CreateObject("MenuCanvas"); }, {}});
    rt.RegisterScene({"Gameplay", 3, BuildShop, {"GamePlay"}});
}

// Keeps the order of the runtime's object list, so comparing two results checks the order of the
// ids as well as their values.
std::vector<int> SectionIds(Runtime& rt) {
    std::vector<int> ids;
    for (GameObject* go : rt.Objects())
        if (go->name == "Section") ids.push_back(go->GetInstanceID());
    return ids;
}

TEST(SceneTest, SceneChangeHappensAtFrameEndAndKeepsOnlySurvivors) {
    Runtime rt;
    RegisterScenes(rt);
    ASSERT_TRUE(rt.LoadSceneNow("Gameplay"));
    ASSERT_NE(Singleton::instance, nullptr);
    // A Ref turns false once its object is destroyed, so these two can be tested after the scene
    // change, when a raw pointer to the shop would dangle.
    Ref<GameObject> shop = GameObject::Find("Shop");
    Ref<Singleton> manager = Singleton::instance;

    SceneManager::LoadScene("menu");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay") << "the load waits for the end of the frame";
    EXPECT_TRUE(shop);
    rt.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(shop);
    EXPECT_TRUE(manager) << "marked to survive scene changes";
    EXPECT_NE(GameObject::Find("MenuCanvas"), nullptr);

    // Coming back builds a second manager, which gives way to the surviving one.
    SceneManager::LoadScene(3);
    // The scene is built at the end of the first frame; the second leaves time for the destruction
    // that the duplicate manager requests in its Awake.
    rt.Step(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    EXPECT_EQ(rt.FindObjectsOfType<Singleton>().size(), 1u);
    EXPECT_EQ(Singleton::instance, manager.get());
}

TEST(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    Runtime rt;
    RegisterScenes(rt);
    LogCapture log;
    // Gives the failed load an active scene to leave in place.
    rt.LoadSceneNow("menu");
    SceneManager::LoadScene("Nowhere");
    rt.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "menu");
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
}

TEST(SceneTest, BothSpellingsLoadTheOneScene) {
    Runtime rt;
    RegisterScenes(rt);
    rt.LoadSceneNow("GamePlay");
    // The active scene reports its registered name, not the alias it was loaded by.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
}

TEST(SceneTest, SameSceneObjectHasTheSameIdInEveryRunAndAfterAReload) {
    std::vector<int> first, second, reloaded;
    {
        // The block ends this runtime before the next one is built, so the two runs do not
        // overlap.
        Runtime rt;
        RegisterScenes(rt);
        rt.LoadSceneNow("Gameplay");
        first = SectionIds(rt);
        // Going through the menu destroys the first set of sections, so the reload has to build
        // new objects that receive the same ids.
        rt.LoadScene("menu");
        rt.Step();
        rt.LoadScene("Gameplay");
        rt.Step();
        reloaded = SectionIds(rt);
    }
    {
        Runtime rt;
        RegisterScenes(rt);
        rt.CreateObject("Unrelated");  // objects made elsewhere do not shift scene ids
        rt.LoadSceneNow("Gameplay");
        second = SectionIds(rt);
    }
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, reloaded);
    // Sorting puts equal ids side by side for adjacent_find. It must follow the comparisons above,
    // which depend on the original order.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(std::adjacent_find(first.begin(), first.end()), first.end()) << "ids are unique";
}

TEST(SceneTest, InstantiatedObjectsGetIdsInCreationOrder) {
    // Each run has a fresh runtime and records root, child, root, child for three copies, so a[0]
    // and a[2] are the roots of the first two.
    auto run = [] {
        Runtime rt;
        RegisterScenes(rt);
        rt.LoadSceneNow("Gameplay");
        Prefab unit{"Fridge", [](GameObject& root) { GameObject::Create("Section", &root.transform()); }};
        std::vector<int> ids;
        for (int i = 0; i < 3; ++i) {
            GameObject* copy = rt.Instantiate(unit);
            ids.push_back(copy->GetInstanceID());
            ids.push_back(copy->transform().GetChild(0)->gameObject().GetInstanceID());
        }
        return ids;
    };
    const auto a = run();
    EXPECT_EQ(a, run());
    EXPECT_NE(a[0], a[2]);
}

TEST(SceneTest, PrefabsAreFoundByName) {
    Runtime rt;
    // The builder tags the root it is given, so finding the tag on the copy proves that
    // Instantiate ran it. The copy's name is the prefab's with "(Clone)" added.
    RegisterPrefab("MainThreadDispatcher", [](GameObject& root) { root.tag = "Dispatcher"; });
    auto prefab = Resources::Load<const Prefab>("MainThreadDispatcher");
    ASSERT_NE(prefab, nullptr);
    GameObject* copy = rt.Instantiate(*prefab);
    EXPECT_EQ(copy->name, "MainThreadDispatcher(Clone)");
    EXPECT_EQ(GameObject::FindWithTag("Dispatcher"), copy);
    // An unknown name gives null, so callers must check before instantiating.
    EXPECT_EQ(Resources::Load<const Prefab>("Nothing"), nullptr);
}

// A class with a subclass, so finding it needs more than the exact class.
class Shelf : public Behaviour {};
class Fridge final : public Shelf {};
class Counter final : public Behaviour {};

TEST(SceneTest, ComponentsAreFoundInOrderByClassThroughAddsAndRemovals) {
    Runtime rt;
    GameObject* go = rt.CreateObject("unit");
    EXPECT_EQ(go->GetComponent<Transform>(), &go->transform());
    EXPECT_EQ(go->GetComponent<Shelf>(), nullptr);  // a remembered miss...
    Fridge* fridge = go->AddComponent<Fridge>();
    EXPECT_EQ(go->GetComponent<Shelf>(), fridge);  // ...is forgotten when a component comes
    // Added after the Fridge on purpose: an exact match that comes later must not win over a
    // subclass that comes first.
    Shelf* shelf = go->AddComponent<Shelf>();
    Counter* counter = go->AddComponent<Counter>();
    EXPECT_EQ(go->GetComponent<Shelf>(), fridge) << "the first in order, subclass or not";
    EXPECT_EQ(go->GetComponent<Fridge>(), fridge);
    EXPECT_EQ(go->GetComponent<Counter>(), counter);
    EXPECT_EQ(go->GetComponent<Behaviour>(), fridge);
    EXPECT_EQ(go->GetComponents<Shelf>(), (std::vector<Shelf*>{fridge, shelf}));

    rt.Destroy(fridge);
    // The step lets the requested destruction take effect before the lookups are repeated.
    rt.Step();
    EXPECT_EQ(go->GetComponent<Fridge>(), nullptr);
    EXPECT_EQ(go->GetComponent<Shelf>(), shelf);  // the remembered answer went with it
    EXPECT_EQ(go->GetComponent<Behaviour>(), shelf);
    rt.Destroy(shelf);
    rt.Step();
    EXPECT_EQ(go->GetComponent<Shelf>(), nullptr);
    // With both shelves gone, the base class lookup moves on to the Counter, the last of the three
    // added.
    EXPECT_EQ(go->GetComponent<Behaviour>(), counter);
    // A lookup through the transform searches the components of the object it belongs to.
    EXPECT_EQ(go->transform().GetComponent<Counter>(), counter);
}

}  // namespace
