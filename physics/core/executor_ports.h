#pragma once
// The executor's constraint passes, which the constraints (a later physics library) fill. Both run
// inside the executor under the command lock: the first before the body pass (records destroyed,
// retired constraints removed, world moves, parameters), the second after it (new constraints
// added once their bodies are in their worlds). The fallbacks do nothing.
namespace orv::physics {

struct ExecutorPorts {
    void (*processConstraintRecords)() = [] {};
    void (*finishConstraintRecords)() = [] {};
};

const ExecutorPorts& GetExecutorPorts();
// ExecutorPorts{} puts the fallbacks back.
void SetExecutorPorts(const ExecutorPorts& ports);

}  // namespace orv::physics
