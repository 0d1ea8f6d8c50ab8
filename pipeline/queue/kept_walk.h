#pragma once
// The top-level walk of a z-group's meshes kept between frames. The queue walks the group's list of
// top-level nodes once and keeps it as an array, with the world box of every top-level mesh that
// has no meshes below it in the z-group; while the scene graph and such an entity stay as they were,
// a later frame tests that packed box against the camera's frustum planes in world space instead of
// reaching into the entity. Only a box that lies outside one plane by a clear margin is culled this
// way: the entity's own test would cull it too, with the same outcome for the queue. Everything
// else (near a plane, inside, changed, with meshes below) goes through the queue's own node walk
// (QueueNodeCulled), in list order.
namespace orv::scene {
struct WorldGroup;
}

namespace orv::pipeline {

// Queues every top-level node of the group's mesh list for z-group Queue().zIndex with the real
// visibility tests installed, as QueueNodeCulled on each in list order would; false when that
// fails.
bool QueueKeptTopLevel(scene::WorldGroup& group);

// Forgets every kept walk (the queue's records released).
void ReleaseKeptWalks();

}  // namespace orv::pipeline
