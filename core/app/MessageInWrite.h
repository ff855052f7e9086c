#pragma once
#include "core/app/MessageService.h"

#include <functional>

// No box waits for the user while the desk's connection (gDB) is inside a write
// (Database::HoldsWriteLock): every other workstation's save would wait as long as the box stayed
// open. A notice (a box with only OK) asked meanwhile is kept and shown, in order, as soon as the
// write has ended, committed or rolled back. A question, an input box or another window that waits
// for the user there is a fault of the program (its answer is needed at once): it is asked, and
// the fault handler told; the default handler writes it to the error log.
namespace Msg {
// Shows the notices kept during the write that has just ended (the database layer calls it).
void ShowKept();
// Tells the fault handler when the desk is inside a write: the window what is about to wait for
// the user there.
void CheckNotWriting(const Request& what);
// Tests: a handler that fails the test.
void SetWriteFaultHandler(std::function<void(const Request&)> handler);
}
