/*
 * A fire press away from the UI clones the ball prefab at the launcher's pose and gives it a
 * velocity along the main camera's view, while the mouse axes turn the launcher and tilt its first
 * child.
 */
#include "progression/BallLauncher.h"

#include "engine/Colliders.h"
#include "engine/Input.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"

using namespace engine;

void BallLauncher::Update() {
    // A press on a HUD button is the button's, not a throw.
    if (Input::GetButtonDown("Fire1") && !Input::IsPointerOverUI()) Throw();
}

GameObject* BallLauncher::Throw() {
    if (!ballPreFab) return nullptr;
    GameObject* ball = Instantiate(*ballPreFab, transform().position(), transform().rotation());
    // With no main camera the throw follows the launcher's own forward, which does not include the
    // tilt given to the child.
    const Camera* eye = Camera::main();
    const Vector3 forward = eye ? eye->transform().forward() : transform().forward();
    if (auto* body = ball->GetComponent<Rigidbody>()) body->SetVelocity(forward * ballSpeed);
    Destroy(ball, ballLifetime);
    return ball;
}

void CameraRotation::Update() {
    transform().Rotate({0.f, kDegreesPerUnit * Input::GetAxis("Mouse X"), 0.f});
    if (transform().childCount() == 0) return;
    Transform& eye = *transform().GetChild(0);
    eye.Rotate({-kDegreesPerUnit * Input::GetAxis("Mouse Y"), 0.f, 0.f});
}

void BallBounceSound::OnCollisionEnter(const Collision&) {
    if (auto* source = GetComponent<AudioSource>()) source->Play();
}
