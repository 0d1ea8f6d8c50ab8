/*
 * Process entry point; RunRuntime's result becomes the exit code.
 */
#include "host/quon_app.h"

int main() { return orv::RunRuntime(); }
