#pragma once
// MainMenu: the controller of the main menu scene (build index 1). Every
// reference below is set in the scene. When the scene starts it restores the
// stored settings (first-run defaults on the very first start), refreshes the
// level buttons from "MissionCheck", shows balance, face and name, asks for the
// top banner and, online, sends the start-up analytics events.
//
// The public handlers are the targets of the scene's buttons, slider and input
// field. Panel changes are plain show/hide of scene objects; ad calls go to
// AdmobAdsManager::instance and are skipped while no manager lives. Every
// setting is written to the saved keys the moment it changes.
//
// Saved data from an older or damaged save is tolerated: a "DriveSide" or
// "Control" out of range changes nothing at start-up, a face index that the
// scene has no face for shows (and stores) face 0, and so does a "Vehicle"
// outside 0 to 4 in the garage (vehicle 0).
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"
#include "game/menu/menu_types.h"

class MainMenu : public sc::Component {
public:
    sc::Handle<sc::Object> Main_Pannel;
    sc::Handle<sc::Object> Profile_Pannel;
    sc::Handle<sc::Object> Setting_Pannel;
    sc::Handle<sc::Object> LevelSelection_Pannel_Driving;
    sc::Handle<sc::Object> ModeSelection_Pannel;
    sc::Handle<sc::Object> Garage_Pannel;
    sc::Handle<sc::Object> Loading_Pannel;
    sc::Handle<sc::Object> LoadingAd_Pannel;
    sc::Handle<sc::Button> LeftDrive, RightDrive;
    sc::Handle<sc::Object> Vehicle1, Vehicle2, Vehicle3, Vehicle4, Vehicle5;
    sc::Handle<sc::Button> PlayButton;
    sc::Handle<sc::Object> Buy2, Buy3, Buy4, Buy5;
    sc::Handle<sc::Button> SoundOn, SoundOff;
    sc::Handle<sc::Button> Tillt, Ster, Both;
    sc::Handle<sc::Object> Exit_Pannel;
    std::vector<sc::Handle<sc::Button>> Levels;
    std::vector<sc::Handle<sc::Object>> FaceMask_Button;
    std::vector<sc::Handle<sc::Text>> TotalCoin;
    std::vector<sc::Handle<sc::Text>> DriverName;
    sc::AssetRef Click_Sound;
    sc::Handle<sc::AudioSource> Sound_Source;
    sc::Handle<sc::Text> SpeedText, AccelerationText, PowerText, PriceText;
    sc::Handle<sc::Slider> SpeedSlider, AccelerationSlider, PowerSlider;
    sc::Handle<sc::Slider> SoundSlider;

private:
    int R_Num = 0;  // the vehicle the garage shows, 0 to 4

public:
    int Vehicle2_Price = 0, Vehicle3_Price = 0, Vehicle4_Price = 0, Vehicle5_Price = 0;
    std::vector<sc::Handle<sc::Image>> Face_Mask_Images;
    std::vector<sc::AssetRef> Face_Mask_Sprite;
    sc::Handle<sc::InputField> PlayerName;

    static sc::Handle<MainMenu> ins;

    void Start() override;

    // --- settings
    void Left_Drive();
    void Right_Drive();
    void Steer();
    void Tilt();
    void BothWay();
    void SoundOnSet();
    void SoundOffSet();
    void SoundSet(float Sound);

    // --- profile
    void Change_Face(int num);
    void Set_Player_Name();
    void Change_Name();

    // --- coins
    void Update_CoinText();
    void UpdtaeCoinsTex(int coin);

    // --- quit, links, sound
    void Exit();
    void OpenExit_4m_Main();
    void OpenUrl(std::string url);
    void Play_Sound();

    // --- panels
    void OpenExitPannel_4m_Main();
    void BackMain_4m_ExitPannel();
    void OpenSetting_4m_Main();
    void BackMain_4m_Setting();
    void OpenProfile_4m_Main();
    void BackMain_4m_Profile();
    void OpenMode_4m_Main();
    void BackMain_4m_Mode();
    void OpenLevel_4m_Main();
    void BackMain_4m_Level();
    void BackMode_4m_Level();
    void OpenGarage_4m_Main();
    void Open_GaragePannel4mLevel();
    void Open_LevelPannl4mGaragePannel();
    void BackLevel_4m_Garage();

    // --- garage
    void NextVehicle();
    void BackVehicle();
    void Buy_Vehicle(int a);
    void Open_GaragePannel();
    void Close_GaragePannel();

    // --- level selection, level start, rewards
    void Select_Level(int no);
    void PlayGame();
    void Watch_RewardedAD();
    void Update150Coins();
    void Show_Interstitial_Ad();
    sc::Sequence Load_Game();
    sc::Sequence RewardSet();
    sc::Sequence Load_AD();

private:
    friend void registerMenuTypes(sc::TypeRegistry& r);

    // One browse step of the garage: which model goes, which comes, which buy
    // button belongs to the shown vehicle and which neighbour's is hidden.
    // Models and buy buttons are named by vehicle index (buy buttons 1 to 4).
    struct GarageStep {
        int vehicle;
        int hideModel, showModel;
        int ownBuy, otherBuy;
        bool extraClick;
    };
    void applyGarageStep(const GarageStep& step);
    void showVehicleStats(int k);
    void showOwned(int ownBuy, int otherBuy);
    void showUnowned(int k, int otherBuy);
    void showStoredVehicle();
    bool owned(int k) const;

    void applyStoredSettings();
    void refreshLevelButtons();
    void setDriveSide(int side);
    void setScheme(int scheme);
    void changePanels(const sc::Handle<sc::Object>& hide, const sc::Handle<sc::Object>& show, bool click);

    sc::Handle<sc::Object> model(int k) const;   // Vehicle1..Vehicle5 by index 0..4
    sc::Handle<sc::Object> buyButton(int k) const;  // Buy2..Buy5 by index 1..4
    int price(int k) const;
};
