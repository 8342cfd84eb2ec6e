#pragma once

namespace dorvan {
namespace kel {
namespace corvane {

class Corvane;

// Builds and registers BASE, REFFRAME, SEGMENT, IMPORTEDMESH, GROUP, NODE and FORCE, each
// after its parent. Throws what the type registry and the type descriptions throw.
void RegisterBuiltInElementTypes(Corvane& module);
// Unregisters all seven, the most derived first.
void UnregisterBuiltInElementTypes(Corvane& module);

} // namespace corvane
} // namespace kel
} // namespace dorvan
