/*
 * Builds the playable shop from code and connects its parts by pointer. BuildGameplay raises the
 * shell from the shop layout, adds the GameManager, then makes the fixtures, the player and the
 * pooled customers, storing the links in the manager and in the player's PlayerInteract. The order
 * carries meaning: the HUD comes after the desk, computer and player it works with, and the wiring
 * that needs a UIManager comes after the HUD. The small helpers at the top turn layout entries
 * into objects, and WireControls joins the HUD's buttons to the player's hands.
 */
#include "scenes/GameplayScene.h"

#include <string>

#include "content/Boxes.h"
#include "content/Customers.h"
#include "content/Guide.h"
#include "content/Catalog.h"
#include "content/ShopLayout.h"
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
#include "scenes/HeldBoxHands.h"
#include "scenes/HudKeys.h"
#include "scenes/HudReticle.h"
#include "scenes/PlayProps.h"
#include "scenes/SettingsPanel.h"
#include "scenes/QueuePlaces.h"
#include "scenes/ShopExpansions.h"
#include "scenes/ShelfUnitTemplates.h"
#include "scenes/ShopArt.h"
#include "scenes/ShopProps.h"
#include "content/Tags.h"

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

// Solid goes through SolidBox, while Look below only makes a Shape. An object built with Look that
// must be hit gets its collider from a separate AddBoxCollider call, as the bin does.
GameObject* Solid(const content::Solid& s, Transform* parent, const Color& color, const std::string& tag = std::string(engine::kUntaggedTag)) {
    return SolidBox(s.name, parent, s.at, s.size, color, tag);
}
GameObject* Look(const content::Solid& s, Transform* parent, const Color& color, MeshKind mesh = MeshKind::Box) {
    return Shape(s.name, parent, mesh, s.at, s.size, color);
}
GameObject* Place(const content::Placed& p, Transform* parent) { return Marker(p.name, parent, p.at, p.yaw); }

void BuildShell(Transform* root, const content::ShopLayout& shop) {
    Solid(shop.street, root, kStreet);
    Look(shop.pavement, root, kPavement);
    // Half-metre tiles: a repeat holds four by four, along z (u) and x (v) on the top face.
    art::Dress(*Solid(shop.floor, root, kFloor, std::string(content::kTagShopArea)), art::FloorTiles(),
               {shop.floor.size.z / 2.f, shop.floor.size.x / 2.f}, 0.45f);
    for (const content::Solid& wall : shop.sideWalls) art::Dress(*Solid(wall, root, kWall, std::string(content::kTagWall)), art::WallPaint(true));
    for (const content::Solid& wall : shop.endWalls) art::Dress(*Solid(wall, root, kWall, std::string(content::kTagWall)), art::WallPaint(false));
    Look(shop.lintel, root, kWall);
    Look(shop.sign, root, {0.85f, 0.2f, 0.2f, 1});
    // The ceiling casts no shadow: the sun stands in for the shop's lighting.
    auto* ceiling = Look(shop.ceiling, root, {0.96f, 0.96f, 0.95f, 1})->GetComponent<engine::MeshRenderer>();
    ceiling->castShadows = false;
    ceiling->material->EnableKeyword("_EMISSION");  // lit from the lamps, not from the sun above
    ceiling->material->emissionColor = {0.45f, 0.45f, 0.44f, 1};
    // Lamps form a level grid counted from firstLamp: column 2, row 1 hangs at firstLamp + (2 *
    // lampStep.x, 0, lampStep.z). The step's y is ignored, and a zero count in either direction
    // builds no lamps.
    for (int i = 0; i < shop.lampColumns; ++i) {
        for (int j = 0; j < shop.lampRows; ++j) {
            const Vector3 at = shop.firstLamp + Vector3(shop.lampStep.x * static_cast<float>(i), 0,
                                                        shop.lampStep.z * static_cast<float>(j));
            auto* lamp = Shape("Lamp", root, MeshKind::Box, at, shop.lampSize, {1, 1, 0.95f, 1})
                             ->GetComponent<engine::MeshRenderer>();
            lamp->castShadows = false;
            // Only the material glows, as no Light component is added here. At 0.9 against the
            // ceiling's 0.45 the lamp still stands out from it.
            lamp->material->EnableKeyword("_EMISSION");
            lamp->material->emissionColor = {0.9f, 0.9f, 0.85f, 1};
        }
    }
}

// The HUD's context buttons act through the player's hands.
void WireControls(UIManager& ui, PlayerInteract& hands) {
    // The listeners hold a Ref and test it at each click, so a button that outlives the player's
    // hands does nothing.
    Ref<PlayerInteract> h = &hands;
    // A button the HUD did not build, or an object without a Button component, is skipped
    // silently, so a HUD with fewer buttons still works.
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
    const content::ShopLayout& shop = content::Shop();
    // Parent of the building and its fixtures. The player and the guide's box are made without it,
    // so they stand free of the shop's transform.
    GameObject* world = rt.CreateObject(content::kShopRootName);
    Transform* root = &world->transform();
    BuildShell(root, shop);
    art::DressBuilding(*root);

    GameObject* sun = Marker("Sun", root, shop.sun);
    sun->transform().SetEulerAngles(shop.sunEuler);
    sun->AddComponent<engine::Light>()->intensity = 1.1f;

    // The manager comes first: the shelves and the desk find it when they start. The
    // shelf spawner comes before it: the manager re-creates the bought units as it wakes.
    ShelfSpawner* spawner = AddShelfSpawner(rt);
    GameObject* managerObj = rt.CreateObject("GameManager");
    // The fields below are filled after the component is added, so code that runs during
    // AddComponent cannot rely on them.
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
    // The render settings and the manager share this one material, so a new "_Tex" set through
    // gm->skyMaterial shows in the sky without assigning the skybox again.
    rt.renderSettings().skybox = gm->skyMaterial;
    rt.CreateObject("ShopLevel")->AddComponent<ShopLevelManager>();

    // Shelves.
    for (const content::StartingUnit& u : shop.units)
        gm->shelfes.emplace_back(BuildShelfUnit(u.place.name, root, u.place.at, u.place.yaw, u.fridge));

    // Cash desk.
    const content::CashDeskLayout& d = shop.desk;
    // The counter is the parent of the till, card, terminal, counter places and cashier poses, so
    // their layout positions are relative to it. The queue places and the player's place at the
    // desk hang from the root instead.
    GameObject* desk = Solid(d.counter, root, kWood);
    auto* deskIo = desk->AddComponent<InteractableObjects>();
    deskIo->type = enums::Type::desk;
    // Places run in a straight line from the first: place 3 is firstCounterPlace plus three steps.
    // List order is place order.
    for (int i = 0; i < d.counterPlaces; ++i)
        deskIo->productsPlaceHolderDesk.emplace_back(
            &Marker("CounterPlace" + std::to_string(i), &desk->transform(),
                    d.firstCounterPlace + d.counterPlaceStep * static_cast<float>(i))->transform());
    // Asks for places by the same pool size that sets the number of customers built below. Change
    // the pool through CustomerPoolSize so that the two stay in step.
    const std::vector<Vector3> queue = QueuePlaces(content::CustomerPoolSize());
    for (std::size_t i = 0; i < queue.size(); ++i)
        deskIo->customerPlaceHolderDesk.emplace_back(&Marker("QueuePlace" + std::to_string(i), root, queue[i])->transform());
    deskIo->checkOutPose = &Marker("CheckOutPose", &desk->transform(), d.checkOutPose)->transform();
    GameObject* camPose = Marker("CamPoseCashier", &desk->transform(), d.camPose);
    camPose->transform().SetLocalEulerAngles(d.camPoseEuler);
    deskIo->camPoseCashier = &camPose->transform();
    Look(d.till, &desk->transform(), kDark);
    GameObject* card = Look(d.card, &desk->transform(), {0.2f, 0.4f, 0.85f, 1});
    deskIo->cardOnCashier = card;
    GameObject* terminal = Look(d.terminal, &desk->transform(), kDark);
    // The terminal starts hidden. It and the card above are shared: the desk holds them, and so
    // does the CreditCard of every pooled customer.
    terminal->SetActive(false);
    deskIo->CanvasEmptyCalculator = terminal;
    gm->cashierInteractableScript = deskIo;
    art::DressCashDesk(desk->transform());
    GameObject* playerAtDesk = Place(d.playerPlace, root);

    // Store board, just inside the entrance.
    GameObject* board = Place(shop.storeBoard, root);
    Shape("Post", &board->transform(), MeshKind::Box, {0, 0, 0}, {0.08f, 1.2f, 0.08f}, kDark);
    // The two faces stand back to back, 0.03 to either side of the board's middle. The last
    // argument, 1 or -1, matches the side of z each face is on, with CLOSED at the lower z.
    art::AddBoardWords(Shape(kBoardOpenFace, &board->transform(), MeshKind::Box, {0, 1.2f, 0.03f}, {0.8f, 0.5f, 0.02f},
                             {0.2f, 0.7f, 0.3f, 1})->transform(), 0.5f, "OPEN", 1.f);
    art::AddBoardWords(Shape(kBoardClosedFace, &board->transform(), MeshKind::Box, {0, 1.2f, -0.03f}, {0.8f, 0.5f, 0.02f},
                             {0.8f, 0.2f, 0.2f, 1})->transform(), 0.5f, "CLOSED", -1.f);
    // One collider on the board object itself covers the post and both faces, so the guide's gate
    // below can switch the board as a whole.
    AddBoxCollider(*board, {0.8f, 1.7f, 0.1f});
    auto* boardIo = board->AddComponent<InteractableObjects>();
    boardIo->type = enums::Type::board;

    // Main door the board drives, and the automatic staff door at the back.
    GameObject* mainDoor = Place(shop.mainDoor, root);
    mainDoor->AddComponent<Door>();
    boardIo->animatorDoor = mainDoor->AddComponent<engine::Animator>();
    AddSlidingDoor(*mainDoor, kGlass);
    GameObject* staffDoor = Look(shop.staffDoor, root, kWood);
    GameObject* doorZone = Marker(shop.staffDoorTrigger.name, root, shop.staffDoorTrigger.at);
    AddBoxCollider(*doorZone, shop.staffDoorTrigger.size, true);
    auto* doorTrigger = doorZone->AddComponent<DoorTrigger>();
    doorTrigger->door = &staffDoor->transform();
    // Reads the closed scale from the trigger rather than repeating it, so the door starts shut
    // and follows any change to that value.
    staffDoor->transform().SetLocalScale(doorTrigger->closedScale);
    // The storage room's door beside the computer, which the player opens and closes once
    // the room is bought.
    const content::HingedDoorLayout& storageDoor = shop.storageDoor;
    // The hands' ray mask holds only the interactable layer, so the door has to be on it to be
    // found. The board, desk and computer join it in the gating loop below.
    AddHingedDoor(storageDoor.hinge.name, root, storageDoor.hinge.at, storageDoor.hinge.yaw, storageDoor.width, kWood)
        ->layer = content::InteractableLayer();

    // Computer, bin, delivery point, street points.
    Solid(shop.computerDesk, root, kWood);
    GameObject* pc = Solid(shop.computer, root, kDark);
    art::DressComputer(pc->transform(), shop.computer.size.x, shop.computer.size.y);
    // BuildGameplayHud receives this component, and its PanelShop is read only after that call,
    // when the shop expansions are built.
    auto* pcIo = pc->AddComponent<InteractableObjects>();
    pcIo->type = enums::Type::pc;
    GameObject* bin = Look(shop.trashBin, root, {0.25f, 0.5f, 0.3f, 1}, MeshKind::Cylinder);
    art::DressBin(bin->transform(), shop.trashBin.size.x, shop.trashBin.size.y);
    AddBoxCollider(*bin, shop.trashBin.size);
    bin->AddComponent<TrashBin>();
    gm->generateProcutPose = &Place(shop.deliveryPoint, root)->transform();
    gm->boxPrefab = content::ProductBoxPrefab();
    // The first-day guide's box waits inside the door, already filled.
    GameObject* tutorialBox = Marker(content::kTutorialBoxName, nullptr, shop.tutorialBox.at, shop.tutorialBox.yaw);
    // Must run before the next line, which uses the InteractableObjects component that this call
    // puts on the box. The product name there must exist in gm->productList, already set above.
    content::BuildProductBox(*tutorialBox);
    tutorialBox->GetComponent<InteractableObjects>()->_mainProduct = gm->productList->GetProductPrefab("Chips");
    for (const content::Placed& spawn : shop.spawnPoints) gm->customerSpawnPose.emplace_back(&Place(spawn, root)->transform());
    gm->killNPC = &Place(shop.exitPoint, root)->transform();
    GameObject* killZone = Marker(shop.killZone.name, root, shop.killZone.at);
    AddBoxCollider(*killZone, shop.killZone.size, true);
    killZone->AddComponent<KillNPC>();

    // The player: body with the walking controller and the look, camera, hands.
    GameObject* player = Place(shop.player, nullptr);
    player->tag = content::kTagPlayer;
    // The controller brings its own trigger capsule and kinematic body.
    gm->fps = player->AddComponent<engine::FirstPersonController>();
    auto* look = player->AddComponent<CameraLook>();
    look->m_Sensitivity = {9, 9};  // degrees per pixel-second: a swipe across the screen is a good turn
    // Eye height is 1.6 above the player's origin, and the camera sits 0.37 ahead of the holder,
    // so turning the holder also swings the camera. The carried box's place hangs from the camera
    // and follows the view: looking level, it is at 1.6 - 0.5 = 1.1 up and 0.37 + 0.75 = 1.12
    // ahead of the player.
    GameObject* holder = Marker("CameraHolder", &player->transform(), {0, 1.6f, 0});
    GameObject* cam = Marker(content::kMainCameraName, &holder->transform(), {0, 0, 0.37f});
    cam->tag = engine::kMainCameraTag;
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    GameObject* boxPlace = Marker("BoxPlaceHolder", &cam->transform(), {0, -0.5f, 0.75f});
    auto* hands = player->AddComponent<PlayerInteract>();
    // The ray takes a bit mask, not a layer number: layer 6, for example, would become 64. Objects
    // on other layers are not targets.
    hands->targetLayer = 1 << content::InteractableLayer();
    hands->throwForce = content::kThrowForce;
    hands->rayDistance = content::kReach;
    hands->cam = camera;
    hands->camHolder = &holder->transform();
    hands->placeHolder = &boxPlace->transform();
    BuildHeldBoxHands(*boxPlace, *hands);
    hands->player = player;
    hands->playerPositionCashCounter = &playerAtDesk->transform();
    // Made before the HUD because BuildLookHint searches for this component and for CameraLook,
    // and leaves the prompt unconnected when they are absent.
    rt.CreateObject("Tutorial")->AddComponent<TutorialManager>();

    // What the guide unlocks step by step starts out of reach for a new player.
    for (GameObject* gated : {board, desk, pc}) {
        gated->layer = content::InteractableLayer();
        // The layer is already right, so enabling the colliders again is enough to bring the
        // object within reach of the ray.
        SetCollidersEnabled(*gated, false);
    }
    hands->shopOpenCanvas = board;
    hands->cashCounters = desk;
    hands->pcProducts = pc;
    // Unlike the three gated objects, the box keeps its colliders on: it is where the guide
    // begins.
    tutorialBox->layer = content::InteractableLayer();
    hands->binLocation = &bin->transform();
    // Needs at least one shelf in the manager's list by now. The shelf arrow and the price arrow
    // below point at this same unit.
    hands->shelfLocation = &gm->shelfes[0]->transform();
    hands->openShopLocation = &board->transform();
    hands->cashCounterLocation = &desk->transform();
    hands->boxArrow = GuideMarker("BoxArrow", &tutorialBox->transform(), {0, 1.0f, 0});
    // The one arrow switched on here. Each arrow is a child of what it points at, so this one
    // travels with the box.
    hands->boxArrow->SetActive(true);
    hands->arrowShelf = GuideMarker("ArrowShelf", &gm->shelfes[0]->transform(), {0, 2.3f, 0.3f});
    hands->arrowBin = GuideMarker("ArrowBin", &bin->transform(), {0, 1.3f, 0});
    hands->arrowShelfPrice = GuideMarker("ArrowShelfPrice", &gm->shelfes[0]->transform(), {0, 0.9f, 0.8f});
    hands->arrowOpenShop = GuideMarker("ArrowOpenShop", &board->transform(), {0, 2.1f, 0});
    hands->arrowCashCounter = GuideMarker("ArrowCashCounter", &desk->transform(), {0, 1.8f, 0});
    hands->arrowBuyingPc = GuideMarker("ArrowBuyingPc", &pc->transform(), {0, 1.0f, 0});
    hands->arrowStockalso = GuideMarker("ArrowStockAlso", gm->generateProcutPose.get(), {0, 1.5f, 0});
    auto* voice = player->AddComponent<engine::AudioSource>();
    // Keeps the voice silent until a guide clip is played on purpose.
    voice->playOnAwake = false;
    hands->objectiveAudioSc = voice;
    hands->objectiveAudioClips = MakeGuideClips(kGuideClipPrefix, kGuideClipCount);

    // Customers wait in the pool, inactive.
    for (int i = 0; i < content::CustomerPoolSize(); ++i) {
        // Names count from 1 but the index passed on counts from 0, so "Customer1" is built with
        // index 0.
        GameObject* c = BuildCustomer(rt, "Customer" + std::to_string(i + 1), i);
        // The true argument includes inactive objects, without which the cards of a waiting
        // customer would be missed.
        for (CreditCard* cc : c->GetComponentsInChildren<CreditCard>(true)) {
            cc->cardOnCashier = card;
            cc->CanvasEmptyCalculator = terminal;
        }
        gm->customersObjectPooling.emplace_back(c);
    }

    BuildGameplayHud(rt, *gm, *pcIo);
    // The instance may not be set yet, for example when the UIManager sits on an inactive object,
    // so the fallback search includes inactive ones.
    UIManager* ui = UIManager::instance ? UIManager::instance : rt.FindObjectOfType<UIManager>(true);
    if (ui) {
        ui->shopOpenCanvas = board;
        ui->cashCounters = desk;
        ui->pcProducts = pc;
        ui->cameraLook = look;
        BuildHudSettings(*ui, look);
        // The prompt and tick are found by name, so the names must match those BuildGuideLines
        // uses. It leaves the tick active, and the tick is hidden here only after it has been
        // found.
        hands->textfield = rt.Find(content::guide::kPromptObject)->GetComponent<engine::Text>();
        hands->tick = rt.Find(content::guide::kTickObject);
        hands->tick->SetActive(false);
        hands->LeaveCashCounterBtn = ui->_leaveButton;
        // Comes after the HUD has filled in the UIManager's button fields, since a field that is
        // still empty gets no listener.
        WireControls(*ui, *hands);
        AddHudKeys(*ui);
        BuildReticle(ui->transform(), *hands);
        BuildPlayProps(rt, *ui, *gm);
        BuildCashierHire(rt, *ui);
    }
    // Runs even without a UIManager, so both ui and the panel may be null here.
    BuildShopExpansions(rt, root, ui, pcIo->PanelShop.get());
    // The spawner was added first but is connected only now, because the camera and the HUD canvas
    // did not exist then. Without an object named "HUD" it stays unconnected.
    if (GameObject* canvas = rt.Find("HUD")) WireShelfSpawner(*spawner, cam->transform(), canvas->transform());
    BuildGameplayDay(rt, *gm);
    AddAimHighlights(rt);
}

}  // namespace scenes
