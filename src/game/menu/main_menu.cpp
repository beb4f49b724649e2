#include "game/menu/main_menu.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/utf8.h"
#include "game/analytics/firebase_setup.h"
#include "game/analytics/game_events.h"
#include "game/menu/desktop_settings.h"
#include "game/menu/menu_feedback.h"
#include "game/menu/menu_helpers.h"
#include "game/state/saved_range.h"

using namespace sc;
using namespace menu;

// The menu that started last, set in Start. It is registered as a static field with an empty
// handle as its launch value, so a reset of the statics empties it.
Handle<MainMenu> MainMenu::ins;

namespace {

// Logs every single reference field the scene left empty, once per menu start.
void reportMissingReferences(Component& c) {
    // Walks the fields listed in registerMenuTypes, so a reference that is not registered there
    // goes unreported. Lists are passed over, even empty ones. A value that is not an object
    // handle counts as unset. The check only logs, and start-up goes on.
    for (const FieldInfo& f : c.type().fields) {
        if (f.isList || (f.kind != FieldKind::ObjectRef && f.kind != FieldKind::ComponentRef)) continue;
        Value v = f.get(&c, 0);
        auto* h = std::get_if<Handle<Object>>(&v);
        if (!h || !h->get()) Log::warning("MainMenu: the scene sets no " + f.name);
    }
}

}  // namespace

// ---------------------------------------------------------------- start-up

void MainMenu::Start() {
    ins = this;
    // Puts game time back to normal speed, whatever scale was in force before the menu started.
    engine().setTimeScale(1);
    reportMissingReferences(*this);
    // Must come before Set_Player_Name: on a first run this call stores the default name that
    // Set_Player_Name then reads and shows.
    applyStoredSettings();
    refreshLevelButtons();
    Update_CoinText();
    Change_Face(prefs().getInt("FaceMask"));
    Set_Player_Name();
    if (AdmobAdsManager* a = ads()) a->ShowTopAdaptiveBanner();
    game_events::menuStarted();
}

// "First1" tells a first run from later ones. When it is 0, defaults are stored and the profile
// panel opens with a large banner; otherwise the saved volume and drive side are applied. The
// control scheme is restored on both paths.
void MainMenu::applyStoredSettings() {
    PreferenceStore& p = prefs();
    if (p.getInt("First1") != 0) {
        engine().audio().setVolume(p.getFloat("Sound"));
        // Moves the slider without raising its change event, so showing the saved volume is not
        // taken for a new choice by the player.
        if (Slider* s = SoundSlider.get()) s->setValueWithoutNotify(p.getFloat("Sound"));
        setDriveSide(p.getInt("DriveSide"));
    } else {
        p.setInt("First1", 1);
        p.setFloat("Sound", 1.0f);
        if (Slider* s = SoundSlider.get()) s->setValueWithoutNotify(p.getFloat("Sound"));
        Left_Drive();
        p.setString("PlayerName", "Test");
        setActive(Profile_Pannel, true);
        if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
    }
    // Goes through the button handlers, which write the same value back: a stored 1 calls Tilt,
    // which sets the three buttons and stores 1 again.
    setScheme(p.getInt("Control"));
}

// A stored side or scheme outside the known values changes nothing.
void MainMenu::setDriveSide(int side) {
    if (side == 0) Left_Drive();
    else if (side == 1) Right_Drive();
}

void MainMenu::setScheme(int scheme) {
    if (scheme == 0) Steer();
    else if (scheme == 1) Tilt();
    else if (scheme == 2) BothWay();
}

// ---------------------------------------------------------------- settings

void MainMenu::Left_Drive() {
    // The button of the active side is the one that cannot be pressed. The stored 0 for left and 1
    // for right must match the cases in setDriveSide.
    setInteractable(LeftDrive, false);
    setInteractable(RightDrive, true);
    prefs().setInt("DriveSide", 0);
}

void MainMenu::Right_Drive() {
    setInteractable(LeftDrive, true);
    setInteractable(RightDrive, false);
    prefs().setInt("DriveSide", 1);
}

// The three scheme handlers each set all three buttons, because the previous scheme may have been
// either of the others. Their stored numbers, 0 here, 1 for Tilt and 2 for BothWay, are the ones
// setScheme reads back.
void MainMenu::Steer() {
    setInteractable(Ster, false);
    setInteractable(Tillt, true);
    setInteractable(Both, true);
    prefs().setInt("Control", 0);
}

void MainMenu::Tilt() {
    setInteractable(Tillt, false);
    setInteractable(Ster, true);
    setInteractable(Both, true);
    prefs().setInt("Control", 1);
}

void MainMenu::BothWay() {
    setInteractable(Both, false);
    setInteractable(Ster, true);
    setInteractable(Tillt, true);
    prefs().setInt("Control", 2);
}

// On and off are the volumes 1 and 0 under the same "Sound" key the slider uses. Switching off and
// on again therefore gives full volume: an earlier slider value of 0.4 has been overwritten.
void MainMenu::SoundOnSet() {
    setInteractable(SoundOn, false);
    setInteractable(SoundOff, true);
    prefs().setFloat("Sound", 1.0f);
    engine().audio().setVolume(1);
}

void MainMenu::SoundOffSet() {
    setInteractable(SoundOn, true);
    setInteractable(SoundOff, false);
    prefs().setFloat("Sound", 0.0f);
    engine().audio().setVolume(0);
}

// Stores first and reads the value back for the audio engine, so what is heard is what the store
// will return on the next start.
void MainMenu::SoundSet(float Sound) {
    prefs().setFloat("Sound", Sound);
    engine().audio().setVolume(prefs().getFloat("Sound"));
}

// ---------------------------------------------------------------- profile

void MainMenu::Change_Face(int num) {
    // A face needs both a button and a sprite, so the shorter list decides: 6 buttons and 5
    // sprites allow faces 0 to 4. Asking for 5 or -1 logs a warning and shows face 0.
    const int faces = static_cast<int>(std::min(FaceMask_Button.size(), Face_Mask_Sprite.size()));
    if (num < 0 || num >= faces) {
        Log::warning("MainMenu: there is no face " + std::to_string(num) + "; showing face 0");
        num = 0;
    }
    // The first child is switched off on every button, including those beyond the usable faces,
    // before one is switched on. At most one button is left marked, without having to remember the
    // previous choice.
    for (const auto& button : FaceMask_Button)
        if (Object* b = button.get()) setChildActive(*b, 0, false);
    // Tested again because `faces` can be 0. The fallback to face 0 then has no sprite or button
    // either, and indexing the lists would read past their end.
    if (num < faces) {
        for (const auto& image : Face_Mask_Images)
            if (Image* im = image.get()) im->sprite = Face_Mask_Sprite[static_cast<std::size_t>(num)];
        if (Object* b = FaceMask_Button[static_cast<std::size_t>(num)].get()) setChildActive(*b, 0, true);
    }
    // Saves the corrected number, so an out-of-range saved face is replaced by 0 and not read
    // again on the next start.
    prefs().setInt("FaceMask", num);
}

void MainMenu::Set_Player_Name() {
    const std::string name = sc::validUtf8(prefs().getString("PlayerName"));
    for (const auto& t : DriverName) setText(t, name);
}

void MainMenu::Change_Name() {
    // Only valid UTF-8 is shown and saved, whatever put the text in the field.
    const std::string name = PlayerName ? sc::validUtf8(PlayerName->text) : std::string();
    for (const auto& t : DriverName) setText(t, name);
    prefs().setString("PlayerName", name);
}

// ---------------------------------------------------------------- coins

void MainMenu::Update_CoinText() {
    const std::string balance = std::to_string(saved::amount("TotalCoins", "MainMenu"));
    for (const auto& t : TotalCoin) setText(t, balance);
}

void MainMenu::UpdtaeCoinsTex(int coin) {
    prefs().setInt("TotalCoins", saturatingAdd(saved::amount("TotalCoins", "MainMenu"), coin));
    Update_CoinText();
}

// ---------------------------------------------------------------- quit, links, sound

void MainMenu::Exit() {
    Play_Sound();
    engine().quit();
}

void MainMenu::OpenExit_4m_Main() {
    setActive(Main_Pannel, false);
    engine().quit();
    Play_Sound();
}

void MainMenu::OpenUrl(std::string url) {
    engine().openUrl(url);
    Play_Sound();
}

void MainMenu::Play_Sound() {
    // A menu without a sound source stays silent, so handlers can call this unconditionally.
    if (AudioSource* s = Sound_Source.get()) s->playOneShot(Click_Sound);
}

// ---------------------------------------------------------------- panels

void MainMenu::changePanels(const Handle<Object>& hide, const Handle<Object>& show, bool click) {
    // Hides before showing. Callers pass an empty handle for a side that has no panel to change,
    // and `click` false where the switch should make no sound, as the exit panel does in both
    // directions.
    setActive(hide, false);
    setActive(show, true);
    if (click) Play_Sound();
}

void MainMenu::OpenExitPannel_4m_Main() {
    changePanels(Main_Pannel, Exit_Pannel, false);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
}

void MainMenu::BackMain_4m_ExitPannel() {
    changePanels(Exit_Pannel, Main_Pannel, false);
    if (AdmobAdsManager* a = ads()) {
        // Undoes the large banner requested when the exit panel opened, then asks for the top
        // banner that belongs to the main panel.
        a->HideBottomRightLargeBanner();
        a->ShowTopAdaptiveBanner();
    }
}

void MainMenu::OpenSetting_4m_Main() {
    changePanels(Main_Pannel, Setting_Pannel, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
}

void MainMenu::BackMain_4m_Setting() {
    changePanels(Setting_Pannel, Main_Pannel, true);
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
}

void MainMenu::OpenProfile_4m_Main() {
    // The profile opens over the main panel, which stays active. That is why BackMain_4m_Profile
    // only hides the profile and has nothing to show again.
    changePanels({}, Profile_Pannel, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
}

void MainMenu::BackMain_4m_Profile() {
    changePanels(Profile_Pannel, {}, true);
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
}

void MainMenu::OpenMode_4m_Main() {
    changePanels(Main_Pannel, ModeSelection_Pannel, true);
    // Mode selection asks only for the top banner, so the way back to the main panel has no large
    // banner to hide.
    if (AdmobAdsManager* a = ads()) a->ShowTopAdaptiveBanner();
}

void MainMenu::BackMain_4m_Mode() { changePanels(ModeSelection_Pannel, Main_Pannel, true); }

void MainMenu::OpenLevel_4m_Main() {
    changePanels(Main_Pannel, LevelSelection_Pannel_Driving, true);
    if (AdmobAdsManager* a = ads()) {
        // Level selection asks for both banners. BackMain_4m_Level hides the large one and
        // requests the top one again.
        a->ShowBottomRightLargeBanner();
        a->ShowTopAdaptiveBanner();
    }
}

void MainMenu::BackMain_4m_Level() {
    changePanels(LevelSelection_Pannel_Driving, Main_Pannel, true);
    if (AdmobAdsManager* a = ads()) {
        a->HideBottomRightLargeBanner();
        a->ShowTopAdaptiveBanner();
    }
}

void MainMenu::BackMode_4m_Level() { changePanels(LevelSelection_Pannel_Driving, ModeSelection_Pannel, true); }

void MainMenu::OpenGarage_4m_Main() {
    changePanels(Main_Pannel, Garage_Pannel, true);
    // Called on both ways into the garage here, after the panel is active, so each opening starts
    // from the stored vehicle.
    showStoredVehicle();
}

void MainMenu::Open_GaragePannel4mLevel() {
    changePanels(LevelSelection_Pannel_Driving, Garage_Pannel, true);
    showStoredVehicle();
}

void MainMenu::Open_LevelPannl4mGaragePannel() { changePanels(Garage_Pannel, LevelSelection_Pannel_Driving, true); }

// Makes the same panel change as Open_LevelPannl4mGaragePannel, but also requests the large banner
// that goes with level selection.
void MainMenu::BackLevel_4m_Garage() {
    changePanels(Garage_Pannel, LevelSelection_Pannel_Driving, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
}

// ---------------------------------------------------------------- registration

namespace {

const TypeBuilder<MainMenu>::NamedHandler kMenuHandlers[] = {
    {"Left_Drive", &MainMenu::Left_Drive},
    {"Right_Drive", &MainMenu::Right_Drive},
    {"Steer", &MainMenu::Steer},
    {"Tilt", &MainMenu::Tilt},
    {"BothWay", &MainMenu::BothWay},
    {"SoundOnSet", &MainMenu::SoundOnSet},
    {"SoundOffSet", &MainMenu::SoundOffSet},
    {"Set_Player_Name", &MainMenu::Set_Player_Name},
    {"Change_Name", &MainMenu::Change_Name},
    {"Update_CoinText", &MainMenu::Update_CoinText},
    {"Exit", &MainMenu::Exit},
    {"OpenExit_4m_Main", &MainMenu::OpenExit_4m_Main},
    {"Play_Sound", &MainMenu::Play_Sound},
    {"OpenExitPannel_4m_Main", &MainMenu::OpenExitPannel_4m_Main},
    {"BackMain_4m_ExitPannel", &MainMenu::BackMain_4m_ExitPannel},
    {"OpenSetting_4m_Main", &MainMenu::OpenSetting_4m_Main},
    {"BackMain_4m_Setting", &MainMenu::BackMain_4m_Setting},
    {"OpenProfile_4m_Main", &MainMenu::OpenProfile_4m_Main},
    {"BackMain_4m_Profile", &MainMenu::BackMain_4m_Profile},
    {"OpenMode_4m_Main", &MainMenu::OpenMode_4m_Main},
    {"BackMain_4m_Mode", &MainMenu::BackMain_4m_Mode},
    {"OpenLevel_4m_Main", &MainMenu::OpenLevel_4m_Main},
    {"BackMain_4m_Level", &MainMenu::BackMain_4m_Level},
    {"BackMode_4m_Level", &MainMenu::BackMode_4m_Level},
    {"OpenGarage_4m_Main", &MainMenu::OpenGarage_4m_Main},
    {"Open_GaragePannel4mLevel", &MainMenu::Open_GaragePannel4mLevel},
    {"Open_LevelPannl4mGaragePannel", &MainMenu::Open_LevelPannl4mGaragePannel},
    {"BackLevel_4m_Garage", &MainMenu::BackLevel_4m_Garage},
    {"NextVehicle", &MainMenu::NextVehicle},
    {"BackVehicle", &MainMenu::BackVehicle},
    {"Open_GaragePannel", &MainMenu::Open_GaragePannel},
    {"Close_GaragePannel", &MainMenu::Close_GaragePannel},
    {"PlayGame", &MainMenu::PlayGame},
    {"Watch_RewardedAD", &MainMenu::Watch_RewardedAD},
    {"Update150Coins", &MainMenu::Update150Coins},
    {"Show_Interstitial_Ad", &MainMenu::Show_Interstitial_Ad},
};

}  // namespace

void registerMenuTypes(TypeRegistry& r) {
    registerAnalyticsTypes(r);
    registerMenuFeedbackTypes(r);
    registerDesktopSettingsTypes(r);
    r.add<MainMenu>("MainMenu")
        .field("Main_Pannel", &MainMenu::Main_Pannel)
        .field("Profile_Pannel", &MainMenu::Profile_Pannel)
        .field("Setting_Pannel", &MainMenu::Setting_Pannel)
        .field("LevelSelection_Pannel_Driving", &MainMenu::LevelSelection_Pannel_Driving)
        .field("ModeSelection_Pannel", &MainMenu::ModeSelection_Pannel)
        .field("Garage_Pannel", &MainMenu::Garage_Pannel)
        .field("Loading_Pannel", &MainMenu::Loading_Pannel)
        .field("LoadingAd_Pannel", &MainMenu::LoadingAd_Pannel)
        .field("LeftDrive", &MainMenu::LeftDrive)
        .field("RightDrive", &MainMenu::RightDrive)
        .field("Vehicle1", &MainMenu::Vehicle1)
        .field("Vehicle2", &MainMenu::Vehicle2)
        .field("Vehicle3", &MainMenu::Vehicle3)
        .field("Vehicle4", &MainMenu::Vehicle4)
        .field("Vehicle5", &MainMenu::Vehicle5)
        .field("PlayButton", &MainMenu::PlayButton)
        .field("Buy2", &MainMenu::Buy2)
        .field("Buy3", &MainMenu::Buy3)
        .field("Buy4", &MainMenu::Buy4)
        .field("Buy5", &MainMenu::Buy5)
        .field("SoundOn", &MainMenu::SoundOn)
        .field("SoundOff", &MainMenu::SoundOff)
        .field("Tillt", &MainMenu::Tillt)
        .field("Ster", &MainMenu::Ster)
        .field("Both", &MainMenu::Both)
        .field("Exit_Pannel", &MainMenu::Exit_Pannel)
        .field("Levels", &MainMenu::Levels)
        .field("FaceMask_Button", &MainMenu::FaceMask_Button)
        .field("TotalCoin", &MainMenu::TotalCoin)
        .field("DriverName", &MainMenu::DriverName)
        .field("Click_Sound", &MainMenu::Click_Sound)
        .field("Sound_Source", &MainMenu::Sound_Source)
        .field("SpeedText", &MainMenu::SpeedText)
        .field("AccelerationText", &MainMenu::AccelerationText)
        .field("PowerText", &MainMenu::PowerText)
        .field("PriceText", &MainMenu::PriceText)
        .field("SpeedSlider", &MainMenu::SpeedSlider)
        .field("AccelerationSlider", &MainMenu::AccelerationSlider)
        .field("PowerSlider", &MainMenu::PowerSlider)
        .field("SoundSlider", &MainMenu::SoundSlider)
        .field("R_Num", &MainMenu::R_Num)
        .field("Vehicle2_Price", &MainMenu::Vehicle2_Price)
        .field("Vehicle3_Price", &MainMenu::Vehicle3_Price)
        .field("Vehicle4_Price", &MainMenu::Vehicle4_Price)
        .field("Vehicle5_Price", &MainMenu::Vehicle5_Price)
        .field("Face_Mask_Images", &MainMenu::Face_Mask_Images)
        .field("Face_Mask_Sprite", &MainMenu::Face_Mask_Sprite)
        .field("PlayerName", &MainMenu::PlayerName)
        .staticField("ins", &MainMenu::ins, Handle<MainMenu>{})
        .handlers(kMenuHandlers)
        .handler("SoundSet", &MainMenu::SoundSet)
        .handler("Change_Face", &MainMenu::Change_Face)
        .handler("UpdtaeCoinsTex", &MainMenu::UpdtaeCoinsTex)
        .handler("OpenUrl", &MainMenu::OpenUrl)
        .handler("Buy_Vehicle", &MainMenu::Buy_Vehicle)
        .handler("Select_Level", &MainMenu::Select_Level);
}
