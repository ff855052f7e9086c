/*
 * Implements the record's copy as one assignment of the whole object.
 */
#include "core/db/CTable.h"

// Member-wise assignment, so a field added later is copied without change here.
void CTable::CopyTo(CTable& other) const { other = *this; }
