/*
 * Turns the view from finger drags and a captured mouse. Update adds movement to delta; LateUpdate
 * spends it as yaw on this object and pitch on the main camera, then zeroes it.
 * m_AvailableTouchesId holds the fingers that began off the UI, oldest first, and
 * m_IsTouchAvailable decides which of them steer. OnChangeSettings builds that test and the invert
 * signs, so it must run after a change of mode or inversion. The first touch also schedules a
 * tutorial step.
 */
#include "player/CameraLook.h"

#include <algorithm>

#include "core/SavedKeys.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "player/TutorialManager.h"

// Invoke finds the method by this name, so the string must match the one Update passes.
CameraLook::CameraLook() { RegisterInvoke("NewMethod", &CameraLook::NewMethod); }

void CameraLook::Start() {
    if (engine::Camera* cam = engine::Camera::main()) {
        m_CameraTransform = &cam->transform();
    } else {
        engine::Debug::LogError("Can't find any main camera in scene!\n(Set your camera tag as MainCamera)");
    }
    OnChangeSettings();
    if (engine::SavedState::GetInt(SavedKeys::kFirstTouch) == 1) isfirstRotateTutorial = false;
}

void CameraLook::OnChangeSettings() {
    invertX = m_InvertX ? -1.f : 1.f;
    invertY = m_InvertY ? -1.f : 1.f;
    auto id = [](const engine::Touch& t) { return std::to_string(t.fingerId); };
    switch (m_TouchDetectMode) {
        case TouchDetectMode::FirstTouch:
            // Reads the list at each call, so when the oldest finger lifts the next one takes
            // over.
            m_IsTouchAvailable = [this, id](const engine::Touch& t) {
                return !m_AvailableTouchesId.empty() && m_AvailableTouchesId.front() == id(t);
            };
            break;
        case TouchDetectMode::LastTouch:
            m_IsTouchAvailable = [this, id](const engine::Touch& t) {
                return !m_AvailableTouchesId.empty() && m_AvailableTouchesId.back() == id(t);
            };
            break;
        case TouchDetectMode::All:
            m_IsTouchAvailable = [this, id](const engine::Touch& t) {
                return std::find(m_AvailableTouchesId.begin(), m_AvailableTouchesId.end(), id(t)) !=
                       m_AvailableTouchesId.end();
            };
            break;
    }
}

void CameraLook::SetMode(int value) {
    if (value < 0 || value > 2) return;
    // Reverses the order: 0 selects enumerator value 2 and 2 selects 0.
    m_TouchDetectMode = static_cast<TouchDetectMode>(2 - value);
}

void CameraLook::Update() {
    const engine::InputState& in = gameObject().runtime().input();
    // A captured desktop pointer looks around as a finger on the view would.
    if (in.pointerCaptured()) delta += in.mouseDelta();
    const auto& touches = in.touches();
    if (touches.empty()) return;
    for (const engine::Touch& t : touches) {
        const std::string id = std::to_string(t.fingerId);
        // A finger that begins on the UI never joins the list, even if it slides off later.
        if (t.phase == engine::TouchPhase::Began && !in.IsOverUI(t.position) &&
            static_cast<int>(m_AvailableTouchesId.size()) <= m_TouchLimit)
            m_AvailableTouchesId.push_back(id);
        if (m_AvailableTouchesId.empty()) continue;
        const bool ended = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        // Added before the erase below, so an ending finger's last movement still counts.
        if (m_IsTouchAvailable && m_IsTouchAvailable(t)) delta += t.deltaPosition;
        // An ended finger leaves the list by its own identifier, whichever mode steers.
        if (ended) std::erase(m_AvailableTouchesId, id);
    }
    if (isfirstRotateTutorial) {
        // Saved at once, so the next Start finds 1 and skips the step.
        engine::SavedState::SetInt(SavedKeys::kFirstTouch, 1);
        engine::SavedState::Save();
        Invoke("NewMethod", 2.f);
    }
}

void CameraLook::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    m_HorizontalRot = delta.x * m_Sensitivity.x * dt * invertX;
    // Pitch is kept as a running angle so that it can be clamped: with m_TopClamp at 80, 78 plus 5
    // gives 80.
    m_VerticalRot = std::clamp(m_VerticalRot + delta.y * m_Sensitivity.y * dt * invertY, -m_BottomClamp, m_TopClamp);
    if (m_CameraTransform) m_CameraTransform->SetLocalEulerAngles({m_VerticalRot, 0, 0});
    transform().Rotate({0, m_HorizontalRot, 0});
    delta = glm::vec2(0);
}

void CameraLook::OnDisable() {
    // Nothing steers the view now; a captured desktop pointer is needed as a pointer again.
    gameObject().runtime().input().SetPointerCaptured(false);
}

void CameraLook::NewMethod() {
    if (!isfirstRotateTutorial) return;  // an earlier scheduled call already ran the step
    if (TutorialManager::instance) TutorialManager::instance->StartRotateScreenStep();
    isfirstRotateTutorial = false;
}
