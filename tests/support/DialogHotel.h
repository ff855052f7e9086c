#pragma once
// The ground of the stay, extra and payment dialog tests: a fresh database with the fixture
// hotel, its parameters loaded, and the reservation editor's stand-in registered.
#include "core/settings/MParams.h"
#include "tests/support/DialogHostsStandIn.h"
#include "tests/support/FixtureHotel.h"
#include "tests/support/TestDb.h"

struct DialogHotel {
    TestEnv env;
    FixtureHotel f;
    EditorStandIn editor;
    DialogHotel() : f(FixtureHotel::Build(env.db())) { MParams::LoadParams(); }
};
