// SDL's keyboard in the hosts' terms (host/pc_keyboard.h): SDL's keys turned
// into the virtual-key numbers and PC scan codes of a standard PC keyboard.
#pragma once

#include "host/pc_keyboard.h"

namespace engine::host {

// The key for an SDL scancode (SDL_Scancode) and keycode (SDL_Keycode).
// Letter keys take their code from the keycode, that is by their label in the
// current layout; everything else comes from the physical key.
PcKey PcKeyForSdl(int scancode, int keycode);

}  // namespace engine::host
