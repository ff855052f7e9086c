#pragma once

// Declares the tables of every subsystem, lowest first. The channels library is the top of the
// chain, so this is the one place that sees them all.
void DeclareAllSchemas();

// Everything the start-up needs before it opens the database: every table declared, and each
// subsystem plugged into the callbacks the lower ones offer.
void RegisterAll();

// The editor's line grids written and deleted by the record operations of the stays folder.
void RegisterLineOperations();
