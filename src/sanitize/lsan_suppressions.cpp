// Linked into every program of a sanitizer build: leaks of third-party libraries that Qt loads.
// None of them is ours; our own leaks are still reported.
// The name is the sanitizer runtime's own hook, reserved or not.
extern "C" const char* __lsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return
      // libdbus: the session bus connection that Qt's platform theme opens is never freed.
      "leak:libdbus-1.so\n"
      // libwayland-client: proxies of Qt's Wayland platform plugin that outlive the connection.
      "leak:libwayland-client.so\n"
      // GTK, as Qt 6.8's GTK platform theme starts it: its GLX context and its font
      // configuration are never freed.
      "leak:libGLX_mesa.so\n"
      "leak:libfontconfig.so\n"
      // Qt 6.8's Wayland plugin: the desktop-portal services it makes (QGenericUnixServices, with
      // its D-Bus call watcher and connections) are never deleted. Only a full stack reaches
      // this frame: wayland_test runs with fast_unwind_on_malloc=0.
      "leak:QtWaylandClient::QWaylandPlatformServices::QWaylandPlatformServices\n";
}
