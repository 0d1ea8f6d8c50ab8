#pragma once

// The runtime assembles the engine: it installs the command tables generated from the catalogue
// for the host's binder, the life-cycle steps of every layer of this build into the host's ordered
// list, and fills the ports of every lower layer, one function per layer (port_wiring.h).
// Everything that runs the engine (the runtime's entry, bound programs, tests of the whole engine)
// calls it once before anything else.
namespace orv::runtime {

void AssembleEngine();

}  // namespace orv::runtime
