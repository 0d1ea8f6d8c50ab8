#pragma once
// Both .x loads make the model file's folder the current one, so that texture names without a
// folder, or with a folder that does not exist, are found beside the model. The entity file
// commands put the caller's folder back afterwards.
namespace orv::models::x {

void EnterModelFolder(const char* path);

}  // namespace orv::models::x
