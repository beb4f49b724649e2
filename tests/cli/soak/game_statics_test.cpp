// The class-wide fields the soak reads through the reflection registry: an int
// or enum, or a bool, comes back as itself; any other kind, a list, an
// instance field or a name not registered reads as nothing. Every tier flag the
// soak checks is one the ad manager registers.
#include "cli/soak/game_statics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "game/ads/ad_enum_names.h"
#include "game/ads/ad_types.h"
#include "game/game.h"

namespace {

using namespace cli::soak;

class StaticsProbe : public sc::Component {
public:
    static inline int count = 0;
    static inline bool flag = false;
    static inline float speed = 0;
    static inline std::vector<int> list;
    static inline AdLoadingStatus status = AdLoadingStatus::NotLoaded;
    bool member = true;
};

class GameStatics : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerGameTypes(sc::TypeRegistry::instance());
        sc::TypeRegistry::instance()
            .add<StaticsProbe>("GameStaticsProbe")
            .staticField("count", &StaticsProbe::count, 0)
            .staticField("flag", &StaticsProbe::flag, false)
            .staticField("speed", &StaticsProbe::speed, 0.0f)
            .staticField("list", &StaticsProbe::list, std::vector<int>{})
            .staticField("status", &StaticsProbe::status, AdLoadingStatus::NotLoaded)
            .field("member", &StaticsProbe::member);
    }
    void TearDown() override { sc::TypeRegistry::instance().resetStatics(); }

    // Sets a tier flag of the ad manager through the registry, as a scene would.
    static void setFlag(const char* name, bool on) {
        const sc::TypeInfo* t = sc::TypeRegistry::instance().find("AdmobAdsManager");
        ASSERT_TRUE(t);
        const sc::FieldInfo* f = sc::TypeRegistry::staticField(*t, name);
        ASSERT_TRUE(f) << name;
        ASSERT_TRUE(f->set(nullptr, 0, sc::Value{on})) << name;
    }
};

TEST_F(GameStatics, AStaticReadsAsItsOwnKindOnly) {
    StaticsProbe::count = 7;
    StaticsProbe::flag = true;
    StaticsProbe::speed = 2.5f;
    StaticsProbe::list = {1, 2};
    StaticsProbe::status = AdLoadingStatus::Loading;
    EXPECT_EQ(readIntStatic("GameStaticsProbe", "count"), 7);
    EXPECT_EQ(readBoolStatic("GameStaticsProbe", "flag"), true);
    EXPECT_EQ(readIntStatic("GameStaticsProbe", "status"), kStatusLoading);
    StaticsProbe::flag = false;
    EXPECT_EQ(readBoolStatic("GameStaticsProbe", "flag"), false) << "read now, not when first asked";
    const struct {
        const char* type;
        const char* field;
    } nothing[] = {
        {"GameStaticsProbe", "speed"},  {"GameStaticsProbe", "list"},   {"GameStaticsProbe", "member"},
        {"GameStaticsProbe", "missing"}, {"GameStaticsProbe", "Count"}, {"NoSuchType", "count"},
        {"", ""},
    };
    for (const auto& n : nothing) {
        EXPECT_EQ(readIntStatic(n.type, n.field), std::nullopt) << n.type << "." << n.field;
        EXPECT_EQ(readBoolStatic(n.type, n.field), std::nullopt) << n.type << "." << n.field;
    }
    EXPECT_EQ(readBoolStatic("GameStaticsProbe", "count"), std::nullopt);
    EXPECT_EQ(readIntStatic("GameStaticsProbe", "flag"), std::nullopt);
}

TEST_F(GameStatics, LoadingIsTheGamesLoadingStatus) {
    EXPECT_EQ(kStatusLoading, static_cast<int>(AdLoadingStatus::Loading));
}

// Nine formats of three flags each, every name distinct and registered.
TEST_F(GameStatics, EveryTierFlagIsRegistered) {
    std::set<std::string> names;
    for (const TierFlagNames& n : tierFlagNames())
        for (const char* flag : n.flags) names.insert(flag);
    EXPECT_EQ(tierFlagNames().size(), 9u);
    EXPECT_EQ(names.size(), 27u);
    for (const TierFlagCount& c : readTierFlags()) EXPECT_TRUE(c.set.has_value()) << c.format << ": " << c.flags;
}

// The count and the "H M L" picture of each format's flags, high to low.
TEST_F(GameStatics, TierFlagsAreCountedHighToLow) {
    const struct {
        bool high, medium, low;
        int set;
        const char* picture;
    } cases[] = {
        {true, false, false, 1, "1 0 0"}, {false, true, false, 1, "0 1 0"}, {false, false, true, 1, "0 0 1"},
        {false, false, false, 0, "0 0 0"}, {true, true, true, 3, "1 1 1"},   {true, false, true, 2, "1 0 1"},
    };
    for (const auto& c : cases) {
        for (const TierFlagNames& n : tierFlagNames()) {
            setFlag(n.flags[0], c.high);
            setFlag(n.flags[1], c.medium);
            setFlag(n.flags[2], c.low);
        }
        const std::vector<TierFlagCount> counts = readTierFlags();
        ASSERT_EQ(counts.size(), tierFlagNames().size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            EXPECT_STREQ(counts[i].format, tierFlagNames()[i].format);
            EXPECT_EQ(counts[i].set, c.set) << counts[i].format << " " << c.picture;
            EXPECT_EQ(counts[i].flags, c.picture) << counts[i].format;
        }
    }
}

}  // namespace
