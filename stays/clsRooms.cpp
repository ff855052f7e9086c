/*
 * Merges equal room lines by key, keeping m_keys and m_rooms in step at each index.
 */
#include "stays/clsRooms.h"

void clsRooms::AddRoom(std::unique_ptr<clsRoom>& room)
{
    if (!room) return;
    const QString key = room->Key();
    for (size_t i = 0; i < m_rooms.size(); ++i) {
        if (m_rooms[i]->Key() == key) {
            m_keys[i].Count += 1;
            m_rooms[i]->Aantal += 1;
            // The duplicate is destroyed, and the caller's pointer is left null.
            room.reset();
            return;
        }
    }
    m_keys.push_back({key, 1});
    m_rooms.push_back(std::move(room));
}
