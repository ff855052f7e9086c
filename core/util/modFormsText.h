#pragma once
#include <QString>

// The text routines of the forms module that records code uses too (no widget involved).
namespace modForms {
// Removes blanks at both ends and around line breaks, and leading and trailing line breaks,
// until nothing changes. text is changed in place and returned.
QString TrimBlankLines(QString& text);
QString TrimBlankLines(const QString& text);
}
