// The cashier candidates of the shop: they walk to their places at the entrance on the
// first frame and keep turning to face the player; pointing at one from close by shows
// its hire button under the finger; hiring sends that one to the counter and removes
// the others a second later. One hire per shop, saved, so the hired cashier is back
// behind the counter when the game starts again.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

class ShopCharacterManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> characters;          // the candidates
    std::vector<engine::Ref<engine::Transform>> shopEntrancePoints;   // candidate i walks to point i
    engine::Ref<engine::Transform> counterPosition;                   // where the hired one goes
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::GameObject> hiredCharacter;
    float interactionRange = 3;
    std::vector<engine::Ref<engine::GameObject>> HireButtons;         // one per candidate tag below

    static inline const std::array<const char*, 3> kCandidateTags{"CashierToHire", "CashierToHire1", "CashierToHire2"};
    static inline const std::string kWalkingParameter = "IsWalking";
    static inline const std::string kTooFewEntrancePoints = "Not enough shop entrance points for all characters!";

    void Start() override;
    void Update() override;

    void OnClickHireCashier(int index);
    void HireCharacter(engine::GameObject* candidate);

    // True once the hired cashier stands at the counter (walked there, or restored).
    bool hiredAtCounter() const { return hiredAtCounter_; }

private:
    engine::Routine Arrive(engine::Ref<engine::GameObject> candidate);
    engine::Routine WalkToCounter(engine::Ref<engine::GameObject> candidate);
    bool RestoreHire();
    void ShowHireButtonUnderPointer();
    int IndexOf(const engine::GameObject* candidate) const;

    bool hiredAtCounter_ = false;
};
