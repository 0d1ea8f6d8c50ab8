#pragma once
// The runtime fills the ports of the lower layers: each layer's ports are filled in one function
// of its own file (runtime/ports_<layer>.cpp), once, when the engine is assembled. A port member
// that a function leaves alone keeps its "not present" fallback.
namespace orv::runtime {

void FillHostPorts();
void FillServicePorts();
void FillGuiPorts();
void FillRenderPorts();
void FillScenePorts();
void FillGeometryPorts();
// After FillRenderPorts: the scene renderer's members of the render core's and the facade's ports.
void FillPipelinePorts();
void FillEffectPorts();

}  // namespace orv::runtime
