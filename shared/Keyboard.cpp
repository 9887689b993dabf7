// The Escape key, which interrupts a long replay of the entity store.
#include <atomic>

#include "MyFunc.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace MyFunc {

namespace {
std::atomic<EscapeKeyProbe> g_probe{nullptr};
}

void SetEscapeKeyStateForTesting(EscapeKeyProbe probe) {
  g_probe.store(probe);
}

bool EscPressed() {
  if (EscapeKeyProbe probe = g_probe.load()) return probe();
#ifdef _WIN32
  // The asynchronous state: is the key down at this moment, not a queued key event.
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
#else
  // No keyboard of our own outside Windows: the tool runs without a console or window.
  return false;
#endif
}

}  // namespace MyFunc
