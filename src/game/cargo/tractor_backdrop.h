#pragma once
// TractorBackdrop: the cargo menu's background tractor, standing on the dune
// behind every cargo screen. The vehicle panel's own tractors (`Tractors`, shown
// and hidden by uiscript) are watched, never changed: while one of them is on
// show it is the background, and the backdrop's own stand-ins (`Looks`, same
// index) stay hidden; while none is, the stand-in of the tractor last on show
// (the first one until then) stands there in its place, turned as that tractor
// was, so the main panel, the level list, the settings and a vehicle panel opened
// before any level is picked never show an empty dune.
//
// Lists of different lengths are bad data: it is logged once and the shorter
// length is used.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"

class TractorBackdrop : public sc::Component {
public:
    std::vector<sc::Handle<sc::Object>> Tractors;
    std::vector<sc::Handle<sc::Object>> Looks;
    int shown = 0;  // the tractor the background shows (index into Tractors)

    void Start() override;
    void Update() override;

private:
    void follow();
    // The index of the first tractor on show, or -1.
    int tractorOnShow(size_t count) const;
    bool warned_ = false;
};

void registerTractorBackdropType(sc::TypeRegistry& r);
