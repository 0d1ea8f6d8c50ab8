#pragma once
// Making and releasing the object records with the initial values the host expects. Records come
// from std::calloc (zero-filled, then the initial values set); every release walks trees with a
// work list, so a chain of any length is released without deep recursion.
#include "plugins/tolvane/host_records.h"

namespace orv::tolvane {

// Each gives a new record with its initial values, or null when memory runs out.
sObject* NewObject();
sFrame* NewFrame();
sMesh* NewMesh();
DboAnimationSetRecord* NewAnimationSet();
DboAnimationRecord* NewAnimation();

// Initial values of records made in place (array slots).
void InitFrame(sFrame* frame);
void InitTexture(DboTextureRecord* texture);

// Each releases the record or array with everything it owns; null is allowed.
void FreeObject(sObject* object);
void FreeFrameTree(sFrame* frame);  // the frame, its children, siblings and meshes
void FreeMesh(sMesh* mesh);
void FreeSubFrames(sFrame* frames, DWORD count);
void FreeBones(DboBoneRecord* bones, DWORD count);
void FreeMatrixTable(Matrix** table, DWORD rows);
void FreeAnimationChain(DboAnimationRecord* first);  // the animation and every next one
void FreeAnimationSet(DboAnimationSetRecord* set);

}  // namespace orv::tolvane
