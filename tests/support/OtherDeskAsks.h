#pragma once
#include "core/app/MessageInWrite.h"

namespace TestDb {
// Fails the running test: a window waited for the user while the desk (gDB) was inside a write.
void FailInsideWrite(const Msg::Request& r);
}

// While it lives, a test runs another desk's work on a connection of its own in the middle of this
// desk's write: the boxes that desk asks are its own, asked while it holds no lock, and no fault.
class OtherDeskAsks {
public:
    OtherDeskAsks() { Msg::SetWriteFaultHandler([](const Msg::Request&) {}); }
    ~OtherDeskAsks() { Msg::SetWriteFaultHandler(TestDb::FailInsideWrite); }
    OtherDeskAsks(const OtherDeskAsks&) = delete;
    OtherDeskAsks& operator=(const OtherDeskAsks&) = delete;
};
