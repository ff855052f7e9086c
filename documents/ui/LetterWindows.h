#pragma once

namespace documents {
// Registers the document layout dialog by name and the reservation documents window behind the
// core's letters interface.
void RegisterLetterWindows();
}
