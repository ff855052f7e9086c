#pragma once
#include "stays/clsRoom.h"

#include <memory>
#include <vector>

// The room summary of a reservation for the letters: equal room lines merged with a count.
class clsRooms {
public:
    struct clsKey {
        QString Key;
        long Count = 0;
    };
    // Takes the line; when an equal line (same Key) is there its count goes up and the caller's
    // line is released (room becomes null).
    void AddRoom(std::unique_ptr<clsRoom>& room);
    // The distinct lines in the order first added.
    const std::vector<std::unique_ptr<clsRoom>>& Rooms() const { return m_rooms; }
    const std::vector<clsKey>& Keys() const { return m_keys; }
    int Count() const { return int(m_rooms.size()); }

private:
    std::vector<std::unique_ptr<clsRoom>> m_rooms;
    std::vector<clsKey> m_keys;
};
