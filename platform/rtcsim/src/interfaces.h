// The interfaces the engine hands out by queryInterface: the parameter interface, the two
// device managers and the media engine. Each call on them is journaled under its tag.
#pragma once

#include <memory>

#include "core.h"

namespace rtcsim {

// A new interface of kind iid (as the pointer type queryInterface stores), or null for an
// unknown kind. It is given back with its release().
void* make_interface(agora::INTERFACE_ID_TYPE iid, std::shared_ptr<Core> core);

}  // namespace rtcsim
