#include "scenes/GameplayScene.h"

#include <string>

#include "content/Boxes.h"
#include "content/Customers.h"
#include "content/Catalog.h"
#include "content/Sky.h"
#include "content/Tunables.h"
#include "core/DoorTrigger.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "core/NpcCustomer.h"
#include "core/Pref.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/FirstPersonController.h"
#include "engine/Navigation.h"
#include "engine/Physics.h"
#include "engine/Runtime.h"
#include "core/Product.h"
#include "content/Sounds.h"
#include "engine/Resources.h"
#include "player/CameraLook.h"
#include "player/InteractableObjects.h"
#include "player/TrashBin.h"
#include "player/GuideClips.h"
#include "player/TutorialManager.h"
#include "player/PlayerInteract.h"
#include "player/PriceTagTap.h"
#include "player/ShelfManager.h"
#include "player/ShelfSpawner.h"
#include "progression/ShopLevelManager.h"
#include "progression/UIManager.h"
#include "scenes/AimHighlight.h"
#include "scenes/Build.h"
#include "scenes/BuildingArt.h"
#include "scenes/CashierHire.h"
#include "scenes/FixtureArt.h"
#include "scenes/GameplayDay.h"
#include "scenes/GameplayHud.h"
#include "scenes/HudKeys.h"
#include "scenes/HudReticle.h"
#include "scenes/PlayProps.h"
#include "scenes/SettingsPanel.h"
#include "scenes/QueuePlaces.h"
#include "scenes/ShopExpansions.h"
#include "scenes/ShelfUnitTemplates.h"
#include "scenes/ShopArt.h"
#include "scenes/ShopProps.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::MeshKind;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

const Color kFloor{0.86f, 0.84f, 0.80f, 1}, kStreet{0.42f, 0.43f, 0.45f, 1}, kPavement{0.66f, 0.65f, 0.63f, 1};
using namespace palette;
const Color kGlass{0.70f, 0.85f, 0.92f, 1};

void BuildShell(Transform* root) {
    SolidBox("Street", root, {0, -0.2f, -7}, {44, 0.2f, 14}, kStreet);
    Shape("Pavement", root, MeshKind::Box, {0, -0.01f, -2.5f}, {44, 0.01f, 5}, kPavement);
    // Half-metre tiles: a repeat holds four by four, along z (u) and x (v) on the top face.
    art::Dress(*SolidBox("ShopFloor", root, {0, -0.2f, 5}, {14, 0.2f, 10}, kFloor, "ShopArea"), art::FloorTiles(),
               {10.f / 2.f, 14.f / 2.f}, 0.45f);
    for (GameObject* wall : {SolidBox("WallWest", root, {-7.1f, 0, 5}, {0.2f, 3, 10.4f}, kWall, "Wall"),
                             SolidBox("WallEast", root, {7.1f, 0, 5}, {0.2f, 3, 10.4f}, kWall, "Wall")})
        art::Dress(*wall, art::WallPaint(true));
    for (GameObject* wall : {SolidBox("WallNorth", root, {0, 0, 10.1f}, {14.4f, 3, 0.2f}, kWall, "Wall"),
                             SolidBox("WallSouthWest", root, {-4, 0, -0.1f}, {6, 3, 0.2f}, kWall, "Wall"),
                             SolidBox("WallSouthEast", root, {4, 0, -0.1f}, {6, 3, 0.2f}, kWall, "Wall")})
        art::Dress(*wall, art::WallPaint(false));
    Shape("Lintel", root, MeshKind::Box, {0, 2.4f, -0.1f}, {2, 0.6f, 0.2f}, kWall);
    Shape("ShopSign", root, MeshKind::Box, {0, 3.05f, -0.25f}, {5, 0.6f, 0.1f}, {0.85f, 0.2f, 0.2f, 1});
    // The ceiling casts no shadow: the sun stands in for the shop's lighting.
    auto* ceiling = Shape("Ceiling", root, MeshKind::Box, {0, 3.0f, 5}, {14.4f, 0.1f, 10.4f}, {0.96f, 0.96f, 0.95f, 1})
                        ->GetComponent<engine::MeshRenderer>();
    ceiling->castShadows = false;
    ceiling->material->EnableKeyword("_EMISSION");  // lit from the lamps, not from the sun above
    ceiling->material->emissionColor = {0.45f, 0.45f, 0.44f, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            auto* lamp = Shape("Lamp", root, MeshKind::Box, {-4.5f + 3.f * static_cast<float>(i), 2.96f, 2 + 3.f * j},
                               {1.2f, 0.04f, 0.3f}, {1, 1, 0.95f, 1})
                             ->GetComponent<engine::MeshRenderer>();
            lamp->castShadows = false;
            lamp->material->EnableKeyword("_EMISSION");
            lamp->material->emissionColor = {0.9f, 0.9f, 0.85f, 1};
        }
    }
}

// The HUD's context buttons act through the player's hands.
void WireControls(UIManager& ui, PlayerInteract& hands) {
    Ref<PlayerInteract> h = &hands;
    auto listen = [](const Ref<GameObject>& obj, std::function<void()> fn) {
        if (auto* b = obj ? obj->GetComponent<engine::Button>() : nullptr) b->AddListener(std::move(fn));
    };
    listen(ui._interractButton, [h] { if (h) h->IntercatWithObject(); });
    listen(ui._throwButton, [h] { if (h) h->ThrowPickedObject(); });
    listen(ui._leaveButton, [h] { if (h) h->UnFocusCam(); });
}

}  // namespace

void BuildGameplay(engine::Runtime& rt) {
    // No menu runs before the shop yet, so its first start seeds the money and energy.
    Prefs::Pref::SeedFirstLaunch();
    const content::Catalog& catalog = content::GetCatalog();
    GameObject* world = rt.CreateObject("Shop");
    Transform* root = &world->transform();
    BuildShell(root);
    art::DressBuilding(*root);

    GameObject* sun = Marker("Sun", root, {0, 10, 0});
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>()->intensity = 1.1f;

    // The manager comes first: the shelves and the desk find it when they start. The
    // shelf spawner comes before it: the manager re-creates the bought units as it wakes.
    ShelfSpawner* spawner = AddShelfSpawner(rt);
    GameObject* managerObj = rt.CreateObject("GameManager");
    auto* gm = managerObj->AddComponent<GameManager>();
    gm->productList = catalog.list;
    gm->product = catalog.templates;
    gm->startingTime = 8;
    const content::SkySet sky = content::MakeSkies();
    gm->day = sky.day;
    gm->sunRise = sky.sunRise;
    gm->sunSet = sky.sunSet;
    gm->night = sky.night;
    gm->skyMaterial = std::make_shared<engine::Material>();
    gm->skyMaterial->SetTexture("_Tex", sky.day);
    rt.renderSettings().skybox = gm->skyMaterial;
    rt.CreateObject("ShopLevel")->AddComponent<ShopLevelManager>();

    // Shelves.
    gm->shelfes.emplace_back(BuildShelfUnit("Shelf1", root, {-5.6f, 0, 5.2f}, 90, false));
    gm->shelfes.emplace_back(BuildShelfUnit("Shelf2", root, {-2.2f, 0, 5.2f}, 90, false));
    gm->shelfes.emplace_back(BuildShelfUnit("Fridge", root, {-1.2f, 0, 9.45f}, 180, true));

    // Cash desk.
    GameObject* desk = SolidBox("CashCounter", root, {5.0f, 0, 2.6f}, {0.8f, 0.95f, 2.4f}, kWood);
    auto* deskIo = desk->AddComponent<InteractableObjects>();
    deskIo->type = enums::Type::desk;
    for (int i = 0; i < 4; ++i)
        deskIo->productsPlaceHolderDesk.emplace_back(
            &Marker("CounterPlace" + std::to_string(i), &desk->transform(), {-0.1f, 0.96f, -0.75f + 0.4f * i})->transform());
    const std::vector<Vector3> queue = QueuePlaces(content::CustomerPoolSize());
    for (std::size_t i = 0; i < queue.size(); ++i)
        deskIo->customerPlaceHolderDesk.emplace_back(&Marker("QueuePlace" + std::to_string(i), root, queue[i])->transform());
    deskIo->checkOutPose = &Marker("CheckOutPose", &desk->transform(), {0.1f, 1.0f, 1.05f})->transform();
    GameObject* camPose = Marker("CamPoseCashier", &desk->transform(), {1.05f, 1.7f, 0});
    camPose->transform().SetLocalEulerAngles({28, -90, 0});
    deskIo->camPoseCashier = &camPose->transform();
    Shape("Register", &desk->transform(), MeshKind::Box, {0.1f, 0.95f, 0.75f}, {0.35f, 0.25f, 0.3f}, kDark);
    GameObject* card = Shape("CardOnCashier", &desk->transform(), MeshKind::Box, {0, 0.96f, 0.3f}, {0.085f, 0.005f, 0.054f},
                             {0.2f, 0.4f, 0.85f, 1});
    deskIo->cardOnCashier = card;
    GameObject* terminal = Shape("CardTerminal", &desk->transform(), MeshKind::Box, {0.15f, 0.96f, 0.45f},
                                 {0.1f, 0.04f, 0.18f}, kDark);
    terminal->SetActive(false);
    deskIo->CanvasEmptyCalculator = terminal;
    gm->cashierInteractableScript = deskIo;
    art::DressCashDesk(desk->transform());
    Marker("PlayerPositionCashCounter", root, {5.9f, 0, 2.6f});

    // Store board, just inside the entrance.
    GameObject* board = Marker("StoreBoard", root, {1.7f, 0, 0.9f});
    Shape("Post", &board->transform(), MeshKind::Box, {0, 0, 0}, {0.08f, 1.2f, 0.08f}, kDark);
    art::AddBoardWords(Shape(kBoardOpenFace, &board->transform(), MeshKind::Box, {0, 1.2f, 0.03f}, {0.8f, 0.5f, 0.02f},
                             {0.2f, 0.7f, 0.3f, 1})->transform(), 0.5f, "OPEN", 1.f);
    art::AddBoardWords(Shape(kBoardClosedFace, &board->transform(), MeshKind::Box, {0, 1.2f, -0.03f}, {0.8f, 0.5f, 0.02f},
                             {0.8f, 0.2f, 0.2f, 1})->transform(), 0.5f, "CLOSED", -1.f);
    AddBoxCollider(*board, {0.8f, 1.7f, 0.1f});
    auto* boardIo = board->AddComponent<InteractableObjects>();
    boardIo->type = enums::Type::board;

    // Main door the board drives, and the automatic staff door at the back.
    GameObject* mainDoor = Marker("MainDoor", root, {0, 0, -0.1f});
    mainDoor->AddComponent<Door>();
    boardIo->animatorDoor = mainDoor->AddComponent<engine::Animator>();
    AddSlidingDoor(*mainDoor, kGlass);
    GameObject* staffDoor = Shape("StaffDoor", root, MeshKind::Box, {5.8f, 0, 9.98f}, {1.0f, 1.0f, 0.06f}, kWood);
    staffDoor->transform().SetLocalScale({1, 1.6648f, 1});
    GameObject* doorZone = Marker("StaffDoorTrigger", root, {5.8f, 0, 9.2f});
    AddBoxCollider(*doorZone, {1.6f, 2.2f, 1.4f}, true);
    doorZone->AddComponent<DoorTrigger>()->door = &staffDoor->transform();
    // The back room's door beside the computer, which the player opens and closes.
    AddHingedDoor("BackRoomDoor", root, {1.65f, 0, 9.95f}, 0, 0.85f, kWood)->layer = content::InteractableLayer();

    // Computer, bin, delivery point, street points.
    SolidBox("ComputerDesk", root, {4.6f, 0, 9.3f}, {1.2f, 0.75f, 0.6f}, kWood);
    GameObject* pc = SolidBox("Computer", root, {4.6f, 0.75f, 9.4f}, {0.55f, 0.4f, 0.08f}, kDark);
    art::DressComputer(pc->transform(), 0.55f, 0.4f);
    auto* pcIo = pc->AddComponent<InteractableObjects>();
    pcIo->type = enums::Type::pc;
    GameObject* bin = Shape("TrashBin", root, MeshKind::Cylinder, {-3.0f, 0, 0.8f}, {0.5f, 0.7f, 0.5f}, {0.25f, 0.5f, 0.3f, 1});
    art::DressBin(bin->transform(), 0.5f, 0.7f);
    AddBoxCollider(*bin, {0.5f, 0.7f, 0.5f});
    bin->AddComponent<TrashBin>();
    gm->generateProcutPose = &Marker("DeliveryPoint", root, {-4.0f, 0, -2.0f})->transform();
    gm->boxPrefab = content::ProductBoxPrefab();
    // The first-day guide's box waits inside the door, already filled.
    GameObject* tutorialBox = Marker(content::kTutorialBoxName, nullptr, {-0.6f, 0.02f, 2.2f}, 20);
    content::BuildProductBox(*tutorialBox);
    tutorialBox->GetComponent<InteractableObjects>()->_mainProduct = gm->productList->GetProductPrefab("Chips");
    gm->customerSpawnPose.emplace_back(&Marker("SpawnPointWest", root, {-16, 0, -3.5f})->transform());
    gm->customerSpawnPose.emplace_back(&Marker("SpawnPointEast", root, {16, 0, -3.5f})->transform());
    gm->killNPC = &Marker("ExitPoint", root, {0, 0, -7.5f})->transform();
    GameObject* killZone = Marker("KillZone", root, {0, 0, -13.2f});
    AddBoxCollider(*killZone, {44, 2, 0.6f}, true);
    killZone->AddComponent<KillNPC>();

    // The player: body with the walking controller and the look, camera, hands.
    GameObject* player = Marker("Player", nullptr, {3.0f, 0, 1.2f}, 0);
    player->tag = "Player";
    // The controller brings its own trigger capsule and kinematic body.
    gm->fps = player->AddComponent<engine::FirstPersonController>();
    auto* look = player->AddComponent<CameraLook>();
    look->m_Sensitivity = {9, 9};  // degrees per pixel-second: a swipe across the screen is a good turn
    GameObject* holder = Marker("CameraHolder", &player->transform(), {0, 1.6f, 0});
    GameObject* cam = Marker("Main Camera", &holder->transform(), {0, 0, 0.37f});
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    GameObject* boxPlace = Marker("BoxPlaceHolder", &cam->transform(), {0, -0.5f, 0.75f});
    auto* hands = player->AddComponent<PlayerInteract>();
    hands->targetLayer = 1 << content::InteractableLayer();
    hands->throwForce = content::kThrowForce;
    hands->rayDistance = content::kReach;
    hands->cam = camera;
    hands->camHolder = &holder->transform();
    hands->placeHolder = &boxPlace->transform();
    hands->player = player;
    hands->playerPositionCashCounter = &rt.Find("PlayerPositionCashCounter")->transform();
    rt.CreateObject("Tutorial")->AddComponent<TutorialManager>();

    // What the guide unlocks step by step starts out of reach for a new player.
    for (GameObject* gated : {board, desk, pc}) {
        gated->layer = content::InteractableLayer();
        SetCollidersEnabled(*gated, false);
    }
    hands->shopOpenCanvas = board;
    hands->cashCounters = desk;
    hands->pcProducts = pc;
    tutorialBox->layer = content::InteractableLayer();
    hands->binLocation = &bin->transform();
    hands->shelfLocation = &gm->shelfes[0]->transform();
    hands->openShopLocation = &board->transform();
    hands->cashCounterLocation = &desk->transform();
    hands->boxArrow = GuideMarker("BoxArrow", &tutorialBox->transform(), {0, 1.0f, 0});
    hands->boxArrow->SetActive(true);
    hands->arrowShelf = GuideMarker("ArrowShelf", &gm->shelfes[0]->transform(), {0, 2.3f, 0.3f});
    hands->arrowBin = GuideMarker("ArrowBin", &bin->transform(), {0, 1.3f, 0});
    hands->arrowShelfPrice = GuideMarker("ArrowShelfPrice", &gm->shelfes[0]->transform(), {0, 0.9f, 0.8f});
    hands->arrowOpenShop = GuideMarker("ArrowOpenShop", &board->transform(), {0, 2.1f, 0});
    hands->arrowCashCounter = GuideMarker("ArrowCashCounter", &desk->transform(), {0, 1.8f, 0});
    hands->arrowBuyingPc = GuideMarker("ArrowBuyingPc", &pc->transform(), {0, 1.0f, 0});
    hands->arrowStockalso = GuideMarker("ArrowStockAlso", gm->generateProcutPose.get(), {0, 1.5f, 0});
    auto* voice = player->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    hands->objectiveAudioSc = voice;
    hands->objectiveAudioClips = MakeGuideClips(kGuideClipPrefix, kGuideClipCount);

    // Customers wait in the pool, inactive.
    for (int i = 0; i < content::CustomerPoolSize(); ++i) {
        GameObject* c = BuildCustomer(rt, "Customer" + std::to_string(i + 1), i);
        for (CreditCard* cc : c->GetComponentsInChildren<CreditCard>(true)) {
            cc->cardOnCashier = card;
            cc->CanvasEmptyCalculator = terminal;
        }
        gm->customersObjectPooling.emplace_back(c);
    }

    BuildGameplayHud(rt, *gm, *pcIo);
    UIManager* ui = UIManager::instance ? UIManager::instance : rt.FindObjectOfType<UIManager>(true);
    if (ui) {
        ui->shopOpenCanvas = board;
        ui->cashCounters = desk;
        ui->pcProducts = pc;
        ui->cameraLook = look;
        BuildHudSettings(*ui, look);
        hands->textfield = rt.Find("GuidePrompt")->GetComponent<engine::Text>();
        hands->tick = rt.Find("GuideTick");
        hands->tick->SetActive(false);
        hands->LeaveCashCounterBtn = ui->_leaveButton;
        WireControls(*ui, *hands);
        AddHudKeys(*ui);
        BuildReticle(ui->transform(), *hands);
        BuildPlayProps(rt, *ui, *gm);
        BuildCashierHire(rt, *ui);
    }
    BuildShopExpansions(rt, root, ui, pcIo->PanelShop.get());
    if (GameObject* canvas = rt.Find("HUD")) WireShelfSpawner(*spawner, cam->transform(), canvas->transform());
    BuildGameplayDay(rt, *gm);
    AddAimHighlights(rt);
}

}  // namespace scenes
