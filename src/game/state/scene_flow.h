#pragma once
// The start-up scene controller, the cargo loader, the self-hiding panel and the
// keep-alive marker: the small controllers that move the game between scenes.
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"

// Start-up controller of build index 0: waits, asks for an app-open ad, opens the menu.
class ArenaLoadingGame : public sc::Component {
public:
    void Start() override;
    sc::Sequence LoadGame();
};

// Cargo loader: waits, then opens the cargo menu "ui".
class lodrer : public sc::Component {
public:
    void Start() override;
    sc::Sequence LoadingScene();
};

// A panel that hides itself `time` seconds of real time after each time it is shown.
class OffLoading : public sc::Component {
public:
    float time = 0;
    void OnEnable() override;
    // Shows the panel (a button target; the wait starts from OnEnable).
    void Show();
    sc::Sequence OffPannel();
};

// Marks its object to survive scene loads.
class DontDes : public sc::Component {
public:
    void Awake() override;
};

// A generic "load this scene" button target, for links that are not a controller's own handler.
class SceneLink : public sc::Component {
public:
    std::string sceneName;
    int buildIndex = -1;
    void LoadLinked();
};

void registerSceneFlowTypes(sc::TypeRegistry& r);
