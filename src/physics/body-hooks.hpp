// What entity destruction and dying ask of the physics world: taking a body
// out of it, freezing a dying body, and where a body's loot drops. The
// state-machine module, below this one, reaches them through its BodyHooks
// record, which the world's creation registers.
#pragma once

namespace zvz {

class Registry;

void registerBodyHooks(Registry& registry);

} // namespace zvz
