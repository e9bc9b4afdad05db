// Looking around by dragging a finger: the body turns left and right, the camera tilts
// up and down. Fingers that begin on the HUD never steer.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"

// Settings and running rotation sit in public fields, so other code can change them without going
// through the setters.
class CameraLook : public engine::Behaviour {
public:
    // Each mode has an explicit number, so reordering the names does not change what a stored
    // integer such as 1 (LastTouch) means.
    enum class TouchDetectMode { FirstTouch = 0, LastTouch = 1, All = 2 };

    float m_BottomClamp = 90;
    float m_TopClamp = 90;
    bool m_InvertX = false, m_InvertY = false;
    int m_TouchLimit = 10;
    glm::vec2 m_Sensitivity{1, 1};
    TouchDetectMode m_TouchDetectMode = TouchDetectMode::FirstTouch;
    float invertX = 1, invertY = 1;
    float m_HorizontalRot = 0;
    float m_VerticalRot = 0;
    // Empty until assigned; calling an empty std::function throws, so it needs a value or a test
    // before the call.
    std::function<bool(const engine::Touch&)> m_IsTouchAvailable;
    std::vector<std::string> m_AvailableTouchesId;
    engine::Ref<engine::Transform> m_CameraTransform;
    glm::vec2 delta{0};
    bool isfirstRotateTutorial = false;

    CameraLook();
    float Sensitivity_X() const { return m_Sensitivity.x; }
    float Sensitivity_Y() const { return m_Sensitivity.y; }
    // Stores the value as given, with no range check, so zero or a negative number reaches
    // m_Sensitivity unchanged.
    void SetSensitivity_X(float v) { m_Sensitivity.x = v; }
    void SetSensitivity_Y(float v) { m_Sensitivity.y = v; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    void OnChangeSettings();
    void SetMode(int value);
    void looktutorial() { isfirstRotateTutorial = true; }
    void NewMethod();
};
