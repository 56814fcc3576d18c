// The program, but with its client area always through Qt's backing store: for the tests and
// benchmarks that compare that path with the direct one on the same display.

#include "Program.h"

int main(int, char**) { return tuvralin::RunProgram(tuvralin::ScreenPath::BackingStore); }
