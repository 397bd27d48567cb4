// TELVO's entry point.
#include "app/program.h"

int main() { return telvo::RunProgram(); }
