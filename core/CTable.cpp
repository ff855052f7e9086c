/*
 * CopyTo makes other an assigned copy of this table, replacing its contents.
 */
#include "core/CTable.h"

void CTable::CopyTo(CTable& other) const { other = *this; }
