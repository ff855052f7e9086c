#pragma once
#include <QString>

// What the database layer refuses, and how the program keeps it away from the database.
namespace DbErr {
constexpr int DiskFull = 3183;  // no room left on the disk for the database
}

// The text without its NUL characters and unpaired surrogate halves (which IsInvalidText
// refuses): what a card or a paste may bring along is cleaned before it reaches the database.
QString StripInvalidText(const QString& text);
