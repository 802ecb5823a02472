// Loaded into a program with LD_PRELOAD by the benchmark: says "first frame WxH" on
// standard output once the program's first frame is swapped onto the screen, so that the
// viewer and the yardstick are timed by the same sign.
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  using Swap = void (*)(Display*, GLXDrawable);
  static const Swap swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
  static bool said = false;
  swap(display, drawable);
  if (!said) {
    said = true;
    unsigned width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    std::printf("first frame %ux%u\n", width, height);
    std::fflush(stdout);
  }
}
