// Zelmont: the service program for installers of alarm control panels.
#include "app/app_startup.h"

int main(int argc, char** argv) { return zel::RunProgram(argc, argv); }
