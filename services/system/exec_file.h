#pragma once
// Opening a document or starting a program for the program, as ExecFile does.
#include <string>

namespace orv::services {

// Opens `file` with the parameters text (split as a Windows program splits its command line) in
// `directory` (empty: the current one). Both paths are made absolute first. With `wait` it returns
// only after the started process has ended. True when something was started; false for an empty
// file name or a request that started nothing.
bool ExecuteFile(std::string file, const std::string& parameters, std::string directory, bool wait);

}  // namespace orv::services
