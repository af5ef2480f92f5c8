// The installer: a program of its own that carries Zelmont and its files.
#include "setup/setup_window.h"

int main(int argc, char** argv)
{
    const zel::setup::ResourcePayload payload;
    return zel::setup::RunSetup(argc, argv, payload);
}
