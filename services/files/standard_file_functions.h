#pragma once
// The platform's own file functions, which fill the file function table at start-up.
#include "host/app/state/file_functions.h"

namespace orv::services {

// The table of standard functions: open, read, seek, tell, flush, the end-of-file and error tests,
// clearing the indicators, removing a file, and the folder walk and current folder; the override
// cells are null.
// - open takes the file layer's mode texts ("r", "r+" or "w", then "t" or "b", then "c"); a text
//   stream writes line feeds as carriage return and line feed and drops the carriage return of
//   such a pair on reading; with "c" a flush commits the data to the disk when the file layer
//   wrote through the stream since its last commit. Folders are not opened.
// - flush discards the read-ahead of a stream that has read and clears its end-of-file
//   indicator, so its next read comes from the file.
// - findFirst takes a pattern such as "/data/*.bin" ("\" counts as "/"); the search handle it
//   gives is ended with EndFileSearch.
// - getCurrentFolder stores the folder and a terminating zero and gives its length when it fits
//   the buffer; otherwise it stores nothing and gives the size the buffer needs, the zero
//   included. 0 when the folder cannot be read.
const host::FileFunctionTable& StandardFileFunctions();

// The start-up step: puts the standard functions in the table (developer-data cells 5 to 23).
void InitFileFunctionTable();

// Ends a folder walk that the standard findFirst started; the invalid search value does nothing.
void EndFileSearch(std::intptr_t search);

}  // namespace orv::services
