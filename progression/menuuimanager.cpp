#include "progression/menuuimanager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "progression/SceneNames.h"

void menuuimanager::Start() {
    // No push-notification service runs on this platform yet; the identifier is what
    // one would be started with.
    engine::Debug::Log("Push notifications: no service here to start with " + pushIdentifier);
    StartCoroutine(HideLoading());
}

engine::Routine menuuimanager::HideLoading() {
    co_await engine::WaitForSeconds(1.f);
    if (loading) loading->SetActive(false);
    co_await engine::WaitForSeconds(2.5f);
    if (loading) loading->SetActive(false);
}

void menuuimanager::onplayclicked() { engine::SceneManager::LoadScene(SceneNames::kGameplayOtherSpelling); }

void menuuimanager::onrateclicked() { engine::Application::OpenURL(appStoreUrl); }
