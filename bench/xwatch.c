/* Starts a program and times, from the moment before it is started, when its
 * full-screen window is mapped on the X display and when its picture is first
 * on the screen. Listening to the root window's map events sees the map as
 * the X server makes it; the picture is looked for in small captures of the
 * screen, taken one after another from the map on, and counts as visible in
 * the first capture that shows enough pixels of its main colours.
 *
 * Usage: xwatch --title T --width W --height H --region X,Y,W,H
 *               --colours RRGGBB,... --min-pixels N [--timeout S] -- program...
 * Prints "pid=<pid> map_ms=<ms> visible_ms=<ms>" (nan when not seen) as soon
 * as both are known, then waits for the program and exits with its status. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAX_COLOURS 16
#define MAX_CANDIDATES 64

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignore_errors(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  return 0;
}

static int titled(Display *d, Window w, const char *title) {
  char *name = NULL;
  int same = 0;
  if (XFetchName(d, w, &name) && name) {
    same = strcmp(name, title) == 0;
    XFree(name);
  }
  return same;
}

static int full_screen(Display *d, Window w, int width, int height) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && a.width == width &&
         a.height == height;
}

int main(int argc, char **argv) {
  const char *title = NULL;
  int width = 0, height = 0, rx = 0, ry = 0, rw = 0, rh = 0, min_pixels = 1;
  unsigned long colours[MAX_COLOURS];
  int ncolours = 0;
  double timeout_ms = 15000;
  int i;
  for (i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--")) {
      ++i;
      break;
    }
    if (i + 1 >= argc) break;
    if (!strcmp(argv[i], "--title")) title = argv[++i];
    else if (!strcmp(argv[i], "--width")) width = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--height")) height = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--region")) sscanf(argv[++i], "%d,%d,%d,%d", &rx, &ry, &rw, &rh);
    else if (!strcmp(argv[i], "--min-pixels")) min_pixels = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--timeout")) timeout_ms = atof(argv[++i]) * 1e3;
    else if (!strcmp(argv[i], "--colours")) {
      char *list = argv[++i], *item;
      for (item = strtok(list, ","); item && ncolours < MAX_COLOURS; item = strtok(NULL, ","))
        colours[ncolours++] = strtoul(item, NULL, 16);
    }
  }
  if (!title || !width || !height || rw <= 0 || rh <= 0 || !ncolours || i >= argc) {
    fprintf(stderr, "xwatch: bad arguments\n");
    return 2;
  }

  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xwatch: no display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  const double t0 = now_ms();
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[i], argv + i);
    _exit(127);
  }

  /* Windows of the right size whose title may come after their map. */
  Window candidates[MAX_CANDIDATES];
  int ncandidates = 0;
  double map_ms = -1, visible_ms = -1;
  struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
  while (map_ms < 0 && now_ms() - t0 < timeout_ms) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      Window w = e.type == MapNotify ? e.xmap.window
                 : e.type == ConfigureNotify ? e.xconfigure.window
                                             : 0;
      if (w && ncandidates < MAX_CANDIDATES && full_screen(d, w, width, height))
        candidates[ncandidates++] = w;
    }
    for (int c = 0; c < ncandidates && map_ms < 0; ++c)
      if (titled(d, candidates[c], title) && full_screen(d, candidates[c], width, height))
        map_ms = now_ms() - t0;
    if (map_ms < 0) poll(&fd, 1, 1);
  }
  while (map_ms >= 0 && visible_ms < 0 && now_ms() - t0 < timeout_ms) {
    XImage *image = XGetImage(d, root, rx, ry, (unsigned)rw, (unsigned)rh, AllPlanes, ZPixmap);
    const double taken = now_ms();
    if (!image) break;
    int seen = 0;
    for (int y = 0; y < rh; ++y)
      for (int x = 0; x < rw; ++x) {
        unsigned long p = XGetPixel(image, x, y) & 0xFFFFFF;
        for (int c = 0; c < ncolours; ++c)
          if (p == colours[c]) {
            ++seen;
            break;
          }
      }
    XDestroyImage(image);
    if (seen >= min_pixels) visible_ms = taken - t0;
  }
  XCloseDisplay(d);

  if (map_ms >= 0) printf("pid=%d map_ms=%.1f", (int)pid, map_ms);
  else printf("pid=%d map_ms=nan", (int)pid);
  if (visible_ms >= 0) printf(" visible_ms=%.1f\n", visible_ms);
  else printf(" visible_ms=nan\n");
  fflush(stdout);

  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
