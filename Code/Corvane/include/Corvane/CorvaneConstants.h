/*
 * Supplies the text keys for lookups by name: an element type in the registry, a property or state
 * on a type. A constexpr array at namespace scope has internal linkage, so compare these by
 * content, not by address.
 */
#pragma once

// The names by which the modelling service knows its built-in element types, their
// properties and their states.

namespace dorvan {
namespace kel {
namespace corvane {

// Element types.
constexpr char BASE[] = "BASE";
constexpr char REFFRAME[] = "REFFRAME";
constexpr char SEGMENT[] = "SEGMENT";
constexpr char IMPORTEDMESH[] = "IMPORTEDMESH";
constexpr char GROUP[] = "GROUP";
constexpr char NODE[] = "NODE";
constexpr char FORCE[] = "FORCE";

// Properties.
constexpr char PROPERTY_NAME[] = "Name";
// Scene files an element under a human by this property's value on both, not by their element ids.
constexpr char PROPERTY_SYSTEM_ID[] = "SystemID";
constexpr char PROPERTY_SYSTEM_BLOCK[] = "SystemBlock";
constexpr char PROPERTY_HUMAN_ASSOCIATED[] = "HumanAssociated";
constexpr char PROPERTY_MASS[] = "Mass";
constexpr char PROPERTY_INERTIA[] = "Inertia";
constexpr char PROPERTY_COM_POSITION[] = "CoMPosition";
constexpr char PROPERTY_COM_RATIO[] = "CoMRatio";
constexpr char PROPERTY_KINEMATIC_CHAIN_BREAKER[] = "KinematicChainBreaker";
constexpr char PROPERTY_CAN_AIM_AT[] = "CanAimAt";
constexpr char PROPERTY_IMPORTED_FILE_PATH[] = "ImportedFilePath";
constexpr char PROPERTY_ORIGINAL_MESH_NAME[] = "OriginalMeshName";
constexpr char PROPERTY_UNIT_TYPE[] = "UnitType";
constexpr char PROPERTY_SIMPLIFICATION_RATIO[] = "SimplificationRatio";
constexpr char PROPERTY_MERGE_MESH[] = "MergeMesh";
constexpr char PROPERTY_CALCULATE_NORMAL[] = "CalculateNormal";
constexpr char PROPERTY_SMOOTH_EDGE[] = "SmoothEdge";
constexpr char PROPERTY_CENTER_ON_ORIGIN[] = "CenterOnOrigin";
constexpr char PROPERTY_FRONT_VECTOR[] = "FrontVector";
constexpr char PROPERTY_UP_VECTOR[] = "UpVector";
constexpr char PROPERTY_ELEMENT_LIST[] = "ElementList";
// Differs from the element type SEGMENT only in letter case; the two are not interchangeable.
constexpr char PROPERTY_SEGMENT[] = "Segment";
// Offset along the segment's own axes: with the segment at (1,0,0) turned 90 degrees about Z,
// (2,0,0) puts the node at (1,2,0).
constexpr char PROPERTY_TRANSLATION[] = "Translation";
// Right-hand factor after the segment's orientation; the order matters, since rotations do not
// commute.
constexpr char PROPERTY_ROTATION[] = "Rotation";
constexpr char PROPERTY_MAGNITUDE[] = "Magnitude";
constexpr char PROPERTY_LOCATION[] = "Location";
constexpr char PROPERTY_REF_FRAME[] = "RefFrame";

// States.
constexpr char POSITION[] = "POSITION";
constexpr char COM_ABS_POSITION[] = "COM_ABS_POSITION";
// Writing this or POSITION on a segment recomputes its attached nodes.
constexpr char ORIENTATION[] = "ORIENTATION";
constexpr char COLLISION_POSITION[] = "COLLISION_POSITION";
constexpr char COLLISION[] = "COLLISION";

} // namespace corvane
} // namespace kel
} // namespace dorvan
