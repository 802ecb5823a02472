// The window's test programs start as the rendering tests do, with widgets.
#include "tests/render_fixture.h"

int main(int argc, char** argv) { return RunRenderTests(argc, argv, /*widgets=*/true); }
