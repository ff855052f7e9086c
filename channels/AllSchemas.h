#pragma once

// Declares the tables of every subsystem, lowest first. The channels library is the top of the
// chain, so this is the one place that sees them all.
void DeclareAllSchemas();
