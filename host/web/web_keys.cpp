// Browser keyboard events as PC keys.
#include "host/web/web_keys.h"

#include <emscripten/dom_pk_codes.h>

namespace engine::host {

PcKey PcKeyOfBrowserKey(int keyCode, const char* code) {
  if (keyCode < 1 || keyCode > 255) return {};
  // Emscripten's table gives the physical key's scan code of set 1, with
  // 0xE0 in the high byte for the extended keys.
  const int pk = code ? emscripten_compute_dom_pk_code(code) : 0;
  return {keyCode, pk & 0x7F, (pk & 0xFF00) == 0xE000};
}

bool PreventsPageAction(const PcKey& key, bool control, bool meta) {
  const bool functionKey = key.key >= 112 && key.key <= 123;
  return key.key != 0 && !functionKey && !control && !meta;
}

// The virtual host's keys in the web build: the sided modifiers as the
// keyboard sends them, every other code as it stands (the web build's
// virtual host opens no windows).
PcKey PcKeyForCode(int code) {
  PcKey sided;
  if (SidedModifierKey(code, &sided)) return sided;
  return {code, 0, false};
}

}  // namespace engine::host
