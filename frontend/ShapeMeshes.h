// The shaped meshes beyond the basic solids: product packs and the parts of people.
// Each fills the unit box like the basic kinds, so a renderer's size scales it.
#pragma once

#include "frontend/Mesh.h"

namespace frontend {

bool IsProductPack(engine::MeshKind kind);
MeshData BuildProductMesh(engine::MeshKind kind);

bool IsBodyPart(engine::MeshKind kind);
MeshData BuildBodyMesh(engine::MeshKind kind);

}  // namespace frontend
