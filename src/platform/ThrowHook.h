#pragma once
// Sees every throw statement of the program and of the libraries it uses, before the
// exception starts its search for a handler. The runtime's throw entry is replaced by one
// that reports to an observer and then goes on to the real one.

#include <typeinfo>

namespace qv::platform {

// throwSite: the instruction after the throwing call, inside the function that threw.
using ThrowObserver = void (*)(void* thrownObject, const std::type_info* type, void* throwSite);

// Sets the observer, or stops observing with nullptr. The observer runs on the throwing
// thread and must not let an exception out.
void setThrowObserver(ThrowObserver observer);

// Where the calling thread's most recent throw happened, null before its first.
void* lastThrowSite();

}  // namespace qv::platform
