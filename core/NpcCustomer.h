// A customer: walks to a shelf unit, takes up to three products from its sections one
// every two seconds, queues at the cash desk, pays and walks out to be pooled again.
#pragma once

#include <memory>
#include <vector>

#include "core/Enums.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
}
class InteractableObjects;

class NpcCustomer : public engine::Behaviour {
public:
    // How close, on the ground, counts as standing on a point: the navigation agent's own
    // arrival distance, so a customer counts as there once its agent has settled on it.
    static constexpr float kArrivalTolerance = 0.05f;
    // Several customers may be sent to a shelf unit's one stand point. While another
    // customer stands on it or waits this near it, one that has come this close and can
    // get no closer (its agent settled, or getting on at under kStallSpeed for
    // kStallSeconds) counts as arrived too: two that reach it together do not circle it.
    // Queue places are one customer's each and are always reached.
    static constexpr float kCrowdedArrivalRadius = 1.0f;
    static constexpr float kStallSeconds = 1.0f;
    static constexpr float kStallSpeed = 0.25f;  // metres a second, a sixth of walking pace

    std::vector<engine::Ref<engine::GameObject>> boughtProducts;
    float _money = 0;  // 10 while the customer still has to pay
    engine::Ref<engine::Animator> anim;
    engine::Vector3 target{0};
    engine::Ref<InteractableObjects> targetShelf;
    std::vector<engine::Ref<engine::GameObject>> methodPayemet;  // cash and card props
    enums::AnimState animState = enums::AnimState::Walk;
    int ShelfIndex = 0;
    int SectionIndex = 0;
    bool isMoving = false;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    enums::CustomerState customerState = enums::CustomerState::Shoping;
    float delayTime = 2;
    float timer = 0;
    float numberProductToBuy = 1;
    // Game seconds a visit may take, waiting in the desk's queue aside, before the customer
    // gives up and leaves (and as long again to get out); 0: no limit.
    float visitTimeLimit = 0;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClip;  // 0: payment shown, 1: accepted
    static NpcCustomer* instance;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ResetDistination();
    void GetProduct();
    void GoNextSection();
    void GoNextShelf();
    void GotoShelf();
    engine::Routine GotoCashier();
    void Leave();
    bool IsArrived() const;
    void Pay();
    void UnPay();
    void PlayAudioOnce();
    void DelayedLeave();

private:
    void ApplyAnimState();
    void SetWalking(bool walking);
    bool At(const engine::Vector3& p) const;
    void WatchCrowdedArrival();
    bool AnotherClaimsTarget() const;
    bool WaitingOnThePlayer() const;
    bool OutstayedVisit();

    engine::Ref<engine::NavMeshObstacle> obstacle_;
    bool crowdedArrival_ = false;  // arrived as near to `crowdedTarget_` as the crowd allows
    engine::Vector3 crowdedTarget_{0};
    float stalledFor_ = 0;
    engine::Vector3 lastAt_{0};  // where WatchCrowdedArrival last saw the customer
    float visitSeconds_ = 0;  // towards visitTimeLimit; from the start of the visit, then from Leave()
};
