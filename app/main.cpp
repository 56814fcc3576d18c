// Тувралин: the cartoon in its window, until the window is closed.

#include "Program.h"

int main(int, char**) { return tuvralin::RunProgram(tuvralin::ScreenPath::Direct); }
